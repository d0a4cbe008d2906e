/*
 * Posts desktop notifications through DBusNotifier over a private D-Bus session bus and checks
 * what the service on the other end receives. Most tests use an in-process NotificationService,
 * which records calls and hands out predictable ids; two use python-dbusmock's daemon in a
 * separate process. The notifier works on the bus's client connection and the in-process service
 * on a second one, so calls really cross the bus. That service runs on the test's own thread and
 * therefore answers only while the event loop turns, which is why posts go through runTask and
 * later effects are awaited with spinFor. Tests are skipped when dbus-daemon or, where needed,
 * python3-dbusmock is absent.
 */
#include "Desktop/DBusNotifier.h"

#include "AppNotifications.h"
#include "Shell/Models/ApprovalNotifications.h"
#include "Shell/Models/PlatformModel.h"

#include "Quenby/Shell/PlatformModelFixture.h"
#include "Support/PrivateBus.h"
#include "Support/RunTask.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QTimer>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace quenby::test;

namespace quenby {
namespace {

// One Notify as the notification service received it.
struct NotifyCall
{
    QString app;
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
};

// The desktop's notification service as a real D-Bus object of the test's own: it shows
// nothing, hands out ids from 7 on, and keeps every call.
class NotificationService final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // A test that wants markup handling appends "body-markup" here before the notifier under test
    // makes its first post, because the answer is asked for once per notifier.
    QStringList capabilities { u"body"_s };
    QList<NotifyCall> notified;
    QList<uint> closed;

public Q_SLOTS:
    QStringList GetCapabilities() { return capabilities; }
    // Qt matches an incoming call to a slot by its argument types, so the parameters have to keep
    // the D-Bus signature susssasa{sv}i, including the three that are ignored.
    uint Notify(const QString &app, uint replaces, const QString &icon, const QString &summary, const QString &body,
        const QStringList &actions, const QVariantMap &hints, int timeout)
    {
        Q_UNUSED(replaces);
        Q_UNUSED(icon);
        Q_UNUSED(timeout);
        notified.append({ app, summary, body, actions, hints });
        // The call is already appended at this point, so the first one returns 6 + 1 = 7 and the
        // second 8. Tests that check closed ids rely on these numbers.
        return uint(6 + notified.size());
    }
    void CloseNotification(uint id) { closed.append(id); }
};

// A session bus of the test's own (dbus-daemon), with a client connection for the notifier
// and, when asked, the notification service on a connection of its own.
class TestSessionBus
{
public:
    TestSessionBus() = default;
    TestSessionBus(const TestSessionBus &) = delete;
    TestSessionBus &operator=(const TestSessionBus &) = delete;

    ~TestSessionBus()
    {
        stopService();
        // Qt keeps connections by name for the whole process. Without this, the next test's
        // connectToBus would get the old connection back, tied to a daemon of an earlier test,
        // instead of a new one.
        QDBusConnection::disconnectFromBus(clientName);
    }

    // False when there is no dbus-daemon to start.
    [[nodiscard]] bool start()
    {
        if (!test::PrivateBus::available())
            return false;
        // A daemon that is installed but does not start counts as a test failure, not as a reason
        // to skip: the expectation records it and true is still returned.
        EXPECT_TRUE(m_bus.start()) << m_bus.errors().toStdString();
        EXPECT_TRUE(QDBusConnection::connectToBus(address(), clientName).isConnected());
        return true;
    }

    NotificationService &serve()
    {
        // Serving again replaces the earlier service, so a reference returned by a previous call
        // is dangling after this.
        stopService();
        QDBusConnection server = QDBusConnection::connectToBus(address(), serviceName);
        EXPECT_TRUE(server.isConnected());
        m_service = std::make_unique<NotificationService>();
        // The object is exported before the name is claimed, so a client that sees the name owned
        // also finds the object behind it.
        EXPECT_TRUE(server.registerObject(
            u"/org/freedesktop/Notifications"_s, m_service.get(), QDBusConnection::ExportAllSlots));
        EXPECT_TRUE(server.registerService(u"org.freedesktop.Notifications"_s));
        return *m_service;
    }

    void stopService()
    {
        if (!m_service)
            return;
        // The connection is dropped before the object is destroyed, so no call from the bus is
        // delivered to a service that is gone.
        QDBusConnection::disconnectFromBus(serviceName);
        m_service.reset();
    }

