// The transcript's delivery on a real desktop: a private X server (Xvfb) with a window
// manager (openbox) and a private session bus whose accessibility bus the bus launcher
// starts; a small Qt program to paste into, its accessibility on; and the delivery itself in
// a program of its own on the same display, over the real clipboard, XTEST and the
// accessibility bus, holding keys from a second X connection as a person would.
#include "Support/DesktopPeer.h"
#include "Support/HelperProgram.h"
#include "Support/PrivateBus.h"
#include "Support/TempDir.h"
#include "Support/XvfbProgram.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// The key hold() presses in the cases that need a modifier down when the delivery starts.
constexpr int altKeysym = 0xffe9;

using test::DesktopPeer;

// Each test gets its own display, bus, window manager and pair of helper programs, built in SetUp.
// m_target owns the widgets that are pasted into, while m_driver runs the delivery and also reads
// and sets the clipboard. Both answer commands with named events that the tests wait for. The
// members are public because the lambdas in the case table reach them through a reference to this
// class, which protected members would not allow.
class TextInsertionRealDesktopTest : public ::testing::Test
{
public:
    // The order matters: the X server comes first, then the bus that needs its display, then the
    // programs that need both. GoogleTest still calls TearDown after a skip or a fatal failure in
    // here, so TearDown has to cope with a half-built desktop.
    void SetUp() override
    {
        if (!test::XvfbProgram::available())
            GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps lists it)";
        for (const QString &tool : { u"openbox"_s, u"dbus-daemon"_s })
            if (QStandardPaths::findExecutable(tool).isEmpty())
                GTEST_SKIP() << tool.toStdString() << " is not installed (scripts/install-deps lists it)";
        ASSERT_TRUE(m_runtime.isValid());
        ASSERT_NO_FATAL_FAILURE(m_x.startServer());

        // Starts from the test's own environment so that the programs keep their search paths,
        // then overrides what ties them to a desktop.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DISPLAY"_s, m_x.display());
        environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        environment.insert(u"XDG_RUNTIME_DIR"_s, m_runtime.path());
        // Without this, the bus and its children would inherit the address of the session the
        // tests were launched from.
        environment.remove(u"DBUS_SESSION_BUS_ADDRESS"_s);

