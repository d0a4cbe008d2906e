#pragma once

// The application as a person uses it, from the outside: the real executable on a real X
// server (Xvfb, xcb), a session bus with a real keyring, the stand-in platform and the
// stand-in daemon as programs of their own on loopback and a unix socket, a scripted browser
// for the sign-in page, and the pointer and the keyboard driven through XTEST. The
// application says where its controls are through its UI probe (a developer's build only).
//
// Tests of it are named Keyring...: they need the Secret Service the keyring wrapper starts.

#include "Fakes/Platform/FakePlatformWorld.h"
#include "Lifecycle/FirstLaunch.h"
#include "Onboarding/GuidedTour.h"
#include "Onboarding/GuidedTourSeen.h"
#include "Support/CommandLineWorld.h"
#include "Support/DevelopmentBuild.h"
#include "Support/HelperProgram.h"
#include "Support/JsonFileDefaultsStore.h"
#include "Support/SentAgain.h"
#include "Support/SlowWait.h"
#include "Support/UntilDone.h"
#include "Support/XvfbProgram.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <optional>

namespace quenby::test::wholepath {

using namespace Qt::Literals::StringLiterals;

// Until the application answers or ends, however slow the build or loaded the machine.
inline constexpr int wholePathPatienceMs = untilDoneMs;

// A request or an answer of the probe as it goes over the socket, for the words of a long wait.
inline QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The sign-in page of the stand-in, as a browser would go through it: read the page, send its
// form as the person's click would, and hand the address the platform sends back to the
// desktop's handler for the application's scheme, which starts the application with it.
inline constexpr char scriptedBrowser[] = R"(
import html.parser, os, subprocess, sys, urllib.error, urllib.parse, urllib.request

class Stay(urllib.request.HTTPRedirectHandler):
    def redirect_request(self, *args, **kwargs):
        return None

class Form(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.action, self.fields = None, []
    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "form":
            self.action = attrs.get("action")
        elif tag == "input" and attrs.get("type") == "hidden":
            self.fields.append((attrs["name"], attrs.get("value", "")))

address = sys.argv[-1]
with open(os.environ["LARKWELL_BROWSER_LOG"], "a") as log:
    log.write(address + "\n")
if not address.startswith("http://127.0.0.1:"):
    sys.exit(0)
browser = urllib.request.build_opener(Stay)
form = Form()
form.feed(browser.open(address).read().decode())
try:
    browser.open(urllib.parse.urljoin(address, form.action), data=urllib.parse.urlencode(form.fields).encode())
    sys.exit("the sign-in page did not send the browser back to the application")
except urllib.error.HTTPError as answer:
    if answer.code != 302:
        raise
    subprocess.run([os.environ["LARKWELL_UNDER_TEST"], answer.headers["Location"]], check=True)
)";

// A separate program the test starts, with its output read as it comes.
class Side
{
public:
    ~Side()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(3000);
    }

    void start(const QString &program, const QStringList &arguments)
    {
        // What it says of its troubles shows beside the test's own output.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(program, arguments);
        ASSERT_TRUE(m_process.waitForStarted()) << program.toStdString();
    }

    // The next line of its output, none when it stays quiet for the patience.
    std::optional<QString> line()
    {
        const QDeadlineTimer deadline(wholePathPatienceMs);
        SlowWait slow(u"a line from "_s + m_process.program());
        while (!m_process.canReadLine() && !deadline.hasExpired() && m_process.state() != QProcess::NotRunning) {
            m_process.waitForReadyRead(100);
            slow.still();
        }
        if (!m_process.canReadLine())
            return std::nullopt;
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }

    // Every line it printed so far that has not been read.
    QStringList lines()
    {
        QStringList all;
        m_process.waitForReadyRead(50);
        while (m_process.canReadLine())
            all << QString::fromUtf8(m_process.readLine()).trimmed();
        return all;
    }

private:
    QProcess m_process;
};

