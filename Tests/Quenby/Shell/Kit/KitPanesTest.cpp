/*
 * Drives KitPanes with mouse, enter and drop events and with direct calls, then checks both the
 * PaneTabs value and the widgets. PanesFixture holds that value and hands the panes functions to
 * read and replace it, so a click, drop or divider move shows up in `layout`. It also supplies the
 * platform side: a clock moved by hand, a mouse button that is a plain flag, and a drag runner
 * that records and returns at once. A drag therefore lasts until a drop, the watchdog or hiding
 * ends it. Drops need setDragging first, because the tab to move comes from there.
 */
#include "Shell/Kit/KitPanes.h"

#include "Presentation/PaneTabsWords.h"
#include "Shell/Kit/KitDropZone.h"
#include "Shell/Kit/KitIconButton.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitPaneTab.h"
#include "Shell/Kit/KitPaneView.h"
#include "Shell/Kit/KitPanelClose.h"
#include "Shell/Kit/KitSplit.h"
#include "Shell/Kit/PaneDragWatchdog.h"
#include "Shell/Kit/PanelCloseKey.h"
#include "Support/VirtualTime.h"
#include "Support/WidgetProbe.h"
#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QAccessible>
#include <QDrag>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QStackedLayout>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace quenby {
namespace {

using PanesEdge = PaneTabs::Edge;

// `selected` is taken by value and moved into the pane; the other two are copied.
PaneTabs::Node panesPane(const QString &id, const QStringList &tabs, std::optional<QString> selected)
{
    return PaneTabs::Node::pane(PaneTabs::Pane { id, tabs, std::move(selected) });
}

// p1 [t1 t2] on the left; on the right p2 [t3] above p3 [t4]; p1 focused. The corner is p2.
PaneTabs threePaneLayout()
{
    // The 4 at the end is the number for the next pane to be made, which is why a tab dropped on
    // an edge opens p4 in the tests below. It must stay above the numbers used here, or a new pane
    // would share an id with an old one.
    return PaneTabs(PaneTabs::Node::split(u"s1"_s, true, 0.5, panesPane(u"p1"_s, { u"t1"_s, u"t2"_s }, u"t1"_s),
                        PaneTabs::Node::split(u"s2"_s, false, 0.5, panesPane(u"p2"_s, { u"t3"_s }, u"t3"_s),
                            panesPane(u"p3"_s, { u"t4"_s }, u"t4"_s))),
        u"p1"_s, 4);
}

// Longer than the widest tab allows, with a recognisable start and end, which the shortening test
// looks for on either side of the ellipsis.
constexpr QStringView kPanesLongTitle = u"Terminal with a very long title that runs far past the tab 42";

// Holds all that the panes reach through their callbacks. Those callbacks capture `this`, so a
// fixture must stay where it was made. The window is declared after the state they use and so is
// destroyed before it, taking the panes with it while that state is still alive.
struct PanesFixture
{
    // The one copy of the layout: the panes get a copy of it from `get` and replace it whole
    // through `set`.
    PaneTabs layout;
    // Timers run when a test advances this clock, so the watchdog's waits take no real time and
    // fall on exact milliseconds.
    test::VirtualTime time;
    // False by default, so a drag begun in a test that leaves it alone counts as released from the
    // start.
    bool buttonDown = false;
    // The button comes up by itself at this time.
    std::optional<std::chrono::milliseconds> releaseAt;
    // Goes up each time the panes ask about the button, which lets a test count the watchdog's
    // looks.
    int buttonLooks = 0;
    QStringList closed;
    // The focused pane when `add` and `split` ran.
    QStringList addedIn;
    // Filled from `layout` at the moment of the callback, so a focus that moved afterwards would
    // be recorded as the old pane.
    QStringList splitIn;
    struct Run
    {
        QStringList formats;
        QString text;
        // Read while the drag runs, not after it, to tell whether the panes had already noted the
        // tab.
        std::optional<QString> dragging;
    };
    // One entry for each drag the panes tried to run.
    QList<Run> runs;
    QWidget window;
    KitPanes *panes = nullptr;

    // Builds the panes and shows them in the window, so that a test starts with finished geometry.
    explicit PanesFixture(PaneTabs start, QSize size = QSize(800, 500))
        : layout(std::move(start))
    {
        WorkspaceFont::registerUnbundled();
        KitPanes::Platform platform {
            .leftButtonDown =
                [this] {
                    ++buttonLooks;
                    // The button is up from `releaseAt` on, that moment included: with 600 ms, a
                    // look at 550 finds it down and one at 700 finds it up.
                    return buttonDown && (!releaseAt || time.now() < *releaseAt);
                },
            .timer = time.timer(),
            .runDrag =
                [this](QDrag &drag) {
                    // Notes what the drag holds and returns without running it, as if the tab had
                    // been let go where no pane took it. `panes` is still null when this function
                    // is made, but is set before a drag can call it.
                    runs.append({ drag.mimeData()->formats(), drag.mimeData()->text(), panes->dragging() });
                },
        };
        panes = new KitPanes(
            { .layout = { .get = [this] { return layout; }, .set = [this](const PaneTabs &value) { layout = value; } },
                .title = [](const QString &tab) { return PaneTabsWords::terminal(tab); },
                .glyph = KitGlyph::terminal,
                .newLabel = PaneTabsWords::newTerminal(),
                .add = [this] { addedIn.append(layout.focused); },
                .split = [this] { splitIn.append(layout.focused); },
                .close = [this](const QString &tab) { closed.append(tab); },
                .content = [](const QString &tab) { return new QLabel(tab); } },
            std::move(platform), &window);
        // With no alignment and a stretch of 1 the panes fill the window, so the window's size is
        // theirs.
        KitLayout::Column({ KitLayout::Aligned { panes, {}, 1 } }).attachTo(&window);
        // Qt then treats the window as shown, and isVisible() answers as usual, without putting it
        // on a screen.
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.resize(size);
        window.show();
        window.layout()->activate();
        // Lets the events posted by showing and laying out run, so that later checks do not see
        // half-finished geometry.
        QApplication::processEvents();
    }

