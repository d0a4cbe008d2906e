/*
 * Turns a launch request for one of four sidebar states into a picture. `render` parses the
 * arguments and fixes the look and the motion, then takes one of two paths: the delete question is
 * drawn on its own, while the other states get a workspace, a seeded platform model and a shell
 * whose boards model is put into the wanted state before a sidebar group is built over it. The
 * sample agents and boards are tied together by board id alone, so both lists draw on the same
 * constants.
 */
#include "Shell/Board/Renders/BoardsSidebarRenders.h"

#include "AgentWorkspace.h"
#include "Board/BoardWords.h"
#include "Board/BoardsSidebar.h"
#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/AppSection.h"
#include "Shell/AppShell.h"
#include "Shell/Board/BoardsModel.h"
#include "Shell/Board/BoardsSidebarGroup.h"
#include "Shell/Kit/KitDialog.h"
#include "Shell/Kit/KitGlyph.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitPopover.h"
#include "Shell/Kit/KitRole.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/MenuDivider.h"
#include "Shell/Kit/MenuRow.h"
#include "Shell/Renders/LaunchRender.h"
#include "Shell/Renders/PlatformSamples.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/ShellGround.h"

#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace quenby::BoardsSidebarRenders {

namespace {

// These ids are used by `boards()`, by `agents()` and by the states set up in `render`. An agent
// whose board id matched no entry of `boards()` would belong to no listed board.
constexpr QStringView sidebarLaunchWeek = u"brd-1a0c00000001";
constexpr QStringView sidebarWeeklyReports = u"brd-1a0c00000002";
constexpr QStringView sidebarDocsRefresh = u"brd-1a0c00000003";
// The rename field holds the board's name with its last letter deleted: the person is
// mid-edit, so the field visibly differs from the row it replaced.
constexpr QStringView sidebarRenamedText = u"Weekly report";
constexpr int sidebarGroupRadius = 12;
// Left, top, right, bottom. With the frame fixed at 230 wide, the 10 on each side leave the group
// 210.
constexpr QMargins sidebarGroupPadding { 10, 12, 10, 12 };
constexpr qreal sidebarMenuWidth = 190;
constexpr qreal sidebarMenuPadding = 6;
constexpr std::chrono::milliseconds sidebarSettle { 600 };

// The group on the sidebar's own fill and edge, as it sits in the window's sidebar.
class SidebarRenderFrame final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // The fill goes down before the edge, so the line stays visible on top of it. Both use the
    // same radius, and the corners outside it are left unpainted, showing the ground behind the
    // frame.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(KitShape::roundedRect(rect(), sidebarGroupRadius), WorkspaceTheme::sidebar());
        KitShape::strokeInside(painter, rect(), sidebarGroupRadius, WorkspaceTheme::line());
    }
};

std::unique_ptr<PlatformModel> sidebarPlatform()
{
    // The seeded model, with no defaults store: the sample agents and nothing else.
    PlatformSamples::Seed seed;
    seed.agents = agents();
    return PlatformSamples::seed(std::move(seed));
}

QWidget *sidebarMenu()
{
    auto *column = new QWidget;
    // The actions are empty because the menu is only drawn. Each call makes a new row without a
    // parent, to be placed in the column.
    const auto row = [](QStringView title, std::optional<KitGlyph> glyph, bool danger) {
        return new MenuRow({ .title = title.toString(), .glyph = glyph, .danger = danger, .action = [] {} });
    };
    using namespace KitLayout;
    Column({ row(BoardsSidebar::rename, KitGlyph::edit, false), row(BoardsSidebar::moveUp, std::nullopt, false),
               row(BoardsSidebar::moveDown, std::nullopt, false), new MenuDivider,
               row(BoardsSidebar::deleteBoard, KitGlyph::trash, true) })
        .attachTo(column);
    return new KitPopover({ .width = sidebarMenuWidth, .padding = sidebarMenuPadding, .dialog = false }, column);
}

// The group picture: the group in its frame, the open menu over it when `still` names one.
std::unique_ptr<QWidget> sidebarGroupPicture(AppShell &shell, std::optional<BoardsSidebarGroup::Still> still)
{
    // Only the presence of a menu id counts here, not which board it names: the wider margins and
    // the menu's place are fixed, so naming another board would not move the menu to that row.
    const bool menu = still && still->menu;
    auto root = std::make_unique<ShellGround>();
    auto *frame = new SidebarRenderFrame;
    frame->setFixedWidth(groupWidth);
    auto *group = new BoardsSidebarGroup(shell, still, frame);
    auto *inFrame = new QVBoxLayout(frame);
    inFrame->setContentsMargins(sidebarGroupPadding);
    inFrame->setSpacing(0);
    inFrame->addWidget(group);
    inFrame->addStretch();

    auto *outer = new QVBoxLayout(root.get());
    outer->setContentsMargins(outerMargin, outerMargin, menu ? menuTrailing : outerMargin,
        menu ? menuBottom : outerMargin);
    // Adding the frame to the root's layout also makes the root its parent, so the returned
    // pointer owns the whole tree. The alignment keeps the frame at its own size in the top left
    // corner; without it the frame could be stretched to the height of the picture.
    outer->addWidget(frame, 0, Qt::AlignLeft | Qt::AlignTop);
    if (menu) {
        // Over the group, not in its layout: the menu floats beside the row as it does in the
        // window, in the room the wider margins leave.
        QWidget *popover = sidebarMenu();
        // No layout manages the menu, so it has to be sized and placed by hand. It starts at x =
        // 24 + 150 = 174 and y = 24 + 86 = 110. The margins make the picture 24 + 230 + 140 = 394
        // wide, which leaves 220 for a menu of width 190.
        popover->setParent(root.get());
        popover->adjustSize();
        popover->move(outerMargin + menuRight, outerMargin + menuDown);
        popover->raise();
    }
    return root;
}