// The application's UI probe.
class Probe
{
public:
    explicit Probe(QString path)
        : m_path(std::move(path))
    {
    }

    QJsonObject ask(const QJsonObject &request)
    {
        if (m_socket.state() != QLocalSocket::ConnectedState) {
            m_socket.connectToServer(m_path);
            if (!m_socket.waitForConnected(1000))
                return {};
        }
        m_socket.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
        // Until the answer or the application's end: an answer read late would be taken for
        // the next request's.
        SlowWait slow(u"the probe's answer to "_s + compact(request));
        while (!m_socket.canReadLine()) {
            if (!m_socket.waitForReadyRead(1000) && m_socket.state() != QLocalSocket::ConnectedState)
                break;
            slow.still();
        }
        return QJsonDocument::fromJson(m_socket.readLine()).object();
    }

    // Asks until the answer is ok or the patience runs out.
    std::optional<QJsonObject> await(const QJsonObject &request, int patience = wholePathPatienceMs)
    {
        const QDeadlineTimer deadline(patience);
        SlowWait slow(u"the probe to answer ok to "_s + compact(request));
        for (;;) {
            const QJsonObject answer = ask(request);
            if (answer.value(u"ok"_s).toBool())
                return answer;
            if (deadline.hasExpired())
                return std::nullopt;
            QThread::msleep(100);
            slow.still([&answer] { return compact(answer); });
        }
    }

    // Asks until the answer is ok, enabled and the same for a moment: a control still sliding
    // or fading in is not where a click would find it.
    std::optional<QJsonObject> settled(const QJsonObject &request, int patience = wholePathPatienceMs)
    {
        std::optional<QJsonObject> last;
        const QDeadlineTimer deadline(patience);
        SlowWait slow(compact(request) + u" to settle, shown and enabled"_s);
        while (!deadline.hasExpired()) {
            const std::optional<QJsonObject> now = await(request, int(deadline.remainingTime()));
            // A control that takes no clicks yet (busy, or still coming in) is waited for too.
            if (now && last && *now == *last && now->value(u"enabled"_s).toBool(true))
                return now;
            last = now;
            QThread::msleep(300);
            slow.still([&last] { return last ? compact(*last) : QString(); });
        }
        return std::nullopt;
    }

    // The screen of the terminal in the control named `name` once it holds `text`; none when
    // it never does within the patience.
    std::optional<QString> screenHolding(const QString &name, const QString &text)
    {
        const QJsonObject request { { u"op"_s, u"screen"_s }, { u"name"_s, name } };
        const QDeadlineTimer deadline(wholePathPatienceMs);
        SlowWait slow(u"the terminal in "_s + name + u" to show \""_s + text + u'"');
        QString last;
        for (;;) {
            const QJsonObject answer = ask(request);
            last = answer.value(u"text"_s).toString();
            if (answer.value(u"ok"_s).toBool() && last.contains(text))
                return last;
            if (deadline.hasExpired()) {
                std::cerr << "The terminal's screen was:\n" << last.toStdString() << "\n";
                return std::nullopt;
            }
            QThread::msleep(100);
            slow.still([&last] { return last.trimmed().replace(u'\n', u" / "_s); });
        }
    }

    bool gone(const QJsonObject &request, int patience = wholePathPatienceMs)
    {
        const QDeadlineTimer deadline(patience);
        SlowWait slow(compact(request) + u" to go"_s);
        for (QJsonObject answer = ask(request); answer.value(u"ok"_s).toBool(); answer = ask(request)) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(100);
            slow.still([&answer] { return compact(answer); });
        }
        return true;
    }

    // Whether the keyboard is in the control named `name` (or a control inside it) within
    // `patience`.
    bool focusIn(const QString &name, int patience = wholePathPatienceMs)
    {
        const QJsonObject request { { u"op"_s, u"focus"_s } };
        const QDeadlineTimer deadline(patience);
        SlowWait slow(u"the keyboard to be in "_s + name);
        for (;;) {
            const QJsonObject answer = ask(request);
            for (const QJsonValue &entry : answer.value(u"chain"_s).toArray()) {
                if (entry.toString().startsWith(name + u'/'))
                    return true;
            }
            if (deadline.hasExpired())
                return false;
            QThread::msleep(100);
            slow.still([&answer] { return compact(answer); });
        }
    }