    // The pointer is followed unchecked, so the id must name a pane that is in the layout now; the
    // same goes for the tab below.
    KitPaneView &pane(const QString &id) const { return *panes->pane(id); }
    KitPaneTab &tab(const QString &pane, const QString &tab) const { return *this->pane(pane).tab(tab); }

    // Gives `tab` of `pane` another title and lets the bar lay itself out again.
    KitPaneTab &retitle(const QString &pane, const QString &tab, QStringView title)
    {
        // Changes the tab widget's own props. The layout value and the title function given to the
        // panes still yield the old title.
        KitPaneTab &found = this->tab(pane, tab);
        KitPaneTab::Props props = found.props();
        props.title = title.toString();
        found.setProps(props);
        // A new title changes the tab's size hint, but its width changes when the layout runs, so
        // it is run here before the caller measures.
        window.layout()->activate();
        QApplication::processEvents();
        return found;
    }

    // Drags over `pane`'s content area to the fraction (x, y) of it and drops there.
    bool dropAt(const QString &pane, QPointF at, const QString &text = u"larkwell-pane-tab:x"_s)
    {
        // Goes straight to the pane's drop layer, whether it is visible or not, with the three
        // events of a drag in their usual order. The tab in the default text is not one of the
        // layout's: that text gets the drop accepted, and the tab that moves is the one given to
        // setDragging.
        PaneDrop *layer = this->pane(pane).dropLayer();
        const QPointF point(at.x() * layer->width(), at.y() * layer->height());
        QMimeData data;
        data.setText(text);
        QDragEnterEvent enter(point.toPoint(), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(layer, &enter);
        QDragMoveEvent move(point.toPoint(), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(layer, &move);
        QDropEvent drop(point, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(layer, &drop);
        // Reports whether the layer took the drop, which is not the same as the layout having
        // changed.
        return drop.isAccepted();
    }
};

int shownWithIdentifier(QWidget &root, const QString &identifier)
{
    int count = 0;
    // Looks at object names at any depth below the root. Hidden widgets that carry the name are
    // left out of the count.
    for (QWidget *widget : root.findChildren<QWidget *>(identifier))
        if (test::shownIn(root, widget))
            ++count;
    return count;
}

// Each pane has its own new and split buttons, but the panel's close button belongs to the pane in
// the top right corner, here p2, and appears once an action is set somewhere above the panes.
TEST(KitPanesTest, ThreePanesCarryThreeOfEachIdentifierAndOnePanelCloseInTheCorner)
{
    PanesFixture f(threePaneLayout());
    for (const QString &id : { u"pane-p1"_s, u"pane-p2"_s, u"pane-p3"_s }) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(shownWithIdentifier(f.window, id), 1);
    }
    EXPECT_EQ(shownWithIdentifier(f.window, u"pane-new"_s), 3);
    EXPECT_EQ(shownWithIdentifier(f.window, u"pane-split"_s), 3);
    // No close action around the panes: no button, even in the corner.
    EXPECT_EQ(shownWithIdentifier(f.window, u"panel-close"_s), 0);

    int closes = 0;
    // Set on the window after the panes were built and shown, so the button has to turn up in the
    // existing bar.
    PanelCloseKey::set(f.window, [&closes] { ++closes; });
    EXPECT_EQ(shownWithIdentifier(f.window, u"panel-close"_s), 1);
    KitPanelClose *close = f.pane(u"p2"_s).panelClose();
    ASSERT_TRUE(close);
    EXPECT_TRUE(test::shownIn(f.window, close));
    // The other panes have no such button at all, rather than a hidden one.
    EXPECT_FALSE(f.pane(u"p1"_s).panelClose());
    EXPECT_FALSE(f.pane(u"p3"_s).panelClose());
    QTest::mouseClick(close->button(), Qt::LeftButton, {}, KitOutsetItem::body(*close->button()).center());
    EXPECT_EQ(closes, 1);
}

TEST(KitPanesTest, OnePaneWithOneTabShowsItsBarWithTheCloseButtonOnTheSelectedTab)
{
    PanesFixture f(PaneTabs(u"shell-1"_s));
    KitPaneView &pane = f.pane(u"p1"_s);
    ASSERT_EQ(pane.tabs().size(), 1);
    KitPaneTab &tab = f.tab(u"p1"_s, u"shell-1"_s);
    EXPECT_EQ(tab.props().title, u"Terminal 1"_s);
    EXPECT_EQ(tab.height(), 26);
    // The selected tab shows its close button without the pointer being over it.
    EXPECT_EQ(tab.closeOpacity(), 1.0);
    EXPECT_EQ(tab.closeButton()->toolTip(), u"Close"_s);
    EXPECT_EQ(tab.closeButton()->accessibleName(), u"Close Terminal 1"_s);
    // The content begins where the bar ends, so the bar is there even for a single tab.
    EXPECT_EQ(pane.contentArea()->y(), KitPaneView::barHeight);
    EXPECT_EQ(pane.newButton()->toolTip(), u"New terminal"_s);
    EXPECT_EQ(pane.splitButton()->toolTip(), u"Open in split"_s);
    EXPECT_EQ(test::frameIn(pane, *pane.newButton()).size(), QSize(24, 24));
    // The buttons sit at the bar's right end, 6 points from it.
    EXPECT_EQ(test::frameIn(pane, *pane.splitButton()).right(), pane.width() - 7);

    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&tab);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->role(), QAccessible::Button);
    // Selection is reported through the accessible state as well as by the colours.
    EXPECT_TRUE(face->state().selected);
}

// The strip of tabs scrolls inside the bar: it draws nothing of its own between the tabs and
// the buttons, so the bar reads as one ground from end to end in either appearance.
TEST(KitPanesTest, TheBarIsOneGroundBesideTheTabsAndBesideTheButtons)
{
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        SCOPED_TRACE(appearance == Appearance::light ? "light" : "dark");
        // Pinned before the fixture is made and for the whole round, so the panes are built and
        // painted in the same appearance.
        const ScopedAppearance pinned(appearance);
        PanesFixture f(PaneTabs(u"shell-1"_s));
        KitPaneView &pane = f.pane(u"p1"_s);
        const QImage image = test::picture(pane);
        const int middle = KitPaneView::barHeight / 2;
        const QRect tab = test::frameIn(pane, f.tab(u"p1"_s, u"shell-1"_s));
        const QRect add = test::frameIn(pane, *pane.newButton());
        const QRect split = test::frameIn(pane, *pane.splitButton());
        // The samples lie 10 points in from either end of the gap, so a gap over 40 keeps them
        // apart and off the tab and the button.
        ASSERT_GT(add.left() - tab.right(), 40) << "the fixture must leave the strip room past its tab";
        // 3 points past the split button falls within the 6 points between it and the bar's end,
        // where the bar's own ground shows.
        const QColor besideButtons = image.pixelColor(split.right() + 3, middle);
        for (const int x : { tab.right() + 10, (tab.right() + add.left()) / 2, add.left() - 10 }) {
            SCOPED_TRACE(x);
            EXPECT_TRUE(test::sameColor(image.pixelColor(x, middle), besideButtons))
                << image.pixelColor(x, middle).name(QColor::HexArgb).toStdString() << " beside the tabs, "
                << besideButtons.name(QColor::HexArgb).toStdString() << " beside the buttons";
        }
    }
}