    [[nodiscard]] std::unique_ptr<DBusNotifier> notifier() const
    {
        // The notifier looks its connection up by name, so start() must have opened it first. The
        // other two arguments come back in the tests as the application name and the desktop-entry
        // hint.
        return std::make_unique<DBusNotifier>(clientName, u"Larkwell"_s, u"larkwell"_s);
    }

    const QString clientName = u"larkwell-test-notifier"_s;
    const QString serviceName = u"larkwell-test-notifications"_s;
    [[nodiscard]] const QString &address() const { return m_bus.address(); }

private:
    test::PrivateBus m_bus;
    std::unique_ptr<NotificationService> m_service;
};

// Title and agent are fixed, so notifications made here differ only in identifier and body. The
// identifier is what withdraw() later takes; the service's numeric id is never seen by the caller.
Notifier::Notification note(const QString &identifier, const QString &body = u"Run the tests?"_s)
{
    return { identifier, u"Builder needs your OK"_s, body, { { u"agent"_s, u"agt-000000000001"_s } } };
}

class DBusNotifierTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so the tests can take a running bus
        // for granted.
        if (!bus.start())
            GTEST_SKIP() << "dbus-daemon is not installed";
    }

    // Debian's python3-dbusmock sits with the system interpreter, which a python3 earlier on PATH
    // (a version manager's) does not see.
    static QString dbusmockPython()
    {
        return QFileInfo::exists(u"/usr/bin/python3"_s) ? u"/usr/bin/python3"_s : u"python3"_s;
    }

    static bool dbusmockInstalled()
    {
        QProcess probe;
        probe.start(dbusmockPython(), { u"-c"_s, u"import dbusmock"_s });
        // A missing interpreter makes waitForFinished return false, and the exit code means
        // something only after a normal exit, so all three checks are needed before the import
        // counts as successful.
        return probe.waitForFinished(quenby::test::untilDoneMs) && probe.exitStatus() == QProcess::NormalExit
            && probe.exitCode() == 0;
    }

    // Starts python-dbusmock's notification daemon on this test's bus and waits until it owns the
    // service's name.
    void startDbusmockDaemon()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The daemon connects to whatever session bus its environment names; this points it at the
        // test's bus instead of the desktop's real one.
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, bus.address());
        mock.setProcessEnvironment(environment);
        mock.start(dbusmockPython(), { u"-m"_s, u"dbusmock"_s, u"--template"_s, u"notification_daemon"_s });
        // A fatal assertion leaves only this function, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_TRUE(mock.waitForStarted(quenby::test::untilDoneMs));
        QDBusConnection client(bus.clientName);
        // The checks ask the bus directly: the tick wakes the event loop to ask again.
        tick.start(20);
        ASSERT_TRUE(test::spinFor(
            [&client] { return client.interface()->isServiceRegistered(u"org.freedesktop.Notifications"_s).value(); }));
    }

    TestSessionBus bus;
    // Declared after the bus and so destroyed before it: if an assertion ends a test early,
    // QProcess's destructor still kills the daemon while its bus exists.
    QProcess mock;
    // A member rather than a local, so it goes on ticking after startDbusmockDaemon returns, for
    // later waits that also poll the bus, such as the one on the mock's recorded calls.
    QTimer tick;
};

TEST_F(DBusNotifierTest, APostShowsTheTitleAndTheBodyForTheApplicationsEntry)
{
    NotificationService &service = bus.serve();
    const std::unique_ptr<DBusNotifier> notifying = bus.notifier();
    EXPECT_TRUE(test::runTask(notifying->post(note(u"approval-apv-1"_s))));
    ASSERT_EQ(service.notified.size(), 1);
    EXPECT_EQ(service.notified.at(0).app, u"Larkwell"_s);
    EXPECT_EQ(service.notified.at(0).summary, u"Builder needs your OK"_s);
    EXPECT_EQ(service.notified.at(0).body, u"Run the tests?"_s);
    EXPECT_EQ(service.notified.at(0).hints.value(u"desktop-entry"_s), QVariant(u"larkwell"_s));
    // The default action makes a click on the notification reach us.
    EXPECT_EQ(service.notified.at(0).actions, (QStringList { u"default"_s, u"Open"_s }));
}