private:
    QString m_path;
    QLocalSocket m_socket;
};

inline QJsonObject find(const QString &name, const QString &text = {})
{
    QJsonObject request { { u"op"_s, u"find"_s }, { u"name"_s, name } };
    if (!text.isEmpty())
        request.insert(u"text"_s, text);
    return request;
}

inline QJsonObject shows(const QString &text)
{
    return QJsonObject { { u"op"_s, u"shows"_s }, { u"text"_s, text } };
}

inline QJsonObject menuItem(const QString &text)
{
    return QJsonObject { { u"op"_s, u"item"_s }, { u"text"_s, text } };
}

inline QStringList centre(const QJsonObject &frame)
{
    return { QString::number(frame.value(u"x"_s).toInt() + frame.value(u"w"_s).toInt() / 2),
        QString::number(frame.value(u"y"_s).toInt() + frame.value(u"h"_s).toInt() / 2) };
}

class WholePathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!developmentBuild())
            GTEST_SKIP() << developmentBuildOnly;
        if (!keyringAvailable())
            GTEST_SKIP() << "needs a Secret Service; run through Tests/Scripts/with-keyring.sh";
        if (!XvfbProgram::available() || QStandardPaths::findExecutable(u"python3"_s).isEmpty())
            GTEST_SKIP() << "needs Xvfb, xdotool and python3 (scripts/install-deps)";
    }

    void TearDown() override
    {
        if (!HasFailure() || !m_probe)
            return;
        // What the screen showed and what the application logged, beside the test's output.
        const QString kept = failureFolder();
        QDir().mkpath(kept);
        m_probe->ask(QJsonObject { { u"op"_s, u"shot"_s }, { u"path"_s, QString(kept + u"/screen.png"_s) } });
        QFile log(kept + u"/larkwell.log"_s);
        if (log.open(QIODevice::WriteOnly))
            log.write(m_screen.errors());
        const QString stateLog
            = m_stateFolder.isEmpty() ? QDir::home().filePath(u".local/state/Larkwell"_s) : m_stateFolder;
        for (const QString &name : QDir(stateLog).entryList(QDir::Files))
            QFile::copy(stateLog + u'/' + name, kept + u'/' + name);
        if (!m_browserLog.isEmpty())
            QFile::copy(m_browserLog, kept + u"/browser.log"_s);
        std::cerr << "The screen and the application's log are in " << kept.toStdString() << "\n";
    }

    // Where a failed test keeps the screen and the logs: a folder of its own, since the whole
    // paths run side by side and one's evidence must not overwrite another's.
    static QString failureFolder()
    {
        const ::testing::TestInfo *running = ::testing::UnitTest::GetInstance()->current_test_info();
        QString name = running ? QString::fromLatin1(running->test_suite_name()) + u'.'
                + QString::fromLatin1(running->name())
                               : u"outside-a-test"_s;
        name.replace(u'/', u'-');
        return QDir(QCoreApplication::applicationDirPath()).filePath(u"whole-path-failure/"_s + name);
    }

    // Starts the stand-in platform and daemon, the scripted browser and the application on a
    // fresh X server, and signs in as a person does. Use with ASSERT_NO_FATAL_FAILURE.
    void startSignedIn()
    {
        ASSERT_TRUE(m_run.isValid());
        const QDir here(m_run.path());

        // The stand-in platform, logging every request it receives.
        ASSERT_NO_FATAL_FAILURE(m_platform.start(
            helperProgram(u"fake_platform"_s), QStringList { u"0"_s, u"--log-requests"_s } + m_platformSwitches));
        const std::optional<QString> origin = m_platform.line();
        ASSERT_TRUE(origin && origin->startsWith(u"http://127.0.0.1:"_s))
            << origin.value_or(u"(nothing)"_s).toStdString();

        // The stand-in daemon, reporting this computer set up and paired with the account.
        ASSERT_TRUE(here.mkdir(u"agentd"_s));
        QFile::setPermissions(here.filePath(u"agentd"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray script = R"({"socket": ")" + here.filePath(u"agentd/agentd.sock"_s).toUtf8()
            + R"(", "mode": "stateful", "state": {
            "status": {"agentd": {"version": "0.1.0", "build": "whole-path"}, "guest": {"version": 1},
                "hardware": {"arch": "x86_64", "virtualization": true, "saveRestore": true},
                "disk": {"freeBytes": 200000000000, "totalBytes": 500000000000, "floorBytes": 10000000000, "low": false},
                "units": {"total": 2, "running": 0, "paused": 0, "saved": 1}, "store": "keychain"},
            "pairing": {"state": "online", "device": ")"
            + FakePlatformWorld::deviceID.toUtf8() + R"(", "origin": ")" + origin->toUtf8() + R"("},
            "image": {"state": "ready", "ready": "guest-1", "want": "guest-1"},
            "folders": [], "hostAccess": [], "credentials": []}})";
        QFile scriptFile(here.filePath(u"agentd.json"_s));
        ASSERT_TRUE(scriptFile.open(QIODevice::WriteOnly));
        scriptFile.write(script);
        scriptFile.close();
        ASSERT_NO_FATAL_FAILURE(m_daemon.start(helperProgram(u"fake_agentd"_s), { scriptFile.fileName() }));
        ASSERT_EQ(m_daemon.line(), std::optional<QString>(u"ready"_s));

        // The browser: what the application opens goes to it, as xdg-open would hand it over.
        ASSERT_TRUE(here.mkdir(u"bin"_s));
        QFile browser(here.filePath(u"bin/xdg-open"_s));
        ASSERT_TRUE(browser.open(QIODevice::WriteOnly));
        // The system's own Python: shims on the PATH may need the home the keyring session replaces.
        QString python = QStandardPaths::findExecutable(u"python3"_s, { u"/usr/bin"_s, u"/bin"_s });
        if (python.isEmpty())
            python = QStandardPaths::findExecutable(u"python3"_s);
        browser.write("#!" + python.toUtf8() + scriptedBrowser);
        browser.close();
        browser.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QProcessEnvironment extra;
        extra.insert(u"LARKWELL_AUTH_URL"_s, *origin);
        extra.insert(u"LARKWELL_AGENTD_RUN"_s, here.filePath(u"agentd"_s));
        extra.insert(u"LARKWELL_UI_PROBE"_s, here.filePath(u"probe"_s));
        extra.insert(u"LARKWELL_UNDER_TEST"_s, toolBinary());
        m_browserLog = here.filePath(u"browser.log"_s);
        extra.insert(u"LARKWELL_BROWSER_LOG"_s, m_browserLog);
        extra.insert(u"BROWSER"_s, browser.fileName());
        extra.insert(u"PATH"_s, here.filePath(u"bin"_s) + u':' + qEnvironmentVariable("PATH"));
        ASSERT_NO_FATAL_FAILURE(m_screen.startServer(u"1440x900x24"_s));
        ASSERT_NO_FATAL_FAILURE(prepareDesktop(extra));
        ASSERT_NO_FATAL_FAILURE(m_screen.startProgram(toolBinary(), {}, extra));
        m_probe.emplace(here.filePath(u"probe"_s));

        // Signed out: the person presses "Sign in"; the browser goes through the stand-in's page.
        // A window that has only just come up may miss a first click, as a person's can: they
        // press again once nothing happened.
        const bool signingIn = pressUntil(find(u"signed-out-sign-in"_s), [this](int patience) {
            return m_probe->gone(find(u"signed-out-sign-in"_s, u"Sign in"_s), patience);
        });
        ASSERT_TRUE(signingIn) << "pressing Sign in did nothing";
    }

    // The first sign-in of the account brings the guided tour over the window; the person
    // skips it. (The tests share one home: a later test's account has seen it already, and
    // with no first-run answer pending the application opens no tour again, so there is
    // nothing to wait for.) Otherwise the tour comes once the sign-in has gone through and
    // the platform has said what it supports, however long a loaded machine takes for that;
    // a tour that came after the test had stopped looking would cover every control after.
    void skipTour()
    {
        if (!tourDue())
            return;
        ASSERT_TRUE(m_probe->await(find(u"guided-tour-skip"_s))) << "the first sign-in brought no tour";
        const bool skipped = pressUntil(find(u"guided-tour-skip"_s, u"Skip tour"_s),
            [this](int patience) { return m_probe->gone(find(u"guided-tour"_s), patience); });
        ASSERT_TRUE(skipped) << "Skip tour left the tour on show";
    }

    // Whether the application opens the tour for the account's person once signed in, by its
    // own rule over what the home's defaults hold (the platform's support is known by then,
    // and the whole paths open no first-run sheet over it).
    static bool tourDue()
    {
        JsonFileDefaultsStore stored(JsonFileDefaultsStore::standardPath());
        const QString person = FakePlatformWorld::personID.toString();
        const bool pending = FirstLaunch::recorded(stored) == OnboardingOutcome::presented;
        return GuidedTour::opens(person, GuidedTourSeen(stored).read(person), pending, true, false);
    }

    // The seen records of the tour in the application's defaults, as they reach the disk.
    static QStringList seenRecords()
    {
        const JsonFileDefaultsStore stored(JsonFileDefaultsStore::standardPath());
        QStringList seen;
        for (const QString &key : stored.keys()) {
            if (key.startsWith(u"platformTour.seen."_s) && stored.boolean(key) == true)
                seen.append(key);
        }
        return seen;
    }

    // The platform's requests, read until every line of `wanted` came in that order (or
    // `patience` ran out); how many did.
    qsizetype awaitRequests(const QStringList &wanted, QStringList &received, int patience = wholePathPatienceMs)
    {
        const QDeadlineTimer deadline(patience);
        SlowWait slow(u"the platform's requests "_s + wanted.join(u", "_s));
        qsizetype reached = 0;
        for (;;) {
            received += m_platform.lines();
            reached = 0;
            for (const QString &line : received) {
                if (reached < wanted.size() && line == wanted.at(reached))
                    ++reached;
            }
            if (reached == wanted.size() || deadline.hasExpired())
                return reached;
            slow.still([&received] { return received.isEmpty() ? QString() : received.last(); });
        }
    }

    // The body sent with the first request `line` after `from`, read as JSON.
    QJsonObject bodyAfter(QStringList &received, const QString &line, qsizetype from = 0)
    {
        const qsizetype at = received.indexOf(line, from);
        if (at < 0)
            return {};
        SlowWait slow(u"the body of the platform's request "_s + line);
        for (const QDeadlineTimer deadline(wholePathPatienceMs); received.size() <= at + 1 && !deadline.hasExpired();) {
            received += m_platform.lines();
            slow.still();
        }
        if (received.size() <= at + 1 || !received.at(at + 1).startsWith(u"BODY "_s))
            return {};
        return QJsonDocument::fromJson(received.at(at + 1).mid(5).toUtf8()).object();
    }

    // What a test sets up on the fresh X server before the application starts there (a
    // window manager, a sound server, another program), and what it adds to the application's
    // environment to reach it. Use ASSERT_* inside: a failure stops the start.
    virtual void prepareDesktop(QProcessEnvironment &extra) { Q_UNUSED(extra); }

    // Clicks the control named `name` once it has settled; false when it never showed.
    bool press(const QString &name, const QString &text = {})
    {
        const std::optional<QJsonObject> control = m_probe->settled(find(name, text));
        if (!control)
            return false;
        click(*control);
        return true;
    }

    // Sends a step of real input (`send(attempt)`) until `landed(patience)` sees what it does
    // (SentAgain); the last try waits for its effect as long as it takes. Whether it came.
    static bool sentUntil(
        const QString &what, const std::function<bool(int)> &send, const std::function<bool(int)> &landed)
    {
        return SentAgain::until<bool>(what, send, landed, wholePathPatienceMs);
    }

    // Clicks the control `control` asks the probe for (`clicks` times, at `aim` of its frame)
    // until `landed` sees what the click does (sentUntil). Whether it did.
    bool pressUntil(const QJsonObject &control, const std::function<bool(int)> &landed, int clicks = 1,
        const std::function<QStringList(const QJsonObject &)> &aim = centre)
    {
        return sentUntil(u"a click on "_s + compact(control),
            [&](int attempt) {
                // The control is waited for as long as it takes only before the first click.
                const std::optional<QJsonObject> frame
                    = m_probe->settled(control, attempt == 1 ? wholePathPatienceMs : SentAgain::patienceMs);
                if (!frame || (attempt > 1 && landed(0)))
                    return false;
                clickAt(aim(*frame), clicks);
                return true;
            },
            landed);
    }

    // Types the keys `names` until `landed` sees what they do (sentUntil), for keys that are
    // harmless again (a tab chosen again, a sheet closed again). Whether they did.
    bool keysUntil(const QStringList &names, const std::function<bool(int)> &landed)
    {
        return sentUntil(
            u"the keys "_s + names.join(u' '),
            [&](int) {
                keys(names);
                return true;
            },
            landed);
    }

    // Clicks the middle of `frame` (clicks times).
    void click(const QJsonObject &frame, int clicks = 1, int button = 1) { clickAt(centre(frame), clicks, button); }

    // Clicks at `point` of the screen (clicks times).
    void clickAt(const QStringList &point, int clicks = 1, int button = 1)
    {
        // Without --sync, which waits for a move that never comes when the pointer is there already.
        QStringList commands { u"mousemove"_s };
        commands << point << u"sleep"_s << u"0.2"_s;
        commands << u"click"_s << u"--repeat"_s << QString::number(clicks) << u"--delay"_s << u"80"_s
                 << QString::number(button);
        m_screen.pointer(commands);
    }

    // A point on a card's header clear of its tile and its buttons: a third of the way in.
    static QStringList headerPoint(const QJsonObject &frame)
    {
        return { QString::number(frame.value(u"x"_s).toInt() + frame.value(u"w"_s).toInt() / 3),
            QString::number(frame.value(u"y"_s).toInt() + frame.value(u"h"_s).toInt() / 2) };
    }

    void keys(const QStringList &names) { m_screen.pointer(QStringList { u"key"_s, u"--delay"_s, u"60"_s } + names); }
    void type(const QString &text) { m_screen.pointer({ u"type"_s, u"--delay"_s, u"40"_s, text }); }

    // Declared first, so it is removed only after the application and the server have ended.
    QTemporaryDir m_run;
    XvfbProgram m_screen;
    std::optional<Probe> m_probe;
    QString m_browserLog;
    // Switches the stand-in platform starts with beside its port and its request log.
    QStringList m_platformSwitches;
    // Where the application writes its log, when a test gives it a home of its own.
    QString m_stateFolder;
    // The stand-ins outlive the test's own steps, so a failure's picture shows the application
    // as it was when the step failed, not after they had gone; they still end before it does.
    Side m_platform;
    Side m_daemon;
};

} // namespace quenby::test::wholepath