// Ink marks the selected tab of the focused pane. t4 is selected in p3 from the start, yet it
// stays secondary until p3 has the focus, and t2 turns secondary when p1 loses it although it is
// still p1's selected tab.
TEST(KitPanesTest, ClickingATabInAnotherPaneSelectsItAndMovesTheInkThere)
{
    PanesFixture f(threePaneLayout());
    EXPECT_EQ(f.tab(u"p1"_s, u"t1"_s).textColor(), WorkspaceTheme::ink());
    EXPECT_EQ(f.tab(u"p3"_s, u"t4"_s).textColor(), WorkspaceTheme::secondary());

    // Select t2 in p1 first, then click t4 in p3.
    QTest::mouseClick(&f.tab(u"p1"_s, u"t2"_s), Qt::LeftButton);
    EXPECT_EQ(f.layout.paneOf(u"t2"_s)->selected, u"t2"_s);
    QTest::mouseClick(&f.tab(u"p3"_s, u"t4"_s), Qt::LeftButton);
    EXPECT_EQ(f.layout.focused, u"p3"_s);
    EXPECT_EQ(f.tab(u"p3"_s, u"t4"_s).textColor(), WorkspaceTheme::ink());
    EXPECT_EQ(f.tab(u"p1"_s, u"t2"_s).textColor(), WorkspaceTheme::secondary());
}