TEST_F(DBusNotifierTest, ABodyStaysPlainTextWhenTheServiceReadsMarkup)
{
    const QString body = u"Open <a href=\"https://example.com\">this</a> & <b>run</b>?"_s;
    NotificationService &service = bus.serve();
    // Plain text has to come first, since the capability added for the second pass is not removed
    // again.
    for (const bool markup : { false, true }) {
        SCOPED_TRACE(markup);
        if (markup)
            service.capabilities.append(u"body-markup"_s);
        // Each notifier asks for the service's capabilities once.
        const std::unique_ptr<DBusNotifier> notifying = bus.notifier();
        EXPECT_TRUE(test::runTask(notifying->post(note(u"approval-apv-1"_s, body))));
        ASSERT_FALSE(service.notified.isEmpty());
        EXPECT_EQ(service.notified.last().body, markup ? body.toHtmlEscaped() : body);
    }
}

TEST_F(DBusNotifierTest, TheDesktopIsGivenOneMarkedLineOfBoundedLengthForEachText)
{
    NotificationService &service = bus.serve();
    service.capabilities.append(u"body-markup"_s);
    const std::unique_ptr<DBusNotifier> notifying = bus.notifier();
    // The 400 trailing letters push the body well over the length limit, while the invisible
    // characters and the line break sit at the front, where the cut cannot hide them.
    Notifier::Notification made = note(u"approval-apv-1"_s, u"echo hello\uFE00\u2800\n<b>rm</b>"_s + QString(400, u'x'));
    made.title = u"Builder\u202E\nRunner stopped"_s;
    EXPECT_TRUE(test::runTask(notifying->post(made)));
    ASSERT_EQ(service.notified.size(), 1);
    // The service reads markup here, yet the summary is expected with its angle brackets as they
    // are: only the body is escaped.
    EXPECT_EQ(service.notified.at(0).summary, u"Builder<U+202E> Runner stopped"_s);
    // Marked and cut first, then escaped for a service that reads markup.
    const QString shown = u"echo hello<U+FE00><U+2800> <b>rm</b>"_s;
    // The marked text is 36 characters long, so 163 letters fill it up to 199 and the ellipsis
    // makes 200. Escaping afterwards lengthens the string beyond that, so the limit applies to
    // what the user reads, not to what is sent.
    EXPECT_EQ(service.notified.at(0).body, QString(shown + QString(199 - shown.size(), u'x') + u'…').toHtmlEscaped());
}

TEST_F(DBusNotifierTest, TakingANotificationBackClosesTheIdTheServiceGave)
{
    NotificationService &service = bus.serve();
    const std::unique_ptr<DBusNotifier> notifying = bus.notifier();
    ASSERT_TRUE(test::runTask(notifying->post(note(u"approval-apv-1"_s))));
    ASSERT_TRUE(test::runTask(notifying->post(note(u"approval-apv-2"_s))));
    // The two posts got ids 7 and 8. The unknown identifier in the same list must neither produce
    // a close of its own nor prevent the close of 8.
    notifying->withdraw({ u"approval-apv-2"_s, u"approval-unknown"_s });
    ASSERT_TRUE(test::spinFor([&service] { return !service.closed.isEmpty(); }));
    EXPECT_EQ(service.closed, QList<uint> { 8 });
    // Taken back once: a second withdrawal closes nothing more.
    notifying->withdraw({ u"approval-apv-2"_s });
    // This post also serves as a barrier: messages from one connection arrive in order, so a
    // CloseNotification sent by the second withdrawal would have been recorded before this answer
    // came back.
    ASSERT_TRUE(test::runTask(notifying->post(note(u"approval-apv-3"_s))));
    EXPECT_EQ(service.closed, QList<uint> { 8 });
}

TEST_F(DBusNotifierTest, ANotificationTakenBackBeforeItsIdCameIsClosedWhenItComes)
{
    NotificationService &service = bus.serve();
    const std::unique_ptr<DBusNotifier> notifying = bus.notifier();
    QCoro::Task<bool> posting = notifying->post(note(u"approval-apv-1"_s));
    // The event loop has not turned since post() was called, so the service cannot have answered
    // and there is no id to close yet. The notifier has to remember the withdrawal until the id
    // arrives.
    notifying->withdraw({ u"approval-apv-1"_s });
    // The post still reports success, because the service did accept it; the close of id 7
    // follows.
    EXPECT_TRUE(test::runTask(std::move(posting)));
    ASSERT_TRUE(test::spinFor([&service] { return !service.closed.isEmpty(); }));
    EXPECT_EQ(service.closed, QList<uint> { 7 });
}

