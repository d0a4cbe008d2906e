/*
 * Drives a real WorkspacePopoverOverlay inside real top-level windows and checks when it shows,
 * where its card lands, how it takes clicks and keys, and what it paints. Most tests build a
 * PopoverWindow, show it, then open or close the panel through the workspace model, so the overlay
 * is seen reacting to model changes and not to direct show or hide calls. Expected rectangles are
 * worked out from fixed window, anchor and panel sizes, so changing a fixture number shifts many
 * expectations. The last tests render the window to an image and compare single pixels with theme
 * colours.
 */
#include "Shell/Kit/WorkspacePopoverOverlay.h"

#include "AgentWorkspace.h"
#include "Design/WorkspaceTheme.h"

#include <QAbstractButton>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

using namespace Qt::Literals::StringLiterals;

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to sit in QRect's own
// namespace. The macros supply that namespace when Qt is built inside one and expand to nothing
// otherwise.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QRect &rect, std::ostream *out)
{
    *out << "(" << rect.x() << ", " << rect.y() << ", " << rect.width() << " x " << rect.height() << ")";
}
QT_END_NAMESPACE

namespace quenby {
namespace {

// A panel of a set ideal height with a text field in it.
class FixedPanel final : public QWidget
{
public:
    // The field is placed by hand, with no layout, so nothing but sizeHint() speaks for the
    // panel's size.
    explicit FixedPanel(int height)
        : m_height(height)
    {
        field = new QLineEdit(this);
        field->setGeometry(10, 10, 120, 24);
    }

    // The width of 200 is what the expected card rectangles and the clamping sums in the placement
    // tests are built on.
    [[nodiscard]] QSize sizeHint() const override { return { 200, m_height }; }

    QLineEdit *field = nullptr;

private:
    int m_height;
};

// Counts the key presses that reach it.
class KeyRecorder final : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
    // Only Escape adds to this; other keys pass through uncounted.
    int escapes = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape)
            ++escapes;
        // The base class still gets the key, so the field edits text and passes on unused keys as
        // a plain line edit does.
        QLineEdit::keyPressEvent(event);
    }
};

// A 1000 by 700 window with a field at the top, the account footer at (20, 640, 100, 40),
// and the overlay over it all.
struct PopoverWindow
{
    // A panel made here is a FixedPanel, which field() relies on.
    explicit PopoverWindow(int panelHeight = 300)
        : PopoverWindow(new FixedPanel(panelHeight))
    { }

    explicit PopoverWindow(QWidget *content)
        : panel(content)
    {
        window.resize(1000, 700);
        pageField = new KeyRecorder(&window);
        pageField->setGeometry(300, 20, 200, 24);
        footer = new QPushButton(u"Ada"_s, &window);
        footer->setGeometry(20, 640, 100, 40);
        // Created after its siblings, the overlay is stacked above the page field and the footer,
        // as Qt puts later children on top.
        overlay = new WorkspacePopoverOverlay(workspace, WorkspacePopover::profile, panel, &window);
        overlay->setAnchor(footer);
    }