        // The bus starts the accessibility bus for the programs on this display.
        ASSERT_TRUE(m_bus.start(environment)) << "the session bus did not start: " << m_bus.errors().toStdString();
        // The private address is known only once the bus is up, so it is added here, before the
        // window manager and both helpers are given their copies.
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, m_bus.address());

        m_windowManager.setProcessEnvironment(environment);
        m_windowManager.start(u"openbox"_s, {});
        ASSERT_TRUE(m_windowManager.waitForStarted());

        // Accessibility is forced on for the target alone, through a copy. The driver is started
        // with the plain environment.
        QProcessEnvironment targetEnvironment = environment;
        targetEnvironment.insert(u"QT_LINUX_ACCESSIBILITY_ALWAYS_ON"_s, u"1"_s);
        ASSERT_NO_FATAL_FAILURE(m_target.start(test::helperProgram(u"insertion_target_helper"_s), targetEnvironment));
        // The ready event carries the target's process id, which focusAndCapture later compares
        // with the captured one to tell the target from another program in front.
        const std::optional<QJsonObject> targetReady = m_target.next(u"ready"_s);
        ASSERT_TRUE(targetReady) << m_target.errors().toStdString();
        m_targetPid = targetReady->value(u"pid"_s).toInteger();

        ASSERT_NO_FATAL_FAILURE(m_driver.start(test::helperProgram(u"insertion_driver_helper"_s), environment));
        ASSERT_TRUE(m_driver.next(u"ready"_s)) << m_driver.errors().toStdString();
    }

    void TearDown() override
    {
        // The state is checked because SetUp may have ended before the window manager started. It
        // gets three seconds to end on request and is then killed; the last wait reaps the killed
        // process and returns at once if it had already finished.
        if (m_windowManager.state() != QProcess::NotRunning) {
            m_windowManager.terminate();
            if (!m_windowManager.waitForFinished(3000))
                m_windowManager.kill();
            m_windowManager.waitForFinished(3000);
        }
        m_bus.stop();
    }

    // Focuses `widget` of the target and captures it, waiting for the accessibility tree to
    // publish it: the target registers on the bus a moment after its window shows.
    void focusAndCapture(const QString &widget, bool expectElement = true)
    {
        m_target.say("focus " + widget.toUtf8());
        const std::optional<QJsonObject> focused = m_target.next(u"focused"_s);
        ASSERT_TRUE(focused && focused->value(u"has"_s).toBool()) << widget.toStdString();
        const QDeadlineTimer deadline(test::XvfbProgram::patienceMs);
        for (;;) {
            m_driver.command({ { u"do"_s, u"capture"_s } });
            const std::optional<QJsonObject> captured = m_driver.next(u"captured"_s);
            ASSERT_TRUE(captured) << m_driver.errors().toStdString();
            if (captured->value(u"pid"_s).toInteger() == m_targetPid
                && captured->value(u"element"_s).toBool() == expectElement)
                return;
            // Checked after a mismatch, so at least one capture is tried, and the message shows
            // the last answer received.
            ASSERT_FALSE(deadline.hasExpired())
                << "never captured " << widget.toStdString() << ": " << QJsonDocument(*captured).toJson().toStdString();
            // Waiting for an event by the name of "never" serves as the 200 ms pause between two
            // tries.
            m_driver.next(u"never"_s, 200);
        }
    }

    // Returns once the driver has confirmed, so that a capture or delivery that follows finds
    // these formats in place.
    void setClipboard(const QJsonObject &clipboard, const QJsonObject &primary)
    {
        m_driver.command({ { u"do"_s, u"clipboard"_s }, { u"clipboard"_s, clipboard }, { u"primary"_s, primary } });
        ASSERT_TRUE(m_driver.next(u"clipboard-set"_s));
    }

    QJsonObject readClipboard()
    {
        m_driver.command({ { u"do"_s, u"read"_s } });
        return m_driver.next(u"clipboard"_s).value_or(QJsonObject {});
    }

    // Takes the command by value to add to it: a case passes only what differs, such as autoPaste,
    // and gets the usual transcript unless it names its own text. If no answer comes, the result
    // is an empty object, and the caller's comparison of the line fails instead of the program.
    QJsonObject deliver(QJsonObject command)
    {
        command.insert(u"do"_s, u"deliver"_s);
        if (!command.contains(u"text"_s))
            command.insert(u"text"_s, transcript);
        m_driver.command(command);
        return m_driver.next(u"delivered"_s).value_or(QJsonObject {});
    }

    // Returns as soon as the key is down, not when it goes up. The key stays down for `ms` while
    // the test carries on, which is how a delivery comes to meet it.
    void hold(int keysym, int ms)
    {
        m_driver.command({ { u"do"_s, u"hold"_s }, { u"keysym"_s, keysym }, { u"ms"_s, ms } });
        const std::optional<QJsonObject> held = m_driver.next(u"held"_s);
        ASSERT_TRUE(held && held->value(u"ok"_s).toBool());
    }

    // Must stay above transcriptOnly, whose initialiser reads it; members are initialised in the
    // order they are declared.
    const QString transcript = u"see you Friday"_s;
    const QJsonObject userClipboard { { u"text/plain"_s, u"earlier words"_s },
        { u"text/html"_s, u"<b>earlier</b> words"_s } };
    const QJsonObject userPrimary { { u"text/plain"_s, u"a selection"_s } };
    const QJsonObject transcriptOnly { { u"text/plain"_s, transcript } };

    // Members are destroyed in reverse order, so the two helpers and the window manager go before
    // the X server they are connected to, and the runtime directory goes last.
    test::TempDir m_runtime;
    test::XvfbProgram m_x;
    test::PrivateBus m_bus;
    QProcess m_windowManager;
    DesktopPeer m_target;
    DesktopPeer m_driver;
    qint64 m_targetPid = 0;
};

TEST_F(TextInsertionRealDesktopTest, ConfirmedPasteRestoresBothSelectionsWithEveryFormat)
{
    ASSERT_NO_FATAL_FAILURE(setClipboard(userClipboard, userPrimary));
    ASSERT_NO_FATAL_FAILURE(focusAndCapture(u"note"_s));
    EXPECT_EQ(deliver({}).value(u"line"_s).toString(), u"Pasted into your app"_s);
    // The target reports the change itself, so this proves that the text arrived and does not rest
    // on the delivery's own word.
    const std::optional<QJsonObject> typed = m_target.next(u"text"_s);
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->value(u"field"_s).toString(), u"note"_s);
    EXPECT_EQ(typed->value(u"text"_s).toString(), transcript);
    const QJsonObject after = readClipboard();
    // Compares whole objects: a lost format fails, and so does an extra one left over from the
    // delivery.
    EXPECT_EQ(after.value(u"clipboard"_s).toObject(), userClipboard);
    EXPECT_EQ(after.value(u"primary"_s).toObject(), userPrimary);
}