std::unique_ptr<QWidget> sidebarDeletePicture()
{
    // The name and the number are written out here, since this picture has no shell or models to
    // ask. They agree with the samples, where two agents are on "Weekly reports", and must be
    // changed along with them.
    const BoardWords::DeleteBoardWords words = BoardWords::deleteBoard(u"Weekly reports"_s, 2);
    auto root = std::make_unique<ShellGround>();
    auto *dialog = new KitDialog({ .title = words.title,
        .message = words.body,
        .actions = { { .title = words.keep, .role = KitRole::cancel, .run = [] {} },
            { .title = words.deleteButton, .role = KitRole::deleteConfirm, .run = [] {} } },
        .width = 330 });
    auto *outer = new QVBoxLayout(root.get());
    outer->setContentsMargins(outerMargin, outerMargin, outerMargin, outerMargin);
    outer->addWidget(dialog);
    return root;
}

PlatformAgent sidebarAgent(int index, QStringView name, QStringView board)
{
    PlatformAgent agent;
    // The index becomes eight hexadecimal digits padded with zeros, so 7 gives "agt-1a0c00000007".
    // Each agent needs its own index to keep the ids distinct.
    agent.id = u"agt-1a0c%1"_s.arg(index, 8, 16, QChar(u'0'));
    agent.name = name.toString();
    agent.profileID = u"sample"_s;
    agent.runtimeType = u"claude-code"_s;
    agent.runtimeVersion = u"1"_s;
    agent.state = PlatformAgentState::running;
    agent.placement = PlatformPlacement::cloud();
    agent.board = board.toString();
    return agent;
}

} // namespace

const QList<PlatformAgent> &agents()
{
    static const QList<PlatformAgent> made {
        sidebarAgent(1, u"Frontend Developer", sidebarLaunchWeek),
        sidebarAgent(2, u"Reviewer", sidebarLaunchWeek),
        sidebarAgent(3, u"Backend Developer", sidebarLaunchWeek),
        sidebarAgent(4, u"Docs writer", sidebarLaunchWeek),
        sidebarAgent(5, u"Data analyst", sidebarWeeklyReports),
        sidebarAgent(6, u"Report writer", sidebarWeeklyReports),
        sidebarAgent(7, u"Changelog writer", sidebarDocsRefresh),
    };
    return made;
}

const QList<PlatformBoard> &boards()
{
    // Built on the first call and kept for the life of the process, so the returned reference
    // stays valid. The last argument follows the list order, 0 to 2.
    static const QList<PlatformBoard> made {
        PlatformBoard(sidebarLaunchWeek.toString(), u"Launch week"_s, 0),
        PlatformBoard(sidebarWeeklyReports.toString(), u"Weekly reports"_s, 1),
        PlatformBoard(sidebarDocsRefresh.toString(), u"Docs refresh"_s, 2),
    };
    return made;
}

bool render(const QStringList &arguments)
{
    // Both refusals come before anything is built, so a request meant for another renderer passes
    // through without side effects.
    const std::optional<LaunchRender::Request> request = LaunchRender::request(arguments, lane.toString());
    if (!request || !draws(request->state))
        return false;
    const QString &state = request->state;
    // Pieces that choose their colours or start their motion as they are made are made in
    // the look they are drawn in, and still.
    const ScopedAppearance appearance(request->dark ? Appearance::dark : Appearance::light);
    // This and the appearance above are scoped objects, held until `render` returns, so they cover
    // the writing of the picture as well as the making of its widgets.
    const KitMotion::Pin still(false);

    if (state == u"sidebar-delete") {
        const std::unique_ptr<QWidget> picture = sidebarDeletePicture();
        return LaunchRender::write(*picture, *request, std::nullopt, sidebarSettle);
    }

    AgentWorkspace workspace;
    workspace.setAppearance(request->dark ? AppAppearance::dark : AppAppearance::light);
    // Declared before the shell, which gets only a plain pointer to it, so that the model is
    // destroyed after the shell.
    const std::unique_ptr<PlatformModel> platform = sidebarPlatform();
    AppShell shell(workspace, { .platform = platform.get(), .remembersSidebar = false });
    // The boards go in before any state is set, because the branches below refer to them by id.
    shell.boards().seed(boards());

    std::optional<BoardsSidebarGroup::Still> frozen;
    if (state == u"sidebar-rename") {
        // The rename lives in the boards model, which the group reaches through the shell, so
        // `frozen` stays empty in this state.
        shell.boards().startRenaming(sidebarWeeklyReports.toString());
        shell.boards().setRenameText(sidebarRenamedText.toString());
    } else if (state == u"sidebar-reorder") {
        // The dragged row is the last of the three boards, at position 2, and the line is given as
        // 1, so the picture shows a move up the list.
        frozen = BoardsSidebarGroup::Still { .dragging = sidebarDocsRefresh.toString(), .line = 1, .menu = std::nullopt };
    } else {
        // The row whose menu is open is the open board's, as a right-click on it leaves it.
        shell.setSection(AppSection::boardOf(sidebarWeeklyReports.toString()));
        frozen = BoardsSidebarGroup::Still { .dragging = std::nullopt, .line = std::nullopt,
            .menu = sidebarWeeklyReports.toString() };
    }
    // Made last, once the shell holds the wanted state, and therefore destroyed first, while the
    // shell its group refers to is still alive.
    const std::unique_ptr<QWidget> picture = sidebarGroupPicture(shell, frozen);
    return LaunchRender::write(*picture, *request, std::nullopt, sidebarSettle);
}

} // namespace quenby::BoardsSidebarRenders