// The button inside the content accepts the press, so the press does not travel up to the panes by
// itself. They have to notice it on its way and still let it through.
TEST(KitPanesTest, AClickInsideATabsContentFocusesItsPaneAndStillReachesTheContent)
{
    PanesFixture f(threePaneLayout());
    auto *content = qobject_cast<QLabel *>(f.panes->contentOf(u"t3"_s));
    ASSERT_TRUE(content);
    int pressed = 0;
    auto *inner = new QPushButton(content);
    inner->setGeometry(0, 0, 40, 20);
    // Needed because the content is already visible, and Qt does not show children that are added
    // to it later.
    inner->show();
    QObject::connect(inner, &QPushButton::pressed, [&pressed] { ++pressed; });
    QTest::mouseClick(inner, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(f.layout.focused, u"p2"_s);
    EXPECT_EQ(pressed, 1);
}

TEST(KitPanesTest, TheHiddenCloseButtonOfAnUnselectedTabClosesWithoutSelecting)
{
    PanesFixture f(threePaneLayout());
    KitPaneTab &tab = f.tab(u"p1"_s, u"t2"_s);
    // Hidden by opacity and not by hide(), so the button keeps its room in the tab and can still
    // be clicked.
    EXPECT_EQ(tab.closeOpacity(), 0.0);
    // Still in its place while invisible.
    EXPECT_TRUE(tab.closeButton()->isVisible());
    const PaneTabs before = f.layout;
    QTest::mouseClick(tab.closeButton(), Qt::LeftButton, {}, KitOutsetItem::body(*tab.closeButton()).center());
    // Closing is just reported to the caller. The fixture's callback records the id and leaves the
    // layout as it was, so any change in `layout` would have come from the panes selecting the
    // tab.
    EXPECT_EQ(f.closed, QStringList { u"t2"_s });
    EXPECT_EQ(f.layout.paneOf(u"t1"_s)->selected, u"t1"_s);
    EXPECT_EQ(f.layout, before);

    // The pointer over the tab shows the button.
    QEnterEvent enter(QPointF(5, 5), tab.mapToGlobal(QPointF(5, 5)), tab.mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(&tab, &enter);
    EXPECT_TRUE(tab.hovering());
    EXPECT_EQ(tab.closeOpacity(), 1.0);
}

// p1 has the focus at the start, and the buttons clicked belong to p3 and p2. The callbacks take
// no pane, so a caller finds out where to add or split from the focus, which must be set before
// they run.
TEST(KitPanesTest, NewAndSplitFocusTheirPaneBeforeTheCallerActs)
{
    PanesFixture f(threePaneLayout());
    KitIconButton *add = f.pane(u"p3"_s).newButton();
    KitIconButton *split = f.pane(u"p2"_s).splitButton();
    QTest::mouseClick(add, Qt::LeftButton, {}, KitOutsetItem::body(*add).center());
    QTest::mouseClick(split, Qt::LeftButton, {}, KitOutsetItem::body(*split).center());
    EXPECT_EQ(f.addedIn, QStringList { u"p3"_s });
    EXPECT_EQ(f.splitIn, QStringList { u"p2"_s });
}

// Content widgets are kept, not rebuilt, when the selection changes or a tab moves to another
// pane, so whatever state they hold survives. The pointers taken at the start are compared again
// after each step.
TEST(KitPanesTest, TabContentsShareOneStackAndStayBuiltAcrossSelectionAndMoves)
{
    PanesFixture f(threePaneLayout());
    QWidget *first = f.panes->contentOf(u"t1"_s);
    QWidget *second = f.panes->contentOf(u"t2"_s);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->parentWidget(), second->parentWidget());
    // The contents of one pane are pages of a stacked layout, which shows one of them at a time.
    EXPECT_TRUE(qobject_cast<QStackedLayout *>(first->parentWidget()->layout()));
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(second->isVisible());

    QTest::mouseClick(&f.tab(u"p1"_s, u"t2"_s), Qt::LeftButton);
    EXPECT_EQ(f.panes->contentOf(u"t1"_s), first);
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(second->isVisible());

    // Moved to another pane, the same content goes with it.
    f.panes->setDragging(u"t2"_s);
    EXPECT_TRUE(f.dropAt(u"p3"_s, QPointF(0.5, 0.5)));
    EXPECT_EQ(f.panes->contentOf(u"t2"_s), second);
    // The move gives the same widget a new parent, the content area of p3.
    EXPECT_EQ(second->parentWidget(), f.pane(u"p3"_s).contentArea());
    EXPECT_TRUE(second->isVisible());
    // A drop on the middle adds the tab after those already there, and the visible content above
    // shows that it is selected too.
    EXPECT_EQ(f.layout.paneOf(u"t2"_s)->tabs, (QStringList { u"t4"_s, u"t2"_s }));
}

// Goes from a press to a drag on the tab itself, up to the point where the platform would take
// over.
TEST(KitPanesTest, ATabDragCarriesOnePlainTextItemAndIsSetBeforeItRuns)
{
    PanesFixture f(threePaneLayout());
    KitPaneTab &tab = f.tab(u"p1"_s, u"t2"_s);
    QTest::mousePress(&tab, Qt::LeftButton, {}, QPoint(12, 10));
    // Three times Qt's drag distance, so the move counts as a drag whatever that setting is.
    QTest::mouseMove(&tab, QPoint(12 + 3 * QApplication::startDragDistance(), 10));
    // Ends the test if no drag ran, since the next lines read the first entry.
    ASSERT_EQ(f.runs.size(), 1);
    EXPECT_EQ(f.runs[0].formats, QStringList { u"text/plain"_s });
    // The text is the prefix larkwell-pane-tab: followed by the tab's id, and the layers look at
    // it before they take a drop.
    EXPECT_EQ(f.runs[0].text, u"larkwell-pane-tab:t2"_s);
    // The tab was noted before the drag ran. That order matters because a real drag does not
    // return until it is over, and the drop layers have to be up while it lasts.
    EXPECT_EQ(f.runs[0].dragging, u"t2"_s);
    // The drag took the release: the tab was not selected by it.
    QTest::mouseRelease(&tab, Qt::LeftButton, {}, QPoint(40, 10));
    EXPECT_EQ(f.layout.paneOf(u"t1"_s)->selected, u"t1"_s);
    // Released where no pane saw it: still dragging, every pane with its drop layer.
    EXPECT_EQ(f.panes->dragging(), u"t2"_s);
    for (const QString &id : { u"p1"_s, u"p2"_s, u"p3"_s })
        EXPECT_TRUE(f.pane(id).dropLayer()->isVisible()) << id.toStdString();
}

// 0.9 across is in the right quarter, so p3 is split instead of taking the tab. The new pane gets
// the next number, 4, and the focus, and the drop ends the drag.
TEST(KitPanesTest, ADropOnTheRightQuarterOfAnotherPaneOpensANewFocusedPaneThere)
{
    PanesFixture f(threePaneLayout());
    f.panes->setDragging(u"t2"_s);
    EXPECT_TRUE(f.dropAt(u"p3"_s, QPointF(0.9, 0.5)));
    const std::optional<PaneTabs::Pane> moved = f.layout.paneOf(u"t2"_s);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->id, u"p4"_s);
    EXPECT_EQ(f.layout.focused, u"p4"_s);
    // p3 and the new pane share p3's place half and half, the new one on the right.
    KitSplit *split = qobject_cast<KitSplit *>(f.pane(u"p4"_s).parentWidget());
    ASSERT_TRUE(split);
    EXPECT_TRUE(split->props().horizontal);
    // The old pane comes first in a horizontal split with equal shares, which puts the new one on
    // the right.
    EXPECT_EQ(split->props().fraction, 0.5);
    EXPECT_EQ(split->first(), &f.pane(u"p3"_s));
    // The two panes are compared in the window's coordinates, as their own positions are relative
    // to their parent.
    EXPECT_GT(f.pane(u"p4"_s).mapTo(&f.window, QPoint()).x(), f.pane(u"p3"_s).mapTo(&f.window, QPoint()).x());
    EXPECT_FALSE(f.panes->dragging());
    EXPECT_FALSE(f.panes->target());
    // A pane made by the drop itself must not come up with its drop layer showing.
    EXPECT_FALSE(f.pane(u"p4"_s).dropLayer()->isVisible());
}