TEST_F(TextInsertionRealDesktopTest, EmptyClipboardIsEmptyAgainAfterAConfirmedPaste)
{
    ASSERT_NO_FATAL_FAILURE(setClipboard({}, {}));
    ASSERT_NO_FATAL_FAILURE(focusAndCapture(u"note"_s));
    EXPECT_EQ(deliver({}).value(u"line"_s).toString(), u"Pasted into your app"_s);
    ASSERT_TRUE(m_target.next(u"text"_s));
    const QJsonObject after = readClipboard();
    EXPECT_TRUE(after.value(u"clipboard"_s).toObject().isEmpty()) << QJsonDocument(after).toJson().toStdString();
    EXPECT_TRUE(after.value(u"primary"_s).toObject().isEmpty()) << QJsonDocument(after).toJson().toStdString();
}

TEST_F(TextInsertionRealDesktopTest, SelectedTextIsReplacedAndTheResultConfirmed)
{
    struct Case
    {
        const char *name;
        QString text;
        int start;
        int length;
        QString result;
    };
    // Offsets are in the field's UTF-16 units. In the second text the emoji takes units 0 and 1,
    // so "you" starts at 6; counted in characters it would start at 5.
    const Case cases[] = {
        { "a word selected", u"Hi you"_s, 3, 3, u"Hi see you Friday"_s },
        // The bus counts characters, the field UTF-16 units: the emoji is one and two.
        { "after an emoji", u"\U0001F600 hi you"_s, 6, 3, u"\U0001F600 hi see you Friday"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(setClipboard(userClipboard, userPrimary));
        m_target.say(
            "select " + QByteArray::number(c.start) + ' ' + QByteArray::number(c.length) + ' ' + c.text.toUtf8());
        // Setting the text raises a text event of its own. It is taken here so that the loop below
        // does not begin with it.
        ASSERT_TRUE(m_target.next(u"text"_s));
        ASSERT_NO_FATAL_FAILURE(focusAndCapture(u"note"_s));
        EXPECT_EQ(deliver({}).value(u"line"_s).toString(), u"Pasted into your app"_s);
        std::optional<QJsonObject> typed;
        // Passes over text events that show some other state of the field, and ends on the wanted
        // text or when three seconds go by without an event, in which case `typed` is empty.
        while ((typed = m_target.next(u"text"_s, 3000)) && typed->value(u"text"_s).toString() != c.result) { }
        EXPECT_TRUE(typed) << "the note never read " << c.result.toStdString();
        EXPECT_EQ(readClipboard().value(u"clipboard"_s).toObject(), userClipboard);
    }
}

// Deliveries that stop short of a confirmed paste: the line, whether the field got the text,
// and the transcript left on the clipboard for the user.
TEST_F(TextInsertionRealDesktopTest, UnconfirmedDeliveriesKeepTheTranscriptOnTheClipboard)
{
    struct Case
    {
        const char *name;
        QString widget;
        bool element;
        // Runs between capture and delivery, the gap in which a user could change focus, switch
        // application or hold a key.
        std::function<void(TextInsertionRealDesktopTest &)> meanwhile;
        QJsonObject command;
        QString line;
        bool pasted;
    };
    // In the "widget without text" case the key is sent but no field reports text, so `pasted` is
    // false. The first cancelled case holds its key for 2000 ms and cancels at 300 ms, well inside
    // the 1.5 s the delivery waits for keys.
    const Case cases[] = {
        { "auto-paste off", u"note"_s, true, {}, { { u"autoPaste"_s, false } }, u"Copied to clipboard · press Ctrl+V"_s,
            false },
        { "password field", u"password"_s, true, {}, {}, u"Copied · paste manually into secure fields"_s, false },
        { "widget without text", u"plain"_s, true, {}, {},
            u"Paste sent · transcript kept on clipboard; Ctrl+V if needed"_s, false },
        { "focus moved to another field", u"note"_s, true,
            [](TextInsertionRealDesktopTest &t) {
                // The application stays the same and only its focused field changes, so the
                // process check passes and the element check has to catch it.
                t.m_target.say("focus other");
                ASSERT_TRUE(t.m_target.next(u"focused"_s));
            },
            {}, u"Copied · the text field changed; press Ctrl+V"_s, false },
        { "another application in front", u"note"_s, true,
            [](TextInsertionRealDesktopTest &t) {
                // The driver raises a window of its own, which makes its process the front one in
                // place of the captured target.
                t.m_driver.command({ { u"do"_s, u"front"_s } });
                const std::optional<QJsonObject> front = t.m_driver.next(u"front"_s);
                ASSERT_TRUE(front && front->value(u"active"_s).toBool());
            },
            {}, u"Copied · the active app changed; press Ctrl+V"_s, false },
        { "cancelled while waiting for the keys", u"note"_s, true,
            [](TextInsertionRealDesktopTest &t) { t.hold(altKeysym, 2000); }, { { u"cancelAfterMs"_s, 300 } },
            u"Copied to clipboard · paste cancelled"_s, false },
        { "cancelled while confirming", u"note"_s, true, {}, { { u"cancelOnPaste"_s, true } },
            u"Paste sent · transcript kept on clipboard"_s, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(setClipboard(userClipboard, userPrimary));
        ASSERT_NO_FATAL_FAILURE(focusAndCapture(c.widget, c.element));
        if (c.meanwhile) {
            ASSERT_NO_FATAL_FAILURE(c.meanwhile(*this));
        }
        EXPECT_EQ(deliver(c.command).value(u"line"_s).toString(), c.line);
        // An expected paste gets up to three seconds to show. Where none is expected, the wait is
        // how long the field must stay silent, so it is kept short.
        const std::optional<QJsonObject> typed = m_target.next(u"text"_s, c.pasted ? 3000 : 600);
        EXPECT_EQ(typed.has_value(), c.pasted);
        if (typed) {
            EXPECT_EQ(typed->value(u"text"_s).toString(), transcript);
        }
        EXPECT_EQ(readClipboard().value(u"clipboard"_s).toObject().value(u"text/plain"_s).toString(), transcript);
        // Leave the fields empty for the next case.
        if (typed) {
            // Clearing raises a text event too; it is taken here, or the next case would read it
            // as its own paste.
            m_target.say("clear");
            (void)m_target.next(u"text"_s, 1000);
        }
    }
}

TEST_F(TextInsertionRealDesktopTest, HeldModifierDelaysThePasteUntilReleasedOrGivesUp)
{
    struct Case
    {
        int holdMs;
        QString line;
        bool pasted;
    };
    // The delivery waits at most 1.5 s for keys: a 500 ms hold ends inside that and the paste goes
    // ahead, while a 2000 ms hold outlasts it.
    const Case cases[] = {
        { 500, u"Pasted into your app"_s, true },
        { 2000, u"Copied · release shortcut keys, then press Ctrl+V"_s, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.holdMs);
        ASSERT_NO_FATAL_FAILURE(setClipboard(userClipboard, userPrimary));
        ASSERT_NO_FATAL_FAILURE(focusAndCapture(u"note"_s));
        ASSERT_NO_FATAL_FAILURE(hold(altKeysym, c.holdMs));
        // The hold began slightly before the delivery's own clock, so the time checked below is
        // somewhat under the nominal one: 400 ms for a 500 ms hold, 1450 ms for the 1.5 s limit.
        const QJsonObject delivered = deliver({});
        EXPECT_EQ(delivered.value(u"line"_s).toString(), c.line);
        // Nothing went out before the key was up (or before the wait gave up at 1.5 s).
        EXPECT_GE(delivered.value(u"ms"_s).toInteger(), c.pasted ? 400 : 1450);
        EXPECT_EQ(m_target.next(u"text"_s, c.pasted ? 3000 : 600).has_value(), c.pasted);
        if (c.pasted) {
            m_target.say("clear");
            (void)m_target.next(u"text"_s, 1000);
        }
        // Let a key still held from the long case go up before the next.
        (void)m_driver.next(u"never"_s, c.pasted ? 0 : 700);
    }
}

// Here the driver is both the application delivering and the one pasted into, so the capture must
// report `own` and the text event comes from m_driver, not m_target.
TEST_F(TextInsertionRealDesktopTest, InsideThisApplicationPastesAtOnceAndRestoresASecondLater)
{
    ASSERT_NO_FATAL_FAILURE(setClipboard(userClipboard, userPrimary));
    m_driver.command({ { u"do"_s, u"front"_s } });
    const std::optional<QJsonObject> front = m_driver.next(u"front"_s);
    ASSERT_TRUE(front && front->value(u"active"_s).toBool());
    m_driver.command({ { u"do"_s, u"capture"_s } });
    const std::optional<QJsonObject> captured = m_driver.next(u"captured"_s);
    ASSERT_TRUE(captured && captured->value(u"own"_s).toBool());
    EXPECT_EQ(deliver({}).value(u"line"_s).toString(), u"Pasted into Larkwell"_s);
    const std::optional<QJsonObject> typed = m_driver.next(u"text"_s);
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->value(u"text"_s).toString(), transcript);
    // An in-application paste is not confirmed by reading the field, so the transcript stays on
    // the clipboard for a second. This read has to happen inside that second; the 1300 ms pause
    // after it then outlasts the restore.
    EXPECT_EQ(readClipboard().value(u"clipboard"_s).toObject(), transcriptOnly);
    (void)m_driver.next(u"never"_s, 1300);
    const QJsonObject restored = readClipboard();
    EXPECT_EQ(restored.value(u"clipboard"_s).toObject(), userClipboard);
    EXPECT_EQ(restored.value(u"primary"_s).toObject(), userPrimary);
}

} // namespace
} // namespace quenby
