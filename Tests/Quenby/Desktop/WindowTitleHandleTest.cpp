#include "Desktop/WindowTitleHandle.h"

#include "Support/RunTask.h"

#include <QApplication>
#include <QTimer>

#include <QCoroTimer>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <QCoroSignal>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// A window whose title row is 40 high with a button at its right end, and a handle whose
// setting and window moves are the test's.
struct TitleWindow
{
    TitleWindow()
    {
        window.resize(600, 400);
        row = new QWidget(&window);
        row->setGeometry(0, 0, 600, 40);
        button = new QPushButton(u"Share"_s, row);
        button->setGeometry(520, 6, 70, 28);
        WindowTitleHandle::Services services;
        services.readSetting = [this]() -> QCoro::Task<TitleBarSetting> {
            ++reads;
            co_return setting;
        };
        services.startMove = [this](QWindow &moved) { moves.append(&moved); };
        handle = new WindowTitleHandle(row, std::move(services));
        window.show();
    }

    void press(Qt::MouseButton button = Qt::LeftButton) const
    {
        QTest::mousePress(handle, button, {}, QPoint(100, 20));
        QTest::mouseRelease(handle, button, {}, QPoint(100, 20));
    }

    void doubleClick() const
    {
        const QPoint at(100, 20);
        QMouseEvent event(QEvent::MouseButtonDblClick, at, handle->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(handle, &event);
    }

    QWidget window;
    QWidget *row = nullptr;
    QPushButton *button = nullptr;
    WindowTitleHandle *handle = nullptr;
    TitleBarSetting setting;
    int reads = 0;
    QList<QWindow *> moves;
};

TEST(WindowTitleHandleTest, FillsTheRowBehindItsControls)
{
    TitleWindow w;
    EXPECT_EQ(w.handle->geometry(), w.row->rect());
    EXPECT_EQ(w.row->childAt(550, 20), w.button);
    EXPECT_EQ(w.row->childAt(100, 20), w.handle);

    w.row->resize(800, 52);
    EXPECT_EQ(w.handle->geometry(), QRect(0, 0, 800, 52));
}

TEST(WindowTitleHandleTest, APressHandsTheWindowToTheWindowManager)
{
    TitleWindow w;
    w.press();
    ASSERT_EQ(w.moves.size(), 1);
    EXPECT_EQ(w.moves.first(), w.window.windowHandle());
    EXPECT_EQ(w.reads, 0);

    w.press(Qt::RightButton);
    EXPECT_EQ(w.moves.size(), 1);
}

TEST(WindowTitleHandleTest, ADoubleClickZoomsMinimisesOrDoesNothingAsTheDesktopSays)
{
    TitleWindow w;
    w.setting = { TitleBarSetting::Desktop::gnome, std::nullopt };
    w.doubleClick();
    EXPECT_TRUE(w.window.isMaximized());
    EXPECT_TRUE(w.moves.isEmpty()); // the second press of a double click is no move
    w.doubleClick();
    EXPECT_FALSE(w.window.isMaximized());

    w.setting = { TitleBarSetting::Desktop::gnome, u"none"_s };
    w.doubleClick();
    EXPECT_FALSE(w.window.isMaximized());
    EXPECT_FALSE(w.window.isMinimized());

    w.setting = { TitleBarSetting::Desktop::kde, u"Minimize"_s };
    w.doubleClick();
    EXPECT_TRUE(w.window.isMinimized());

    // The setting is read afresh on each double click.
    EXPECT_EQ(w.reads, 4);
}

TEST(WindowTitleHandleTest, ASettingThatArrivesAfterTheHandleIsGoneChangesNothing)
{
    QWidget window;
    window.resize(600, 400);
    // The setting answers only when the test lets the timer fire.
    QTimer gate;
    gate.setSingleShot(true);
    gate.start(std::chrono::hours(1));
    bool answered = false;
    WindowTitleHandle::Services services;
    // The coroutine takes what it needs as arguments: the lambda that starts it dies with
    // the handle, before the answer comes.
    const auto answerLater = [](QTimer *timer, bool *done) -> QCoro::Task<TitleBarSetting> {
        co_await *timer;
        *done = true;
        co_return TitleBarSetting {};
    };
    services.readSetting = [&gate, &answered, answerLater] { return answerLater(&gate, &answered); };
    services.startMove = [](QWindow &) {};
    auto *handle = new WindowTitleHandle(&window, std::move(services));
    window.show();

    QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(10, 10), handle->mapToGlobal(QPointF(10, 10)),
        Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(handle, &event);
    delete handle;
    gate.start(0); // the answer comes now
    ASSERT_TRUE(test::spinFor([&answered] { return answered; }));
    QCoreApplication::processEvents();

    EXPECT_FALSE(window.isMaximized());
}

} // namespace
} // namespace quenby
