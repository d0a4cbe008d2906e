/*
 * Draws the boards group of the sidebar onto sheets of pictures and checks a few colours and
 * positions in them. The first test builds a new world for each state at each width, puts the
 * groups on one sheet, and samples the drop line in a light and a dark picture. The second opens
 * the delete or rename dialog in a narrow and a wide window, checks where it stands, and saves a
 * picture per appearance. Both fill their worlds through one helper, and both declare the worlds
 * ahead of the widgets built on them, so the widgets are destroyed first.
 */
#include "Shell/Board/BoardsSidebarGroup.h"

#include "Presentation/RowAction.h"
#include "Shell/Kit/KitDropLine.h"
#include "Shell/Kit/KitNavRow.h"
#include "Shell/Kit/KitRenameDialog.h"
#include "Shell/Kit/RowContextMenu.h"

#include "Quenby/Shell/ShellSidebarFixture.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"

#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// The sidebar's ground behind what it holds, as in the window.
class SidebarGround final : public QWidget
{
public:
    explicit SidebarGround(QWidget *parent = nullptr)
        : QWidget(parent)
    { }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), WorkspaceTheme::sidebar()); }
};

// Three boards, one of them asking for the person, one with a long name, agents on each.
void fillRenderBoards(SidebarWorld &world)
{
    // The states below refer to these ids: `brd-1` is open and dragged, `brd-2` asks, is renamed,
    // fails and has its menu open, and `brd-3` has the long name that has to fit in the narrow
    // column.
    world.boards->setBoards({ PlatformBoard(u"brd-1"_s, u"Launch week"_s), PlatformBoard(u"brd-2"_s, u"Research"_s),
        PlatformBoard(u"brd-3"_s, u"Infrastructure and the release pipeline"_s) });
    PlatformAgent asking = SidebarWorld::agent(u"ask"_s, PlatformAgentState::suspended, 1, u"brd-2"_s);
    asking.waiting = PlatformWaiting { u"apr-1"_s, u"Push the branch?"_s };
    QList<PlatformAgent> agents { asking };
    // Twelve agents give the first row a count of two digits, while the other two rows show a
    // count of one.
    for (int n = 0; n < 12; ++n)
        agents.append(SidebarWorld::agent(u"run-%1"_s.arg(n), PlatformAgentState::running, n, u"brd-1"_s));
    agents.append(SidebarWorld::agent(u"ops"_s, PlatformAgentState::idle, 20, u"brd-3"_s));
    world.publishAgents(agents);
    world.shell->openBoard(u"brd-1"_s, std::nullopt, false);
}

// `group` in a sidebar-coloured column `width` wide, as the window's sidebar holds it.
QWidget *inSidebar(QWidget *group, int width)
{
    // The ground has no parent here, so the caller has to hand it on. Adding the group to the
    // column makes the ground its parent. With 12 points of margin on each side, a width of 200
    // leaves the group 176 and a width of 320 leaves it 296.
    auto *ground = new SidebarGround;
    auto *column = new QVBoxLayout(ground);
    column->setContentsMargins(12, 12, 12, 12);
    column->addWidget(group);
    // The stretch takes the spare height, so the group keeps its own height at the top instead of
    // spreading over the 300 points.
    column->addStretch();
    ground->setFixedSize(width, 300);
    return ground;
}

// One picture of the group. A state is reached in two ways: `setUp` changes the model before the
// group is built, and `still` is handed to the group's constructor for what otherwise needs a
// pointer, a drag or an open menu.
struct GroupState
{
    QString caption;
    std::optional<BoardsSidebarGroup::Still> still;
    std::function<void(SidebarWorld &)> setUp;
};

std::vector<GroupState> groupStates()
{
    return {
        { u"counts, the open board, a board that asks"_s, std::nullopt, [](SidebarWorld &) {} },
        { u"renaming in its row"_s, std::nullopt,
            [](SidebarWorld &world) {
                world.boards->startRenaming(u"brd-2"_s);
                world.boards->setRenameText(u"Research notes"_s);
            } },
        { u"dragging the first board below the last"_s,
            BoardsSidebarGroup::Still { .dragging = u"brd-1"_s, .line = 3, .menu = std::nullopt },
            [](SidebarWorld &) {} },
        { u"a refused reorder under its row"_s, std::nullopt,
            [](SidebarWorld &world) {
                world.boards->setFailure(u"brd-2"_s, u"The platform did not answer in time. Try again in a moment."_s);
            } },
        { u"naming a new board that failed"_s, std::nullopt,
            [](SidebarWorld &world) {
                world.shell->newBoard();
                world.boards->setNaming(u"Roadmap"_s);
                // A failure under the id `new` has a line only while a new board is being named,
                // so the naming is opened first.
                world.boards->setFailure(u"new"_s, u"You have 50 boards, the most an account can have."_s);
            } },
        { u"the menu of the middle row"_s,
            BoardsSidebarGroup::Still { .dragging = std::nullopt, .line = std::nullopt, .menu = u"brd-2"_s },
            [](SidebarWorld &) {} },
    };
}

} // namespace