    void show()
    {
        window.show();
        window.activateWindow();
        // Keyboard focus only takes effect in the active window, so the focus and key tests depend
        // on this wait. A failed wait is recorded but does not stop the test.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Searches the overlay's descendants by accessible name, so renaming that label makes this
    // return null; callers have to check before clicking.
    [[nodiscard]] QAbstractButton *dismissArea() const
    {
        for (QAbstractButton *button : overlay->findChildren<QAbstractButton *>()) {
            if (button->accessibleName() == u"Dismiss panel")
                return button;
        }
        return nullptr;
    }

    // Declared before the window so that it is destroyed after it: the overlay is a child of the
    // window and was built on this workspace.
    AgentWorkspace workspace;
    QWidget window;
    KeyRecorder *pageField = nullptr;
    QPushButton *footer = nullptr;
    QWidget *panel = nullptr;
    WorkspacePopoverOverlay *overlay = nullptr;
};

// The cast is unchecked. Call this only for a window whose content is a FixedPanel, not for one
// built around some other widget.
QLineEdit *field(const PopoverWindow &w)
{
    return static_cast<FixedPanel *>(w.panel)->field;
}

TEST(WorkspacePopoverOverlayTest, ShowsWhileItsPanelIsOpenAndItsAnchorIsInTheWindow)
{
    PopoverWindow w;
    w.show();
    EXPECT_TRUE(w.overlay->isHidden());

    w.workspace.setActivePopover(WorkspacePopover::profile);
    // No events are pumped between the model change and this check, so the overlay has to react
    // within the call itself.
    EXPECT_TRUE(w.overlay->isVisible());
    EXPECT_EQ(w.overlay->geometry(), w.window.rect());

    // The model keeps naming the profile panel through the next steps; only the anchor's state
    // changes, and the overlay has to follow it both ways.
    w.footer->hide();
    EXPECT_TRUE(w.overlay->isHidden());
    w.footer->show();
    EXPECT_TRUE(w.overlay->isVisible());

    w.overlay->setAnchor(nullptr);
    EXPECT_TRUE(w.overlay->isHidden());
    w.overlay->setAnchor(w.footer);
    EXPECT_TRUE(w.overlay->isVisible());

    w.workspace.setActivePopover(std::nullopt);
    EXPECT_TRUE(w.overlay->isHidden());
}

TEST(WorkspacePopoverOverlayTest, AnAnchorThatGoesAwayClosesThePanel)
{
    PopoverWindow w;
    w.show();
    w.workspace.setActivePopover(WorkspacePopover::profile);
    ASSERT_TRUE(w.overlay->isVisible());

    delete w.footer;
    // Delivers whatever the deletion posted before the overlay is checked. From here on w.footer
    // dangles and must not be used.
    QCoreApplication::sendPostedEvents();

    EXPECT_TRUE(w.overlay->isHidden());
    EXPECT_EQ(w.overlay->anchor(), nullptr);
    // The model still names the panel: an anchor published again shows it.
    auto *again = new QPushButton(u"Ada"_s, &w.window);
    again->setGeometry(20, 640, 100, 40);
    // A child added to a window that is already visible stays hidden until shown, and a hidden
    // anchor would keep the overlay closed.
    again->show();
    w.overlay->setAnchor(again);
    EXPECT_TRUE(w.overlay->isVisible());
}

TEST(WorkspacePopoverOverlayTest, AnAnchorInAnotherWindowKeepsThePanelClosed)
{
    PopoverWindow w;
    w.show();
    // Declared after w, so it is destroyed first, while it is still the overlay's anchor.
    QPushButton elsewhere(u"Elsewhere"_s);
    elsewhere.show();
    w.overlay->setAnchor(&elsewhere);
    w.workspace.setActivePopover(WorkspacePopover::profile);
    EXPECT_TRUE(w.overlay->isHidden());
}

TEST(WorkspacePopoverOverlayTest, PlacesTheCardBesideTheAnchorWithThePointerTowardsIt)
{
    PopoverWindow w;
    w.show();
    w.workspace.setActivePopover(WorkspacePopover::profile);

    QWidget *card = w.overlay->card();
    EXPECT_EQ(card->objectName(), u"workspace-popover");
    // The card ends 10 above the anchor: 640 - 10 - 300 = 330. Its right edge would lie 24 past
    // the anchor's centre, 70 + 24 - 200 = -106, so it is held at the left margin of 8.
    EXPECT_EQ(card->geometry(), QRect(8, 330, 200, 300));
    EXPECT_FALSE(w.overlay->pointsUp());
    EXPECT_EQ(w.overlay->scrollArea()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(w.panel->size(), QSize(200, 300));

    // The anchor moves to the top: the card goes below it, pointing up.
    w.footer->move(20, 10);
    // The anchor now ends at 10 + 40 = 50, and the same gap of 10 puts the card's top at 60.
    EXPECT_EQ(card->geometry(), QRect(8, 60, 200, 300));
    EXPECT_TRUE(w.overlay->pointsUp());
}

TEST(WorkspacePopoverOverlayTest, FollowsTheWindowsSizeAndAnAnchorWhoseContainerMoves)
{
    PopoverWindow w;
    auto *sidebar = new QWidget(&w.window);
    sidebar->setGeometry(0, 0, 200, 700);
    w.footer->setParent(sidebar);
    w.footer->setGeometry(20, 640, 100, 40);
    // Changing a widget's parent hides it, so the footer has to be shown again to count as an
    // anchor.
    w.footer->show();
    w.show();
    w.workspace.setActivePopover(WorkspacePopover::profile);
    ASSERT_EQ(w.overlay->card()->geometry(), QRect(8, 330, 200, 300));

    sidebar->move(600, 0); // the footer's own position in the sidebar does not change
    // The anchor's centre is now at 670 in the window. The right edge at 694 is clear of the
    // margin, so this time x is the unclamped 494.
    EXPECT_EQ(w.overlay->card()->geometry(), QRect(600 + 70 + 24 - 200, 330, 200, 300));

    // At the new size both axes are clamped: x = 700 - 8 - 200 = 492 and y = 500 - 16 - 300 = 184.
    w.window.resize(700, 500);
    EXPECT_EQ(w.overlay->geometry(), QRect(0, 0, 700, 500));
    // The footer now hangs below the window: the card keeps 16 from the bottom edge.
    EXPECT_EQ(w.overlay->card()->geometry(), QRect(492, 184, 200, 300));
}

TEST(WorkspacePopoverOverlayTest, ContentTallerThanTheRoomScrolls)
{
    PopoverWindow w(900);
    w.show();
    w.workspace.setActivePopover(WorkspacePopover::profile);

    // The room runs from the top margin of 8 to 630, which is 10 above the anchor, so a panel
    // asking for 900 gets 622.
    EXPECT_EQ(w.overlay->card()->geometry(), QRect(8, 8, 200, 622));
    QScrollArea *scroll = w.overlay->scrollArea();
    EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
    // The content keeps its whole height and scrolls through the room.
    EXPECT_EQ(w.panel->height(), 900);
    // The scroll range is the part that does not fit: 278.
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 900 - 622);
}

TEST(WorkspacePopoverOverlayTest, ContentThatGrowsIsPlacedAgain)
{
    auto *content = new QWidget;
    auto *text = new QLabel(u"One line"_s);
    auto *layout = new QVBoxLayout(content);
    layout->addWidget(text);
    PopoverWindow w(content);
    w.show();
    w.workspace.setActivePopover(WorkspacePopover::profile);
    // Text height depends on the font, so the test compares with this value instead of a fixed
    // number.
    const int before = w.overlay->card()->height();

    text->setText(u"One line\nTwo lines\nThree lines\nFour lines"_s);
    // Setting the text only posts layout requests; the card can take its new height once they are
    // delivered.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();

    EXPECT_GT(w.overlay->card()->height(), before);
    // QRect::bottom() is the last row inside, hence the + 1. The lower edge stays 10 above the
    // footer at 640, so the card grows upwards.
    EXPECT_EQ(w.overlay->card()->geometry().bottom() + 1, 630);
}

TEST(WorkspacePopoverOverlayTest, AClickOutsideTheCardClosesThePanelAndOneInsideDoesNot)
{
    PopoverWindow w;
    w.show();
    w.workspace.setActivePopover(WorkspacePopover::profile);
    QAbstractButton *outside = w.dismissArea();
    ASSERT_NE(outside, nullptr);
    int footerClicks = 0;
    QObject::connect(w.footer, &QPushButton::clicked, [&footerClicks] { ++footerClicks; });

    // The point is relative to the card and lies in the panel's empty part, clear of the text
    // field, so no child widget has a reason to take the click.
    QTest::mouseClick(w.overlay->card(), Qt::LeftButton, {}, QPoint(150, 250));
    EXPECT_EQ(w.workspace.activePopover(), WorkspacePopover::profile);

    // Over the footer itself: the overlay takes the click.
    QTest::mouseClick(outside, Qt::LeftButton, {}, QPoint(60, 660));
    // The point clicked, (60, 660), lies within the footer's rectangle, which spans 20 to 119
    // across and 640 to 679 down.
    EXPECT_EQ(w.workspace.activePopover(), std::nullopt);
    EXPECT_TRUE(w.overlay->isHidden());
    EXPECT_EQ(footerClicks, 0);
}

TEST(WorkspacePopoverOverlayTest, TakesTheKeyboardFromTheWindowWhenItOpens)
{
    PopoverWindow w;
    w.show();
    // Focus starts in the page, so that losing it below can only come from the panel opening.
    w.pageField->setFocus();
    ASSERT_TRUE(w.pageField->hasFocus());

    w.workspace.setActivePopover(WorkspacePopover::profile);

    EXPECT_FALSE(w.pageField->hasFocus());
    // Focus goes to the card itself and not to the first field in it.
    EXPECT_TRUE(w.overlay->card()->hasFocus());
}

TEST(WorkspacePopoverOverlayTest, EscapeClosesThePanelEvenFromAFieldInsideIt)
{
    PopoverWindow w;
    w.show();
    w.workspace.setActivePopover(WorkspacePopover::profile);
    // A window shortcut on Escape does not get the key while the panel is open.
    QShortcut shortcut(QKeySequence(Qt::Key_Escape), &w.window);
    QSignalSpy shortcutFired(&shortcut, &QShortcut::activated);

    field(w)->setFocus();
    ASSERT_TRUE(field(w)->hasFocus());
    QTest::keyClick(field(w), Qt::Key_Escape);

    EXPECT_EQ(w.workspace.activePopover(), std::nullopt);
    EXPECT_TRUE(w.overlay->isHidden());
    EXPECT_EQ(shortcutFired.count(), 0);

    // Closed, it no longer takes the key.
    w.pageField->setFocus();
    QTest::keyClick(w.pageField, Qt::Key_Escape);
    // This also proves that the shortcut works at all, which gives the count of zero above its
    // meaning.
    EXPECT_EQ(shortcutFired.count(), 1);
}

TEST(WorkspacePopoverOverlayTest, EscapeInAnotherWindowPassesOn)
{
    PopoverWindow w;
    w.show();
    w.workspace.setActivePopover(WorkspacePopover::profile);

    KeyRecorder other;
    other.show();
    other.activateWindow();
    // The second window has to be active first, so that the key press truly belongs to it while
    // the panel stays open in the first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QTest::keyClick(&other, Qt::Key_Escape);

    EXPECT_EQ(other.escapes, 1);
    EXPECT_EQ(w.workspace.activePopover(), WorkspacePopover::profile);
    EXPECT_TRUE(w.overlay->isVisible());
}

TEST(WorkspacePopoverOverlayTest, OtherKeysReachTheFieldInsideThePanel)
{
    PopoverWindow w;
    w.show();
    w.workspace.setActivePopover(WorkspacePopover::profile);
    field(w)->setFocus();
    QTest::keyClicks(field(w), u"hi"_s);
    EXPECT_EQ(field(w)->text(), u"hi");
    EXPECT_EQ(w.workspace.activePopover(), WorkspacePopover::profile);
}

TEST(WorkspacePopoverOverlayTest, ShowingASheetClosesThePanel)
{
    PopoverWindow w;
    w.show();
    w.workspace.setActivePopover(WorkspacePopover::profile);
    w.workspace.setShowFirstRun(true);
    EXPECT_TRUE(w.overlay->isHidden());
}

// Sums the red, green and blue distances, so the result runs from 0 for equal colours to 765 for
// black against white. Alpha is ignored.
int difference(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

TEST(WorkspacePopoverOverlayTest, ContentIsCutToTheCardsRoundCorners)
{
    // Content that paints all of its rectangle in one strong colour.
    auto *content = new FixedPanel(300);
    auto *paint = new QWidget(content);
    // Larger than the 200 by 300 panel and created after its field, so it covers everything the
    // card can show.
    paint->setGeometry(0, 0, 400, 400);
    paint->setAutoFillBackground(true);
    QPalette palette = paint->palette();
    palette.setColor(QPalette::Window, WorkspaceTheme::ink());
    paint->setPalette(palette);
    PopoverWindow w(content);
    w.show();
    w.workspace.setActivePopover(WorkspacePopover::profile);

    QImage image(w.window.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    w.window.render(&image);

    // The overlay fills the window from (0, 0), so the card's geometry in the overlay is also its
    // place in the image, which has one pixel per point.
    const QRect card = w.overlay->card()->geometry();
    const QColor ink = WorkspaceTheme::ink();
    EXPECT_LE(difference(image.pixelColor(card.center()), ink), 3);
    // Ten pixels along, the top edge is already straight and the content has to reach its very
    // first row. This rules out passing the corner checks through a mere inset.
    EXPECT_LE(difference(image.pixelColor(card.left() + 10, card.top()), ink), 3);
    for (const QPoint corner : { card.topLeft(), card.topRight(), card.bottomLeft(), card.bottomRight() }) {
        // Steps one pixel diagonally into the card: (8, 330) gives (9, 331), and the bottom right
        // (207, 629) gives (206, 628). These pixels are still outside the rounded corner.
        const QPoint inward(corner.x() == card.left() ? 1 : -1, corner.y() == card.top() ? 1 : -1);
        // Packs the corner into one number for the failure message: (8, 330) reads 80330.
        SCOPED_TRACE(corner.x() * 10000 + corner.y());
        EXPECT_GT(difference(image.pixelColor(corner + inward), ink), 300);
    }
}

// A small account panel on a page with a sidebar: how a person sees the panel open.
struct RenderedPopover
{
    QImage image;
    QRect card; // in points
};

// The appearance override is global, so it is set before any theme colour is read and cleared only
// after rendering. Callers that need the same colours have to set it again.
RenderedPopover renderPopover(WorkspaceTheme::Appearance appearance, bool anchorAtTop, int extraRows)
{
    WorkspaceTheme::setAppearanceOverride(appearance);
    QWidget window;
    window.resize(420, 380);
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, WorkspaceTheme::background());
    palette.setColor(QPalette::WindowText, WorkspaceTheme::ink());
    window.setPalette(palette);

    auto *sidebar = new QWidget(&window);
    sidebar->setGeometry(0, 0, 150, 380);
    sidebar->setAutoFillBackground(true);
    QPalette sidebarPalette = palette;
    sidebarPalette.setColor(QPalette::Window, WorkspaceTheme::sidebar());
    sidebar->setPalette(sidebarPalette);
    auto *footer = new QLabel(u"Ada Quill"_s, sidebar);
    // At 12 there is only room below, at 334 only above, which decides the side the card takes.
    // Either way the centre is x = 12 + 55 = 67.
    footer->setGeometry(12, anchorAtTop ? 12 : 334, 110, 34);

    auto *content = new QWidget;
    auto *rows = new QVBoxLayout(content);
    rows->setContentsMargins(12, 10, 12, 10);
    rows->setSpacing(6);
    QStringList texts = { u"Ada Quill"_s, u"ada@larkwell.example"_s, u"Settings"_s, u"Send Feedback"_s };
    for (int extra = 1; extra <= extraRows; ++extra)
        texts.append(u"Workspace %1"_s.arg(extra));
    texts.append(u"Log Out"_s);
    for (const QString &text : std::as_const(texts)) {
        auto *row = new QLabel(text);
        QPalette rowPalette = row->palette();
        rowPalette.setColor(
            QPalette::WindowText, text.contains(u'@') ? WorkspaceTheme::secondary() : WorkspaceTheme::ink());
        row->setPalette(rowPalette);
        rows->addWidget(row);
    }

    AgentWorkspace workspace;
    auto *overlay = new WorkspacePopoverOverlay(workspace, WorkspacePopover::profile, content, &window);
    overlay->setAnchor(footer);
    workspace.setActivePopover(WorkspacePopover::profile);
    window.show();
    // Layout requests still pending would leave the rows and the card unsettled in the picture.
    QCoreApplication::sendPostedEvents();

    // Twice the window's size with a pixel ratio of 2: 420 by 380 points become 840 by 760 pixels,
    // which is why colourAt() doubles its point.
    QImage image(window.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    window.render(&image);
    WorkspaceTheme::setAppearanceOverride(std::nullopt);
    return { image, overlay->card()->geometry() };
}

// The colour at a point, in points.
QColor colourAt(const QImage &image, QPoint point)
{
    return image.pixelColor(point * 2);
}

TEST(WorkspacePopoverOverlayTest, DrawsTheCardWithItsPointerOutlineAndShadow)
{
    // When the variable is unset the folder is empty and no picture is written; the pixel checks
    // run regardless.
    const QString folder = qEnvironmentVariable("LARKWELL_RENDER_DIR");
    struct Look
    {
        const char *name;
        WorkspaceTheme::Appearance appearance;
        bool anchorAtTop;
        int extraRows = 0;
    };
    const Look looks[] = {
        { "popover-light-above", WorkspaceTheme::Appearance::light, false },
        { "popover-light-below", WorkspaceTheme::Appearance::light, true },
        { "popover-dark-above", WorkspaceTheme::Appearance::dark, false },
        { "popover-dark-below", WorkspaceTheme::Appearance::dark, true },
        { "popover-dark-scrolling", WorkspaceTheme::Appearance::dark, false, 12 },
    };
    for (const Look &look : looks) {
        SCOPED_TRACE(look.name);
        const RenderedPopover rendered = renderPopover(look.appearance, look.anchorAtTop, look.extraRows);
        if (!folder.isEmpty())
            rendered.image.save(QDir(folder).filePath(QString::fromLatin1(look.name) + u".png"_s));

        // renderPopover() has cleared the override by now, so it is set again just long enough to
        // read the expected colours.
        WorkspaceTheme::setAppearanceOverride(look.appearance);
        const QColor fill = WorkspaceTheme::background();
        const QColor sidebar = WorkspaceTheme::sidebar();
        WorkspaceTheme::setAppearanceOverride(std::nullopt);

        const QRect card = rendered.card;
        // The sample points below are fixed offsets that assume this width, so another width ends
        // the test here.
        ASSERT_EQ(card.width(), 200);
        // Inside the card, right of the text and left of any scroll bar: the card's fill over
        // the sidebar's colour.
        EXPECT_LE(difference(colourAt(rendered.image, { card.left() + 150, card.center().y() }), fill), 6);
        // The pointer's tip region, 4 beyond the edge above the footer's centre (x = 67).
        const QPoint tip = look.anchorAtTop ? QPoint(67, card.top() - 3) : QPoint(67, card.bottom() + 4);
        // bottom() is the last row inside the card and top() the first, so + 4 and - 3 both sample
        // three points clear of the edge.
        EXPECT_LE(difference(colourAt(rendered.image, tip), fill), 12);
        // The shadow falls downwards: just under the card the sidebar is darker; beyond the
        // drop and three standard deviations of the blur it has faded. (Under a panel above its
        // anchor, away from the pointer.)
        const QPoint under(110, card.bottom() + 4);
        const QColor shaded = colourAt(rendered.image, under);
        EXPECT_LT(shaded.red() + shaded.green() + shaded.blue(), sidebar.red() + sidebar.green() + sidebar.blue());
        // Bounds the shadow from the other side: it has to darken the sidebar, but only
        // moderately.
        EXPECT_LE(difference(shaded, sidebar), 90);
        EXPECT_LE(difference(colourAt(rendered.image, under + QPoint(0, 40)), sidebar), 2);
        // Far from the card: the page untouched.
        EXPECT_LE(difference(colourAt(rendered.image, { 400, look.anchorAtTop ? 360 : 20 }), fill), 2);
    }
}

} // namespace
} // namespace quenby
