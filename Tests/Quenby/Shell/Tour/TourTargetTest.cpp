#include "Shell/Tour/TourTarget.h"

#include "Shell/Tour/TourFrames.h"

#include <QApplication>
#include <QBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace quenby::test {
namespace {

void turn()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// A window of its own, never on screen.
struct TargetWindow
{
    TargetWindow()
    {
        root = std::make_unique<QWidget>();
        root->setAttribute(Qt::WA_DontShowOnScreen);
        root->resize(800, 600);
    }

    QWidget *child(QWidget *parent, QRect geometry)
    {
        auto *made = new QWidget(parent);
        made->setGeometry(geometry);
        return made;
    }

    std::unique_ptr<QWidget> root;
};

TEST(TourTargetTest, NoTargetMarksNothingAndAWindowWithoutMarksHasNoFrames)
{
    TargetWindow window;
    QWidget *plain = window.child(window.root.get(), QRect(10, 10, 50, 20));
    tourTarget(plain, std::nullopt);
    EXPECT_TRUE(TourTargets::frames(*window.root).isEmpty());
}

TEST(TourTargetTest, OfTwoWidgetsWithOneTargetTheLaterInTreeOrderWins)
{
    TargetWindow window;
    QWidget *page = window.child(window.root.get(), QRect(0, 0, 800, 600));
    QWidget *first = window.child(page, QRect(10, 10, 50, 20));
    QWidget *second = window.child(page, QRect(10, 100, 50, 20));
    QWidget *nested = window.child(first, QRect(5, 5, 10, 10));
    // Marked against tree order: the mark's order does not decide.
    tourTarget(second, TourTarget::corner);
    tourTarget(first, TourTarget::corner);
    EXPECT_EQ(TourTargets::frames(*window.root).value(TourTarget::corner), QRect(10, 100, 50, 20));
    // A widget inside an earlier sibling still comes before the later sibling...
    tourTarget(nested, TourTarget::boards);
    tourTarget(second, TourTarget::boards);
    EXPECT_EQ(TourTargets::frames(*window.root).value(TourTarget::boards), QRect(10, 100, 50, 20));
    // ...and after its own ancestor.
    tourTarget(nested, TourTarget::boardRows);
    tourTarget(first, TourTarget::boardRows);
    EXPECT_EQ(TourTargets::frames(*window.root).value(TourTarget::boardRows), QRect(15, 15, 10, 10));
    // Once the later one is hidden, the earlier one shows.
    second->hide();
    EXPECT_EQ(TourTargets::frames(*window.root).value(TourTarget::corner), QRect(10, 10, 50, 20));
    // Both marks stay known.
    EXPECT_EQ(TourTargets::widgets(TourTarget::corner).size(), 2);
}

TEST(TourTargetTest, AHiddenPageACollapsedSidebarOrAnotherWindowGiveNoEntry)
{
    TargetWindow window;
    QWidget *sidebar = window.child(window.root.get(), QRect(0, 0, 232, 600));
    QWidget *row = window.child(sidebar, QRect(8, 60, 216, 34));
    QWidget *page = window.child(window.root.get(), QRect(232, 0, 568, 600));
    QWidget *panel = window.child(page, QRect(300, 0, 268, 600));
    tourTarget(row, TourTarget::agentsRow);
    tourTarget(panel, TourTarget::agentPanel);
    TargetWindow other;
    tourTarget(window.child(other.root.get(), QRect(0, 0, 10, 10)), TourTarget::corner);

    TourTargets::Frames frames = TourTargets::frames(*window.root);
    EXPECT_EQ(frames.value(TourTarget::agentsRow), QRect(8, 60, 216, 34));
    EXPECT_EQ(frames.value(TourTarget::agentPanel), QRect(532, 0, 268, 600));
    EXPECT_FALSE(frames.contains(TourTarget::corner));

    page->hide();
    sidebar->hide();
    frames = TourTargets::frames(*window.root);
    EXPECT_FALSE(frames.contains(TourTarget::agentPanel));
    EXPECT_FALSE(frames.contains(TourTarget::agentsRow));

    // Folded to no width or height, the sidebar shows none of its rows, hidden or not.
    sidebar->show();
    for (const QSize folded : { QSize(232, 0), QSize(0, 600) }) {
        sidebar->resize(folded);
        EXPECT_FALSE(TourTargets::frames(*window.root).contains(TourTarget::agentsRow)) << folded.width();
    }
    sidebar->resize(232, 600);
    EXPECT_EQ(TourTargets::frames(*window.root).value(TourTarget::agentsRow), QRect(8, 60, 216, 34));

    // A destroyed widget is forgotten.
    delete row;
    EXPECT_FALSE(TourTargets::frames(*window.root).contains(TourTarget::agentsRow));
}

TEST(TourTargetTest, TheFramesFollowMovesShowsHidesAndScrolling)
{
    TargetWindow window;
    auto *scroll = new QScrollArea(window.root.get());
    scroll->setGeometry(0, 0, 300, 200);
    auto *content = new QWidget;
    content->resize(280, 1000);
    QWidget *row = window.child(content, QRect(0, 400, 280, 30));
    scroll->setWidget(content);
    tourTarget(row, TourTarget::profilesRow);
    window.root->show();
    TourFrames frames(*window.root);
    QSignalSpy changed(&frames, &TourFrames::changed);
    const QRect before = frames.frames().value(TourTarget::profilesRow);
    ASSERT_FALSE(before.isNull());

    scroll->verticalScrollBar()->setValue(150);
    turn();
    EXPECT_EQ(frames.frames().value(TourTarget::profilesRow), before.translated(0, -150));
    EXPECT_EQ(changed.count(), 1);

    // An ancestor's move carries the frame; hiding it takes the entry away.
    scroll->move(40, 20);
    turn();
    EXPECT_EQ(frames.frames().value(TourTarget::profilesRow), before.translated(40, -130));
    scroll->hide();
    turn();
    EXPECT_FALSE(frames.frames().contains(TourTarget::profilesRow));
    scroll->show();
    turn();
    EXPECT_TRUE(frames.frames().contains(TourTarget::profilesRow));

    // A mark made later, on a page made later, is found too.
    auto *late = new QWidget;
    late->resize(20, 20);
    tourTarget(late, TourTarget::newAgent);
    late->setParent(window.root.get());
    late->move(700, 10);
    late->show();
    turn();
    EXPECT_EQ(frames.frames().value(TourTarget::newAgent), QRect(700, 10, 20, 20));
}

// Every target marked, in a sidebar column and a page of nested layouts, as the window has
// them; a 60-step resize of the window, one step per turn of the event loop.
TEST(TourTargetTest, AResizedWindowComputesTheMapOncePerTurn)
{
    TargetWindow window;
    auto *row = new QHBoxLayout(window.root.get());
    auto *sidebar = new QWidget;
    sidebar->setFixedWidth(232);
    auto *sideColumn = new QVBoxLayout(sidebar);
    auto *page = new QWidget;
    auto *pageColumn = new QVBoxLayout(page);
    row->addWidget(sidebar);
    row->addWidget(page, 1);
    const QList<TourTarget> &all = TourTargets::all();
    for (qsizetype i = 0; i < all.size(); ++i) {
        auto *holder = new QWidget;
        auto *inner = new QVBoxLayout(holder);
        auto *marked = new QWidget;
        marked->setMinimumHeight(20);
        inner->addWidget(marked);
        (i % 2 == 0 ? sideColumn : pageColumn)->addWidget(holder);
        tourTarget(marked, all[i]);
    }
    window.root->show();
    turn();
    TourFrames frames(*window.root);
    ASSERT_EQ(frames.frames().size(), all.size());
    const int start = frames.recomputations();

    // Sixty sizes within one turn: one recomputation after it.
    for (int step = 1; step <= 60; ++step)
        window.root->resize(800 + step * 4, 600 + step * 2);
    EXPECT_TRUE(frames.pending());
    turn();
    EXPECT_EQ(frames.recomputations(), start + 1);

    // One size per turn: one recomputation per turn, each with the frames of that size.
    const int before = frames.recomputations();
    for (int step = 1; step <= 60; ++step) {
        window.root->resize(1040 - step * 4, 720 - step * 2);
        turn();
        ASSERT_FALSE(frames.pending());
        ASSERT_EQ(frames.frames(), TourTargets::frames(*window.root)) << step;
    }
    EXPECT_EQ(frames.recomputations(), before + 60);
    std::printf("[ figure ] 60-step resize, %d targets: %d recomputations (one per turn)\n", int(all.size()),
        frames.recomputations() - before);
}

} // namespace
} // namespace quenby::test