TEST(BoardsSidebarGroupRenderTest, RendersTheGroupInItsStatesNarrowAndWide)
{
    const std::vector<GroupState> states = groupStates();
    // Owned through pointers so that each world keeps its address while the vector grows; the
    // groups are built on a reference to its shell. Two widths with six states make twelve worlds,
    // kept until the test ends.
    std::vector<std::unique_ptr<SidebarWorld>> worlds;
    for (const int width : { 200, 320 }) {
        RenderSheet sheet(u"boards-sidebar-group-%1"_s.arg(width), int(states.size()));
        // Stays null until a state with a line comes by. One state has one, and the assertion
        // after rendering fails if none did.
        KitDropLine *line = nullptr;
        for (const GroupState &state : states) {
            auto &world = *worlds.emplace_back(std::make_unique<SidebarWorld>());
            fillRenderBoards(world);
            state.setUp(world);
            // Built after `setUp`, so the picture shows what the group reads from the model at its
            // start, not how it follows a later change.
            auto *group = new BoardsSidebarGroup(*world.shell, state.still);
            sheet.add(state.caption, inSidebar(group, width));
            if (state.still && state.still->line)
                line = group->dropLine();
            if (state.still && state.still->menu) {
                // The menu as it opens beside the row, drawn as a plain widget.
                QMenu *menu = RowContextMenu::of(*group->row(*state.still->menu))->menu();
                sheet.add(u"its items"_s, menu);
            }
        }
        const QImage light = sheet.renderAll();
        ASSERT_FALSE(light.isNull());
        ASSERT_NE(line, nullptr);
        // Visibility is asked relative to the page, which holds whether or not the page itself is
        // on a screen.
        ASSERT_TRUE(line->isVisibleTo(&sheet.page()));
        // The line's middle is coral in both appearances.
        const QRect bar = frameIn(sheet.page(), *line);
        // Whole-number division: for a line two pixels high this is 1, the lower of its two rows.
        // The upper one is checked separately. The point is measured on the page and used as a
        // pixel position, which fits a picture with one pixel to the point.
        const QPoint middle(bar.center().x(), bar.top() + KitDropLine::lineHeight / 2);
        EXPECT_TRUE(sameColor(light.pixelColor(middle), WorkspaceTheme::coral(), 8))
            << light.pixelColor(middle).name().toStdString();
        // Both of the bar's two rows of pixels: nothing cuts it.
        EXPECT_TRUE(sameColor(light.pixelColor(middle - QPoint(0, 1)), WorkspaceTheme::coral(), 8));
        {
            const QImage dark = sheet.render(Appearance::dark, 1.0);
            // The expected coral on the right-hand side comes from the current appearance, so dark
            // has to be pinned for the comparison. The block ends the pin before the light picture
            // is checked again.
            const ScopedAppearance pinned(Appearance::dark);
            EXPECT_TRUE(sameColor(dark.pixelColor(middle), WorkspaceTheme::coral(), 8))
                << dark.pixelColor(middle).name().toStdString();
        }
        // Its ends stay 8 points in from the column's sides; beyond them, the sidebar's ground.
        const QPoint outside(bar.left() + 3, middle.y());
        // The line's widget is wider than the stroke it paints: 3 points from its left edge still
        // lies inside the inset of 8.
        EXPECT_FALSE(sameColor(light.pixelColor(outside), WorkspaceTheme::coral(), 40));
    }
}

TEST(BoardsSidebarGroupRenderTest, RendersBothDialogsOverTheWindowNarrowAndWide)
{
    for (const bool deleting : { true, false }) {
        for (const int width : { 560, 1100 }) {
            SidebarWorld world;
            fillRenderBoards(world);
            QWidget window;
            // Set before `show()`, so the window is laid out and gets its events without appearing
            // on a screen.
            window.setAttribute(Qt::WA_DontShowOnScreen);
            auto *sidebar = new SidebarGround(&window);
            auto *group = new BoardsSidebarGroup(*world.shell, sidebar);
            sidebar->setGeometry(0, 0, 232, 640);
            // The sidebar is 232 wide; 12 points on both sides leave 208 for the group.
            group->setGeometry(12, 12, 208, 300);
            window.resize(width, 640);
            window.show();
            QApplication::processEvents();
            group->run(u"brd-1"_s, deleting ? RowAction(RowAction::delete_) : RowAction(RowAction::rename));
            QApplication::processEvents();
            // The two arms point to different dialog classes, so one is cast to give the
            // expression a common type.
            QWidget *dialog = deleting ? group->deleteDialog() : static_cast<QWidget *>(group->renameDialog());
            ASSERT_NE(dialog, nullptr);
            ASSERT_TRUE(dialog->isVisibleTo(&window));
            // Within the window, centred across it.
            const QRect placed = frameIn(window, *dialog);
            EXPECT_GE(placed.left(), 0);
            EXPECT_LE(placed.right(), width);
            // Measured against the window, not the sidebar: at a width of 560 the middle has to be
            // near 280, far outside the 232 points of the column that holds the group.
            EXPECT_NEAR(placed.center().x(), width / 2, 2);
            for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
                const ScopedAppearance pinned(appearance);
                const KitMotion::Pin still(false);
                // The dialog was first painted before this appearance was pinned, so a repaint is
                // asked for and run before the picture is taken.
                window.update();
                QApplication::processEvents();
                QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
                // A new QImage holds undefined pixels, and the window is rendered with its
                // children alone, without its own background. This fill is what shows wherever no
                // child paints.
                image.fill(WorkspaceTheme::background());
                window.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
                // Two dialogs, two widths and two appearances give eight names, such as
                // `boards-delete-dialog-560-light`.
                RenderSheet::save(image,
                    u"boards-%1-dialog-%2-%3"_s.arg(deleting ? u"delete"_s : u"rename"_s)
                        .arg(width)
                        .arg(appearance == Appearance::light ? u"light"_s : u"dark"_s));
            }
        }
    }
}
