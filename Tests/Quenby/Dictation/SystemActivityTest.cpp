// The desktop's notices as the dictation owner hears them: logind's sleep signal on a private
// bus where the test owns logind's name, and the active window on a private X server (Xvfb)
// where the test plays the window manager from a second connection.
#include "Dictation/SystemActivity.h"

#include "Support/FakeAppActivity.h"
#include "Support/PrivateBus.h"
#include "Support/RunTask.h"
#include "Support/XvfbProgram.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QSignalSpy>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(SystemActivityTest, WithoutBusServerOrApplicationNothingIsFollowed)
{
    {
        SystemActivity quiet(SystemActivity::none());
        EXPECT_FALSE(quiet.followsBus());
        EXPECT_FALSE(quiet.followsDisplay());
        EXPECT_EQ(quiet.frontWindow(), std::nullopt);
    }
    // Nowhere to connect to: the sources stay silent and nothing fails.
    SystemActivity::Sources unreachable = SystemActivity::none();
    unreachable.bus = u"unix:path=/nonexistent/larkwell-no-bus"_s;
    unreachable.display = QByteArrayLiteral(":65000");
    SystemActivity nowhere(unreachable);
    EXPECT_FALSE(nowhere.followsBus());
    EXPECT_FALSE(nowhere.followsDisplay());
}

TEST(SystemActivityTest, ThisApplicationComingToTheFrontIsPassedOn)
{
    test::FakeAppActivity application;
    SystemActivity::Sources sources = SystemActivity::none();
    sources.application = true;
    sources.activity = &application;
    SystemActivity activity(sources);
    QSignalSpy active(&activity, &SystemActivity::becameActive);
    application.setActive(true);
    application.setActive(true);
    application.setActive(false);
    application.setActive(true);
    EXPECT_EQ(active.count(), 2) << "once for each coming to the front";
}

// A bus of the test's own (dbus-daemon), where one connection owns logind's name and another
// is any other client of the bus.
class SystemActivitySleepBus : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!test::PrivateBus::available())
            GTEST_SKIP() << "dbus-daemon is not installed";
        ASSERT_TRUE(bus.start()) << bus.errors().toStdString();
        const QString &address = bus.address();
        ASSERT_TRUE(QDBusConnection::connectToBus(address, logindName).isConnected());
        ASSERT_TRUE(QDBusConnection::connectToBus(address, strangerName).isConnected());
        ASSERT_TRUE(QDBusConnection(logindName).registerService(u"org.freedesktop.login1"_s));
    }

    void TearDown() override
    {
        QDBusConnection::disconnectFromBus(logindName);
        QDBusConnection::disconnectFromBus(strangerName);
    }

    // PrepareForSleep(`sleeping`) from the connection `name`; the bus has routed it once this
    // returns, because a call on the same connection comes back after it.
    static void prepareForSleep(const QString &name, bool sleeping)
    {
        QDBusConnection connection(name);
        QDBusMessage signal = QDBusMessage::createSignal(
            u"/org/freedesktop/login1"_s, u"org.freedesktop.login1.Manager"_s, u"PrepareForSleep"_s);
        signal << sleeping;
        ASSERT_TRUE(connection.send(signal));
        ASSERT_TRUE(connection.interface()->isServiceRegistered(u"org.freedesktop.login1"_s).value());
    }

    const QString logindName = u"larkwell-test-logind-owner"_s;
    const QString strangerName = u"larkwell-test-bus-stranger"_s;
    test::PrivateBus bus;
};