// An edge takes the half of the area on its side, the centre takes all of it, and the result is
// drawn in by 4 points. For the right edge of 400 by 300 the half runs from 200 to 400, which
// gives (204, 4, 192, 292).
TEST(KitPanesTest, TheHighlightLiesFourPointsInsideTheHalfOfItsEdge)
{
    const QSizeF size(400, 300);
    const struct
    {
        PanesEdge edge;
        QRectF highlight;
    } rows[] = {
        { PanesEdge::center, QRectF(4, 4, 392, 292) },
        { PanesEdge::left, QRectF(4, 4, 192, 292) },
        { PanesEdge::right, QRectF(204, 4, 192, 292) },
        { PanesEdge::top, QRectF(4, 4, 392, 142) },
        { PanesEdge::bottom, QRectF(4, 154, 392, 142) },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(PaneTabs::edgeText(row.edge).toStdString());
        EXPECT_EQ(KitDropZone::highlight(row.edge, size), row.highlight);
    }

    // Drawn: tinted inside, the content's ground 2 points inside the zone.
    const KitMotion::Pin still(false);
    KitDropZone zone({ .edge = PanesEdge::right });
    zone.resize(400, 300);
    const QImage image = test::picture(zone, WorkspaceTheme::background());
    QColor tint = WorkspaceTheme::accentTint();
    // The zone's fill opacity multiplies the alpha that the tint already has; blended over the
    // background, this gives the colour expected in the middle of the highlight.
    tint.setAlphaF(tint.alphaF() * float(KitDropZone::fillOpacity));
    EXPECT_TRUE(test::sameColor(image.pixelColor(300, 150), test::over(tint, WorkspaceTheme::background()), 3));
    // x = 202 is inside the right half but within the 4-point gap, so nothing is drawn there; 204
    // is the first column of the highlight.
    EXPECT_EQ(image.pixelColor(202, 150), WorkspaceTheme::background());
    EXPECT_EQ(image.pixelColor(100, 150), WorkspaceTheme::background());
    EXPECT_NE(image.pixelColor(204, 150), WorkspaceTheme::background());
}