TEST_F(DBusNotifierTest, WithoutANotificationServiceNothingIsShown)
{
    const std::unique_ptr<DBusNotifier> notifying = bus.notifier();
    EXPECT_FALSE(test::runTask(notifying->post(note(u"approval-apv-1"_s))));
    // No id was ever given for this identifier, so the withdrawal has nothing to close and just
    // has to return.
    notifying->withdraw({ u"approval-apv-1"_s });

    // No connection was opened under this name, which covers a missing bus, as opposed to a bus
    // without the service above.
    DBusNotifier unconnected(u"larkwell-test-no-such-connection"_s, u"Larkwell"_s, u"larkwell"_s);
    EXPECT_FALSE(test::runTask(unconnected.post(note(u"approval-apv-1"_s))));
}

// The platform model announcing approvals through the notifier to a real service.
class DBusApprovalsTest : public test::PlatformModelFixture
{
protected:
    void SetUp() override
    {
        if (!bus.start())
            GTEST_SKIP() << "dbus-daemon is not installed";
    }

    TestSessionBus bus;
};

TEST_F(DBusApprovalsTest, AnApprovalIsShownOnceAndClosedOnceAnswered)
{
    NotificationService &service = bus.serve();
    std::shared_ptr<DBusNotifier> shown = bus.notifier();
    addWaitingAgent(1, u"Builder"_s, u"apv-1"_s);
    PlatformModel::Services made = services();
    made.notifier = shown;
    make(std::move(made));
    runTask(model->probe());
    ASSERT_TRUE(spinFor([&service] { return service.notified.size() == 1; }));
    EXPECT_EQ(service.notified.at(0).summary, u"Builder needs your OK"_s);

    // The approval is still waiting after this further step of 30 seconds, and seeing it again
    // must not announce it again.
    ASSERT_TRUE(advance(30s, [this] { return fake.requestCount() >= 1 && sleeps.sleeping() == 1; }));
    EXPECT_EQ(service.notified.size(), 1);

    // Putting the agent back as running, with no approval pending, stands for the approval having
    // been answered. The model then withdraws its notification, the first one posted, hence id 7.
    agents.putAgent(QJsonObject { { u"id"_s, agentID(1) }, { u"state"_s, u"running"_s }, { u"name"_s, u"Builder"_s } });
    ASSERT_TRUE(advance(30s, [&service] { return !service.closed.isEmpty(); }));
    EXPECT_EQ(service.closed, QList<uint> { 7 });
}

// The same against python-dbusmock's notification daemon, when it is installed.
TEST_F(DBusNotifierTest, DbusmockNotificationDaemonShowsAndClosesThem)
{
    if (!dbusmockInstalled())
        GTEST_SKIP() << "python3-dbusmock is not installed";
    ASSERT_NO_FATAL_FAILURE(startDbusmockDaemon());
    QDBusConnection client(bus.clientName);

    const std::unique_ptr<DBusNotifier> notifying = bus.notifier();
    EXPECT_TRUE(test::runTask(notifying->post(note(u"approval-apv-1"_s))));
    notifying->withdraw({ u"approval-apv-1"_s });

    // The mock keeps every call: (time, method, arguments).
    const auto calls = [&client] {
        QStringList methods;
        const QDBusMessage reply = client.call(QDBusMessage::createMethodCall(u"org.freedesktop.Notifications"_s,
            u"/org/freedesktop/Notifications"_s, u"org.freedesktop.DBus.Mock"_s, u"GetCalls"_s));
        if (reply.arguments().isEmpty())
            return methods;
        const QDBusArgument list = reply.arguments().constFirst().value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            list.beginStructure();
            qulonglong time = 0;
            QString method;
            QVariantList arguments;
            // A D-Bus structure is read strictly in order, so the time and the arguments have to
            // be taken out with matching types even though only the method name is kept.
            list >> time >> method >> arguments;
            list.endStructure();
            methods.append(method);
        }
        list.endArray();
        return methods;
    };
    EXPECT_TRUE(test::spinFor([&calls] { return calls().contains(u"CloseNotification"_s); }));
    // The close was sent after the post had finished, so once it shows up in the record the number
    // of Notify calls is settled.
    EXPECT_EQ(calls().count(u"Notify"_s), 1);
    mock.kill();
    mock.waitForFinished();
}