TEST_F(SystemActivitySleepBus, LogindsSignalSaysSleepAndWakeAndNoOtherClientsDoes)
{
    SystemActivity::Sources sources = SystemActivity::none();
    sources.bus = bus.address();
    SystemActivity activity(sources);
    ASSERT_TRUE(activity.followsBus());
    QSignalSpy sleeps(&activity, &SystemActivity::willSleep);
    QSignalSpy wakes(&activity, &SystemActivity::didWake);

    // Any client may send a signal of that name; only logind's counts.
    ASSERT_NO_FATAL_FAILURE(prepareForSleep(strangerName, true));
    ASSERT_NO_FATAL_FAILURE(prepareForSleep(logindName, false));
    ASSERT_TRUE(test::spinFor([&] { return wakes.count() == 1; }));
    EXPECT_EQ(sleeps.count(), 0) << "the stranger's signal came first and was not taken";

    ASSERT_NO_FATAL_FAILURE(prepareForSleep(logindName, true));
    ASSERT_TRUE(test::spinFor([&] { return sleeps.count() == 1; }));
    ASSERT_NO_FATAL_FAILURE(prepareForSleep(logindName, false));
    ASSERT_TRUE(test::spinFor([&] { return wakes.count() == 2; }));
    EXPECT_EQ(sleeps.count(), 1);
}

xcb_atom_t activityTestAtom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

TEST(SystemActivityTest, AnotherApplicationsWindowInFrontIsAnActivation)
{
    if (!test::XvfbProgram::available())
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps lists it)";
    test::XvfbProgram x;
    ASSERT_NO_FATAL_FAILURE(x.startServer());
    // The window manager's connection.
    xcb_connection_t *manager = xcb_connect(x.display().toUtf8().constData(), nullptr);
    ASSERT_EQ(xcb_connection_has_error(manager), 0);
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(manager)).data;
    const xcb_atom_t activeAtom = activityTestAtom(manager, "_NET_ACTIVE_WINDOW");
    const xcb_atom_t pidAtom = activityTestAtom(manager, "_NET_WM_PID");
    const quint32 ownPid = quint32(QCoreApplication::applicationPid());
    // A window that names `pid` as its process; none names nothing, and the server then knows
    // this test's connection made it.
    const auto window = [&](std::optional<quint32> pid) {
        const xcb_window_t id = xcb_generate_id(manager);
        xcb_create_window(manager, XCB_COPY_FROM_PARENT, id, screen->root, 0, 0, 10, 10, 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        if (pid)
            xcb_change_property(manager, XCB_PROP_MODE_REPLACE, id, pidAtom, XCB_ATOM_CARDINAL, 32, 1, &*pid);
        return id;
    };
    const auto activate = [&](xcb_window_t id) {
        xcb_change_property(manager, XCB_PROP_MODE_REPLACE, screen->root, activeAtom, XCB_ATOM_WINDOW, 32, 1, &id);
        xcb_flush(manager);
    };
    const xcb_window_t before = window(7777);
    const xcb_window_t editor = window(4242);
    const xcb_window_t editorToo = window(4242);
    const xcb_window_t ours = window(ownPid);
    const xcb_window_t unnamed = window(std::nullopt);
    const xcb_window_t browser = window(5151);
    activate(before);

    SystemActivity::Sources sources = SystemActivity::none();
    sources.display = x.display().toUtf8();
    SystemActivity activity(sources);
    ASSERT_TRUE(activity.followsDisplay());
    QSignalSpy others(&activity, &SystemActivity::otherActivated);

    struct Step
    {
        const char *what;
        // Windows named active one after the other; the last one is waited for.
        QList<xcb_window_t> windows;
        int activations;
    };
    const Step steps[] = {
        { "another application (the one in front at the start does not count)", { editor }, 1 },
        { "a second window of the same application", { editorToo }, 1 },
        { "nothing in front, then that application again", { XCB_WINDOW_NONE, editor }, 1 },
        { "this application's window", { ours }, 1 },
        { "back to the other application", { editor }, 2 },
        { "a window naming no process, made by this process", { unnamed }, 2 },
        { "a third application", { browser }, 3 },
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        for (const xcb_window_t id : step.windows)
            activate(id);
        // The notices arrive in order, so once the last window was looked at all were.
        ASSERT_TRUE(test::spinFor([&] { return activity.frontWindow() == step.windows.last(); }));
        EXPECT_EQ(others.count(), step.activations);
    }
    xcb_disconnect(manager);
}

} // namespace
} // namespace quenby