// The panes hold one target for all their layers, naming a pane and an edge, and a pane shows its
// highlight when the target names it.
TEST(KitPanesTest, TheTargetFollowsThePointerAndShowsInThatPaneOnly)
{
    PanesFixture f(threePaneLayout());
    f.panes->setDragging(u"t1"_s);
    PaneDrop *layer = f.pane(u"p3"_s).dropLayer();
    // A tenth of the way across and half-way down lies in the left quarter.
    layer->dropUpdated(QPointF(layer->width() * 0.1, layer->height() * 0.5));
    ASSERT_TRUE(f.panes->target());
    EXPECT_EQ(*f.panes->target(), (PaneDrop::Target { u"p3"_s, PanesEdge::left }));
    EXPECT_TRUE(f.pane(u"p3"_s).dropZone()->isVisible());
    EXPECT_FALSE(f.pane(u"p1"_s).dropZone()->isVisible());
    // Leaving another pane keeps this target; leaving this one clears it.
    f.pane(u"p1"_s).dropLayer()->dropExited();
    EXPECT_TRUE(f.panes->target());
    // A layer clears the target if it is its own. Without that rule, a late exit from the pane
    // just left would wipe out the target set by the pane just entered.
    layer->dropExited();
    EXPECT_FALSE(f.panes->target());
    EXPECT_FALSE(f.pane(u"p3"_s).dropZone()->isVisible());
}

// The point is turned into shares of the width and the height, and the nearest edge wins if it is
// less than a quarter away; otherwise it is the centre. For (76, 50) in 100 by 100 the right edge
// is 0.24 away. At (10, 10) left and top tie, and left wins. At (180, 20) in 1000 by 100 the
// shares are 0.18 and 0.20, so left wins although the top is nearer in points.
TEST(KitPanesTest, TheEdgeOfAPointDividesByTheSidesAndAPointOrLessByOne)
{
    const struct
    {
        QPointF at;
        QSizeF size;
        PanesEdge edge;
    } rows[] = {
        { QPointF(10, 5), QSizeF(100, 100), PanesEdge::top },
        { QPointF(5, 10), QSizeF(100, 100), PanesEdge::left },
        { QPointF(10, 10), QSizeF(100, 100), PanesEdge::left },
        { QPointF(76, 50), QSizeF(100, 100), PanesEdge::right },
        { QPointF(50, 50), QSizeF(100, 100), PanesEdge::center },
        // Shares of each side, not points: near the left of a wide pane.
        { QPointF(180, 20), QSizeF(1000, 100), PanesEdge::left },
        // A side of a point or less is not divided by: the coordinate is used as it is.
        { QPointF(0.9, 50), QSizeF(1, 100), PanesEdge::right },
        { QPointF(0.1, 50), QSizeF(0.5, 100), PanesEdge::left },
        { QPointF(50, 0), QSizeF(100, 0), PanesEdge::top },
        { QPointF(50, 3), QSizeF(100, 1), PanesEdge::bottom },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.at.x() * 1000 + row.size.width());
        EXPECT_EQ(PaneDrop::edgeFor(row.at, row.size), row.edge);
    }
}

// No tab is being dragged here, as when text is dragged in from another program. Such a drag must
// leave the target, the highlight and the layout alone, also when its events reach a layer
// directly.
TEST(KitPanesTest, ForeignTextIsRefusedWithNoHighlight)
{
    PanesFixture f(threePaneLayout());
    KitPaneView &pane = f.pane(u"p3"_s);
    // No tab dragged: no drop layer, and the content area takes nothing.
    EXPECT_FALSE(pane.dropLayer()->isVisible());
    QMimeData data;
    data.setText(u"hello from elsewhere"_s);
    const QPoint middle = pane.contentArea()->rect().center();
    QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pane.contentArea(), &enter);
    // Refused by the content area itself, so the visible part of the pane offers no drop either.
    EXPECT_FALSE(enter.isAccepted());
    // Even handed straight to a layer, it is refused and changes nothing.
    EXPECT_FALSE(pane.dropLayer()->validateDrop(data));
    QDragEnterEvent direct(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pane.dropLayer(), &direct);
    EXPECT_FALSE(direct.isAccepted());
    QDragMoveEvent move(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pane.dropLayer(), &move);
    EXPECT_FALSE(move.isAccepted());
    EXPECT_FALSE(f.panes->target());
    EXPECT_FALSE(pane.dropZone()->isVisible());
    const PaneTabs before = f.layout;
    // The whole sequence of enter, move and drop over the right quarter, which would split p3 if
    // the text were taken.
    EXPECT_FALSE(f.dropAt(u"p3"_s, QPointF(0.9, 0.5), u"hello"_s));
    EXPECT_EQ(f.layout, before);
}