// A click on an approval alert, as python-dbusmock's notification daemon reports it: the
// default action of the notification the service numbered 1.
TEST_F(DBusNotifierTest, AClickOnAnAlertOpensItsAgentFromOurOwnRecord)
{
    if (!dbusmockInstalled())
        GTEST_SKIP() << "python3-dbusmock is not installed";
    ASSERT_NO_FATAL_FAILURE(startDbusmockDaemon());
    QDBusConnection client(bus.clientName);

    const std::shared_ptr<DBusNotifier> desktop = bus.notifier();
    QStringList raised;
    const auto approvals
        = std::make_shared<ApprovalNotifications>(desktop, [&raised](const QString &token) { raised.append(token); });
    // The approvals object is the connection's context, so the connection ends when that object is
    // destroyed.
    QObject::connect(desktop.get(), &DBusNotifier::activated, approvals.get(),
        [&approvals](const QString &identifier, const QString &token) { approvals->activate(identifier, token); });
    // The signal belongs to an object shared by the whole process; the spy counts only what is
    // emitted from here on.
    QSignalSpy opened(&AppNotifications::shared(), &AppNotifications::openSessionPosted);

    const QString agent = u"agt-000000000001"_s;
    ASSERT_TRUE(test::runTask(ApprovalNotifications::post(
        approvals, u"approval-apv-1"_s, u"Builder"_s, u"Run the tests?"_s, { { u"agent"_s, agent } })));
    ASSERT_TRUE(test::runTask(ApprovalNotifications::post(
        approvals, u"approval-apv-2"_s, u"Builder"_s, u"And these?"_s, { { u"agent"_s, agent } })));

    // The mock's own method emits a signal of the notification service.
    const auto emitSignal = [&client](const QString &name, const QString &signature, QVariantList arguments) {
        QDBusMessage call = QDBusMessage::createMethodCall(u"org.freedesktop.Notifications"_s,
            u"/org/freedesktop/Notifications"_s, u"org.freedesktop.DBus.Mock"_s, u"EmitSignal"_s);
        QVariantList wrapped;
        for (const QVariant &argument : arguments)
            wrapped.append(QVariant::fromValue(QDBusVariant(argument)));
        // The signature tells the mock how to type the arguments: "us" is an unsigned id and a
        // string, "uu" two unsigned numbers.
        call << u"org.freedesktop.Notifications"_s << name << signature << QVariant::fromValue(wrapped);
        // The call blocks until the mock has answered, so the signals below are emitted in the
        // order they are written.
        const QDBusMessage reply = client.call(call);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    };
    // Not a click on ours: an id the service never gave us, and another action of ours.
    emitSignal(u"ActionInvoked"_s, u"us"_s, { uint(9), u"default"_s });
    // Id 2 is the second alert posted, so here only the action name can make the notifier ignore
    // the signal.
    emitSignal(u"ActionInvoked"_s, u"us"_s, { uint(2), u"snooze"_s });
    // The click: the desktop's activation token comes first.
    emitSignal(u"ActivationToken"_s, u"us"_s, { uint(1), u"token-1"_s });
    emitSignal(u"ActionInvoked"_s, u"us"_s, { uint(1), u"default"_s });
    ASSERT_TRUE(test::spinFor([&opened] { return opened.count() >= 1; }));
    // Closed after the click: a late click on it is no longer ours.
    emitSignal(u"NotificationClosed"_s, u"uu"_s, { uint(1), uint(2) });
    emitSignal(u"ActionInvoked"_s, u"us"_s, { uint(1), u"default"_s });
    // The second alert is still open, so this click counts. No token was sent for it, and the
    // first click used up token-1, so the raise callback gets an empty string.
    emitSignal(u"ActionInvoked"_s, u"us"_s, { uint(2), u"default"_s });
    ASSERT_TRUE(test::spinFor([&opened] { return opened.count() >= 2; }));
    // The wait above ends at the second opening; these extra rounds let a wrongly accepted click
    // arrive before the exact count is checked.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();

    // Of the five ActionInvoked signals only two count: the first default click on id 1 and the
    // one on id 2.
    EXPECT_EQ(opened.count(), 2);
    // The signal carried just an id and an action name, so the agent must come from the details
    // stored when the alert was posted.
    EXPECT_EQ(opened.at(0).at(0).toString(), agent);
    EXPECT_EQ(raised, (QStringList { u"token-1"_s, QString() }));
    mock.kill();
    mock.waitForFinished();
}

} // namespace
} // namespace quenby

#include "DBusNotifierTest.moc"