// The layout can change while a drag is under way, so the tab or the pane may have gone by the
// time of the drop. The drop is then taken and ends the drag, but moves nothing.
TEST(KitPanesTest, ADropNamingAGoneTabOrPaneChangesNothingButClearsTheDrag)
{
    PanesFixture f(threePaneLayout());
    const PaneTabs before = f.layout;
    f.panes->setDragging(u"gone"_s);
    f.panes->setTarget(PaneDrop::Target { u"p3"_s, PanesEdge::right });
    // True although nothing moves: the result says that a drag was in hand, not that the layout
    // changed.
    EXPECT_TRUE(f.dropAt(u"p3"_s, QPointF(0.9, 0.5)));
    EXPECT_EQ(f.layout, before);
    EXPECT_FALSE(f.panes->dragging());
    EXPECT_FALSE(f.panes->target());

    // A layer for a pane the layout no longer holds.
    std::optional<QString> dragging = u"t1"_s;
    std::optional<PaneDrop::Target> target = PaneDrop::Target { u"p9"_s, PanesEdge::center };
    PaneTabs layout = threePaneLayout();
    // A layer on its own, with its state in local variables, because the panes have no layer for
    // p9, which is not in their layout.
    PaneDrop stale({ .pane = u"p9"_s,
        .layout = { .get = [&layout] { return layout; }, .set = [&layout](const PaneTabs &v) { layout = v; } },
        .dragging = { .get = [&dragging] { return dragging; },
            .set = [&dragging](const std::optional<QString> &v) { dragging = v; } },
        .target = { .get = [&target] { return target; },
            .set = [&target](const std::optional<PaneDrop::Target> &v) { target = v; } } });
    stale.resize(200, 100);
    // Called directly, without events, so the dragged tab comes from the `dragging` variable
    // alone. That tab exists, and it is the pane that does not.
    EXPECT_TRUE(stale.performDrop(QPointF(100, 50)));
    EXPECT_EQ(layout, threePaneLayout());
    EXPECT_FALSE(dragging);
    EXPECT_FALSE(target);
    // With nothing held the drop is not taken.
    EXPECT_FALSE(stale.performDrop(QPointF(100, 50)));
}

// The watchdog first looks at the button 400 ms after the drag starts and, while it is held, looks
// again every 150 ms. When it finds the button up, it waits another 150 ms before clearing, which
// leaves time for a drop to arrive first. Released at 600, the drag is seen held at 400 and 550,
// up at 700, and is cleared at 850.
TEST(KitPanesTest, TheWatchdogFirstLooksAt400MsAndNeverClearsBefore550Ms)
{
    const struct
    {
        const char *name;
        std::chrono::milliseconds released;
        std::chrono::milliseconds cleared;
        int looks;
    } rows[] = {
        // Up at the first look: cleared 0.15 s after it.
        { "released at once", 0ms, 550ms, 1 },
        { "released just before the first look", 399ms, 550ms, 1 },
        // Held at 400 and 550, up at 700.
        { "held through two looks", 600ms, 850ms, 3 },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        PanesFixture f(threePaneLayout());
        f.buttonDown = true;
        f.releaseAt = row.released;
        f.panes->setDragging(u"t1"_s);
        f.panes->setTarget(PaneDrop::Target { u"p2"_s, PanesEdge::center });
        f.time.advanceTo(399ms);
        // Nothing asks about the button before the first look is due, even if it is already up.
        EXPECT_EQ(f.buttonLooks, 0);
        f.time.advanceTo(400ms);
        EXPECT_EQ(f.buttonLooks, 1);
        // One millisecond early, the drag and the highlight must still stand, so the time in the
        // table is exact and not just a limit.
        f.time.advanceTo(row.cleared - 1ms);
        EXPECT_EQ(f.panes->dragging(), u"t1"_s);
        EXPECT_TRUE(f.pane(u"p2"_s).dropZone()->isVisible());
        f.time.advanceTo(row.cleared);
        EXPECT_FALSE(f.panes->dragging());
        EXPECT_FALSE(f.panes->target());
        EXPECT_FALSE(f.pane(u"p2"_s).dropZone()->isVisible());
        EXPECT_FALSE(f.pane(u"p2"_s).dropLayer()->isVisible());
        // Clearing does not look at the button again, so the count is the same as at the look that
        // found it up.
        EXPECT_EQ(f.buttonLooks, row.looks);
        EXPECT_FALSE(f.panes->watchdogWatching());
    }
}

// A new drag starts its own wait, and the old one has to be dropped. The second drag begins at 300
// ms, so with the button up it is cleared at 300 + 400 + 150 = 850.
TEST(KitPanesTest, ANewDragIsNotClearedByTheWatchOfTheOneBefore)
{
    PanesFixture f(threePaneLayout());
    f.panes->setDragging(u"t1"_s);
    f.time.advanceTo(300ms);
    f.panes->setDragging(u"t3"_s);
    // The first drag's watch would have cleared at 550 ms.
    f.time.advanceTo(849ms);
    EXPECT_EQ(f.panes->dragging(), u"t3"_s);
    f.time.advanceTo(850ms);
    EXPECT_FALSE(f.panes->dragging());
}

// Hiding ends the drag at once: the clock is not advanced between the call and the checks.
TEST(KitPanesTest, TheWatchdogEndsWhenThePanesLeaveTheScreen)
{
    PanesFixture f(threePaneLayout());
    f.panes->setDragging(u"t1"_s);
    f.panes->hide();
    EXPECT_FALSE(f.panes->dragging());
    EXPECT_FALSE(f.panes->watchdogWatching());
}

// The window is 801 wide so that the two panes share a round 800 beside the divider: 0.85 of it is
// 680 and 0.15 is 120. The fraction is held to these limits in the layout as well as on screen.
TEST(KitPanesTest, ADividerDraggedFarStopsAtTheModelsLimits)
{
    PanesFixture f(threePaneLayout(), QSize(801, 500));
    KitSplit *split = f.panes->split(u"s1"_s);
    ASSERT_TRUE(split);
    QWidget *band = split->grabBand();
    const QPoint start = band->rect().center();
    QTest::mousePress(band, Qt::LeftButton, {}, start);
    // Far beyond the window's right side, so it is the limit that stops the divider and not the
    // pointer.
    QTest::mouseMove(band, start + QPoint(700, 0));
    // Reads the fraction from the layout on each call, not from the split widget, to show that the
    // drag is written back.
    const auto fractionOf = [&f] { return f.layout.root.asSplit()->fraction; };
    EXPECT_DOUBLE_EQ(fractionOf(), 0.85);
    EXPECT_EQ(f.pane(u"p1"_s).width(), 680);
    // The point is relative to the band, which has moved with the divider to about 680; going back
    // 700 from there still passes the lower limit.
    QTest::mouseMove(band, start - QPoint(700, 0));
    EXPECT_DOUBLE_EQ(fractionOf(), 0.15);
    EXPECT_EQ(f.pane(u"p1"_s).width(), 120);
    QTest::mouseRelease(band, Qt::LeftButton, {}, start - QPoint(700, 0));
    // The start kept for the drag is gone after the release, so a later press begins afresh.
    EXPECT_FALSE(split->start());
    // The same split widget carried the whole drag.
    EXPECT_EQ(f.panes->split(u"s1"_s), split);
}

// A crowded bar keeps every tab at its own width (up to the widest a tab may be) and scrolls
// its strip; the buttons stay at the bar's end, the split button included.
TEST(KitPanesTest, ACrowdedBarScrollsItsTabsWhole)
{
    // The narrow case leaves little room beside the buttons, and they must still not be pushed out
    // or hidden.
    for (const int width : { 420, 120 }) {
        SCOPED_TRACE(width);
        PanesFixture f(
            PaneTabs(panesPane(u"p1"_s, { u"shell-1"_s, u"shell-2"_s, u"shell-3"_s }, u"shell-1"_s), u"p1"_s, 4),
            QSize(width, 300));
        // One tab gets a title that reaches the maximum width, so the bar holds both tabs of
        // natural width and a capped one.
        KitPaneTab &longer = f.retitle(u"p1"_s, u"shell-2"_s, kPanesLongTitle);

        KitPaneView &pane = f.pane(u"p1"_s);
        const QList<KitPaneTab *> tabs { &f.tab(u"p1"_s, u"shell-1"_s), &longer, &f.tab(u"p1"_s, u"shell-3"_s) };
        // Adds up the tabs alone, without any gaps between them, so if this sum is too wide the
        // bar is crowded for certain.
        int natural = 0;
        for (const KitPaneTab *tab : tabs)
            natural += tab->sizeHint().width();
        // The room for tabs runs from the first tab's left to the new button, measured in the
        // pane's coordinates.
        const int strip = test::frameIn(pane, *pane.newButton()).left() - test::frameIn(pane, *tabs.first()).left();
        ASSERT_GT(natural, strip) << "the fixture must crowd the bar";
        for (const KitPaneTab *tab : tabs) {
            SCOPED_TRACE(tab->props().title.toStdString());
            // Tabs are not squeezed when room runs out: each keeps the width it asks for.
            EXPECT_EQ(tab->width(), tab->sizeHint().width());
            EXPECT_LE(tab->width(), KitPaneTab::maxWidth);
        }
        EXPECT_EQ(tabs.first()->shownTitle(), tabs.first()->props().title);
        // The long title is held at the limit exactly, which the bound in the loop does not show
        // by itself.
        EXPECT_EQ(longer.width(), KitPaneTab::maxWidth);
        // The last tab lies past the buttons: the strip scrolls to reach it.
        EXPECT_GT(test::frameIn(pane, *tabs.last()).right(), test::frameIn(pane, *pane.newButton()).left());
        EXPECT_TRUE(pane.newButton()->isVisible());
        EXPECT_TRUE(pane.splitButton()->isVisible());
    }
}

// The title is cut in the middle and not at the end, so the number that tells similar titles apart
// stays readable.
TEST(KitPanesTest, ALongTitleIsShortenedInTheMiddleWithinTheWidestTab)
{
    PanesFixture f(PaneTabs(u"shell-1"_s));
    KitPaneTab &tab = f.retitle(u"p1"_s, u"shell-1"_s, kPanesLongTitle);
    // The hint itself stops at the widest tab, so the shortening follows from the cap and not from
    // a narrow window.
    EXPECT_EQ(tab.sizeHint().width(), KitPaneTab::maxWidth);
    const QString shown = tab.shownTitle();
    EXPECT_TRUE(shown.startsWith(u"Terminal"_s));
    EXPECT_TRUE(shown.endsWith(u"tab 42"_s));
    EXPECT_TRUE(shown.contains(u'…'));
}

} // namespace
} // namespace quenby
