// scripts/try-it as a person runs it, from a clone in a folder anyone may write to (as /tmp
// is), with what it would build already in place: what it registers for sign-in callbacks,
// judged by the application's own rule, and how it stops when the script alone is signalled.

#include "Desktop/DesktopEntry.h"
#include "Support/ChildSignal.h"
#include "Support/CommandLineWorld.h"
#include "Support/ExecutableTrust.h"
#include "Support/HelperProgram.h"
#include "Support/SourceTree.h"
#include "Support/UntilDone.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <ostream>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// The script is waited for as long as it takes to set up or to put everything back, however
// slow the machine; ctest's limit stands against a hang.
constexpr int tryItPatienceMs = untilDoneMs;
// How long a script still up when a test ends has to end on its own before it is killed.
constexpr int tryItGraceMs = 60000;

// The person's mimeapps.list before the run: another program is the scheme's handler, and
// the file holds more than that group's one line.
constexpr char tryItMimeapps[] = "[Added Associations]\n"
                                 "text/plain=editor.desktop;\n"
                                 "\n"
                                 "[Default Applications]\n"
                                 "x-scheme-handler/com.ostwyn.quenby=someone-else.desktop;\n"
                                 "text/plain=editor.desktop\n";

// Whether the process runs (a zombie waiting for its parent counts as ended).
bool tryItRunning(qint64 pid)
{
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The state follows the parenthesised name, which may itself hold spaces.
    const qsizetype close = line.lastIndexOf(')');
    return close >= 0 && close + 2 < line.size() && line.at(close + 2) != 'Z';
}

// The processes still running in the process group `group`.
QList<qint64> tryItGroupMembers(qint64 group)
{
    QList<qint64> members;
    for (const QString &name : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = name.toLongLong(&number);
        if (number && ::getpgid(pid_t(pid)) == group && tryItRunning(pid))
            members << pid;
    }
    return members;
}

// The files and folders under `folder`, relative to it, sorted.
QStringList tryItContents(const QString &folder)
{
    QStringList names;
    const QDir root(folder);
    const auto walk = [&](const auto &self, const QString &path) -> void {
        for (const QFileInfo &entry : QDir(path).entryInfoList(
                 QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
            names << root.relativeFilePath(entry.filePath());
            if (entry.isDir() && !entry.isSymLink())
                self(self, entry.filePath());
        }
    };
    walk(walk, folder);
    return names;
}

// A free port on loopback for the stand-in platform.
quint16 tryItFreePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// A person's world for one run of the script: a private folder standing for the machine, in
// which "shared" is writable by everyone (sticky, like /tmp) and holds the clone, and "home"
// and "runtime" are the person's own. Folders above the private one count as safe, as in the
// application's own tests of its rule, so the clone's folder is the one that makes it unsafe.
class TryItTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_world.isValid());
        m_world.setAutoRemove(true);
        const QDir world(m_world.path());
        for (const QString &name : { u"home"_s, u"runtime"_s, u"tmp"_s, u"shared"_s })
            ASSERT_TRUE(world.mkdir(name));
        ASSERT_EQ(::chmod(QFile::encodeName(m_world.path()).constData(), 0700), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(path(u"runtime"_s)).constData(), 0700), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(path(u"shared"_s)).constData(), 01777), 0);
        // A desktop's sound server keeps its folder in the runtime folder; the application's
        // microphone reads make it when it is missing, which is the sound system's doing.
        ASSERT_TRUE(world.mkpath(u"runtime/pulse"_s));

        // The clone: the script, and what its build would have made.
        m_clone = path(u"shared/clone"_s);
        ASSERT_TRUE(QDir().mkpath(m_clone + u"/scripts"_s));
        ASSERT_TRUE(QFile::copy(SourceTree::root() + u"/scripts/try-it"_s, m_clone + u"/scripts/try-it"_s));
        QMap<QString, QString> built { { u"Sources/Quenby/larkwell"_s, toolBinary() },
            { u"Tests/fake_platform"_s, helperProgram(u"fake_platform"_s) },
            { u"Tests/fake_agentd"_s, helperProgram(u"fake_agentd"_s) } };
        // The libraries and the window's module the program loads from its own folder.
        const QDir programs = QFileInfo(toolBinary()).dir();
        for (const QString &name : programs.entryList({ u"*.so"_s }, QDir::Files))
            built.insert(u"Sources/Quenby/"_s + name, programs.filePath(name));
        for (auto each = built.begin(); each != built.end(); ++each) {
            const QString target = m_clone + u"/build-try/"_s + each.key();
            ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
            // A hard link where the file systems allow it: the program runs by the clone's
            // path either way, as a build of its own would.
            if (::link(QFile::encodeName(each.value()).constData(), QFile::encodeName(target).constData()) != 0) {
                ASSERT_TRUE(QFile::copy(each.value(), target)) << target.toStdString();
            }
        }

        ASSERT_TRUE(QDir().mkpath(path(u"home/.config"_s)));
        QFile mimeapps(mimeappsPath());
        ASSERT_TRUE(mimeapps.open(QIODevice::WriteOnly));
        mimeapps.write(tryItMimeapps);
        mimeapps.close();
        m_homeBefore = tryItContents(path(u"home"_s));
        m_runtimeBefore = tryItContents(path(u"runtime"_s));
    }

    void TearDown() override
    {
        if (m_script.state() == QProcess::NotRunning)
            return;
        if (!ChildSignal::send(m_script, SIGTERM) || !m_script.waitForFinished(tryItGraceMs))
            m_script.kill();
        m_script.waitForFinished(3000);
    }

    [[nodiscard]] QString path(const QString &name) const { return QDir(m_world.path()).filePath(name); }
    [[nodiscard]] QString mimeappsPath() const { return path(u"home/.config/mimeapps.list"_s); }
    [[nodiscard]] QString reportPath() const { return path(u"report"_s); }

    // The person's environment: no display or session bus (the application runs off-screen),
    // and every folder of theirs inside the world.
    [[nodiscard]] QProcessEnvironment person() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString &name : { u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"DBUS_SESSION_BUS_ADDRESS"_s,
                 u"XDG_DATA_HOME"_s, u"XDG_CONFIG_HOME"_s, u"XDG_STATE_HOME"_s, u"XDG_CACHE_HOME"_s,
                 u"LARKWELL_TESTING"_s, u"LARKWELL_AUTH_URL"_s, u"LARKWELL_AGENTD_RUN"_s, u"LARKWELL_AGENTD_HOME"_s })
            environment.remove(name);
        environment.insert(u"HOME"_s, path(u"home"_s));
        environment.insert(u"XDG_RUNTIME_DIR"_s, path(u"runtime"_s));
        environment.insert(u"TMPDIR"_s, path(u"tmp"_s));
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        return environment;
    }

    // Starts the script on what the clone holds; with `intIgnored`, SIGINT is ignored when it
    // starts, as for a command that a shell started in the background.
    void start(bool intIgnored)
    {
        const quint16 port = tryItFreePort();
        ASSERT_NE(port, 0);
        QProcessEnvironment environment = person();
        environment.insert(u"LARKWELL_TRY_PORT"_s, QString::number(port));
        environment.insert(u"LARKWELL_TRY_TRUSTED_FOLDER"_s, m_world.path());
        m_script.setProcessEnvironment(environment);
        m_script.setProcessChannelMode(QProcess::MergedChannels);
        m_script.setStandardInputFile(QProcess::nullDevice());
        const QStringList arguments { m_clone + u"/scripts/try-it"_s, u"--no-build"_s, u"--report"_s, reportPath() };
        if (intIgnored)
            m_script.start(
                u"/bin/sh"_s, QStringList { u"-c"_s, u"trap '' INT; exec bash \"$@\""_s, u"sh"_s } + arguments);
        else
            m_script.start(u"bash"_s, arguments);
        ASSERT_TRUE(m_script.waitForStarted(quenby::test::untilDoneMs));
    }

    // What the script reported once everything ran; empty when it ended first.
    QMap<QString, QString> awaitReport()
    {
        const QDeadlineTimer deadline(tryItPatienceMs);
        while (!QFile::exists(reportPath()) && !deadline.hasExpired() && m_script.state() != QProcess::NotRunning)
            m_script.waitForFinished(100);
        QMap<QString, QString> report;
        QFile file(reportPath());
        if (!file.open(QIODevice::ReadOnly))
            return report;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const qsizetype equals = line.indexOf('=');
            if (equals > 0)
                report.insert(QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.mid(equals + 1)));
        }
        return report;
    }

    // Everything the script printed so far, for a failure's message.
    std::string output()
    {
        m_output += m_script.readAll().toStdString();
        return m_output;
    }

    QTemporaryDir m_world { QDir::tempPath() + u"/larkwell-try-it-test.XXXXXX"_s };
    QString m_clone;
    QStringList m_homeBefore;
    QStringList m_runtimeBefore;
    QProcess m_script;
    std::string m_output;
};

TEST_F(TryItTest, FromACloneOthersCanChangeRegistersAPrivateCopyTheApplicationWouldName)
{
    ASSERT_NO_FATAL_FAILURE(start(false));
    const QMap<QString, QString> report = awaitReport();
    ASSERT_FALSE(report.isEmpty()) << "try-it never came up:\n" << output();

    const QString trusted = ExecutableTrust::trustedRoot(m_world.path());
    const uint me = ::getuid();
    // The world does show the fault: the clone's own program may not be named.
    const QString built = m_clone + u"/build-try/Sources/Quenby/larkwell"_s;
    const std::optional<ExecutableTrust::Refusal> builtRefused
        = DesktopEntry::refusal(built, ExecutableTrust::resolve(built, trusted), me);
    ASSERT_TRUE(builtRefused);
    EXPECT_EQ(builtRefused->reason, u"folder_writable_by_group_or_others"_s);

    // The entry is the scheme's default handler and names a program outside the clone that
    // the application's rule accepts.
    QFile entry(report.value(u"entry"_s));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly)) << entry.fileName().toStdString();
    QString exec;
    for (const QString &line : QString::fromUtf8(entry.readAll()).split(u'\n')) {
        if (line.startsWith(u"Exec="))
            exec = line.mid(5);
    }
    ASSERT_TRUE(exec.endsWith(u" %u"_s)) << exec.toStdString();
    const std::optional<QString> program = DesktopEntry::programOf(exec.chopped(3));
    ASSERT_TRUE(program) << exec.toStdString();
    EXPECT_EQ(*program, report.value(u"handler"_s));
    EXPECT_FALSE(program->startsWith(m_clone + u'/')) << program->toStdString();
    const std::optional<ExecutableTrust::Refusal> refused
        = DesktopEntry::refusal(*program, ExecutableTrust::resolve(*program, trusted), me);
    EXPECT_FALSE(refused) << refused->reason.toStdString() << " " << refused->path.toStdString();
    EXPECT_EQ(QFileInfo(QFileInfo(*program).path()).permissions(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);

    QFile mimeapps(mimeappsPath());
    ASSERT_TRUE(mimeapps.open(QIODevice::ReadOnly));
    const QByteArray registered
        = "\nx-scheme-handler/com.ostwyn.quenby=" + QFileInfo(entry.fileName()).fileName().toUtf8() + ";\n";
    EXPECT_TRUE(mimeapps.readAll().contains(registered));

    // The copy loads nothing from the clone: the libraries beside it, which it runs with, are
    // its folder's too, and the application's rule accepts each.
    const QDir copies = QFileInfo(*program).dir();
    const QStringList libraries = copies.entryList({ u"*.so"_s }, QDir::Files);
    EXPECT_FALSE(libraries.isEmpty()) << copies.path().toStdString();
    for (const QString &name : libraries) {
        const QString library = copies.filePath(name);
        const std::optional<ExecutableTrust::Refusal> libraryRefused
            = DesktopEntry::refusal(library, ExecutableTrust::resolve(library, trusted), me);
        EXPECT_FALSE(libraryRefused) << name.toStdString() << ": " << libraryRefused->reason.toStdString();
    }

    // The run's larkwell command: the person's alone, in a folder of the run's own that the
    // script names on a PATH, starting the private copy as the command-line tool.
    const QString command = report.value(u"command"_s);
    ASSERT_FALSE(command.isEmpty()) << output();
    EXPECT_EQ(QFileInfo(command).fileName(), u"larkwell"_s);
    EXPECT_EQ(QFileInfo(command).permissions(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    EXPECT_EQ(QFileInfo(QFileInfo(command).path()).permissions(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    EXPECT_FALSE(command.startsWith(m_clone + u'/')) << command.toStdString();
    EXPECT_NE(output().find("export PATH=" + QFileInfo(command).path().toStdString() + ":$PATH"), std::string::npos)
        << output();
    QProcess typed;
    typed.setProcessEnvironment(person());
    typed.setWorkingDirectory(path(u"home"_s));
    typed.start(command, { u"--help"_s });
    ASSERT_TRUE(typed.waitForFinished(tryItPatienceMs));
    EXPECT_EQ(typed.exitCode(), 0) << typed.readAllStandardError().toStdString();
    EXPECT_TRUE(typed.readAllStandardOutput().contains("larkwell attach <agent>"));

    // The application takes callbacks once it is up, on a socket in the runtime folder.
    const QString relay = path(u"runtime/larkwell-signin"_s);
    const QDeadlineTimer up(tryItPatienceMs);
    while (!QFileInfo::exists(relay) && !up.hasExpired() && m_script.state() != QProcess::NotRunning)
        m_script.waitForFinished(100);
    ASSERT_TRUE(QFileInfo::exists(relay)) << "the application never listened for callbacks:\n" << output();

    // The desktop starts that program with a callback; it reaches the running application,
    // which answers that no sign-in waits for this one (a copy that reached no application
    // would say it is not running).
    QProcess desktop;
    desktop.setProcessEnvironment(person());
    desktop.start(*program, { u"com.ostwyn.quenby:/oauth/callback?code=stray&state=stray"_s });
    ASSERT_TRUE(desktop.waitForFinished(tryItPatienceMs));
    EXPECT_EQ(desktop.exitCode(), 1);
    EXPECT_EQ(desktop.readAllStandardError(),
        "Larkwell was not waiting for this sign-in address. Sign in again from Larkwell.\n");
}

// How the script was started and which signal reaches it alone.
struct TryItStop
{
    const char *name;
    int signal;
    bool intIgnored;
};

// Test names and failures show the case by its name.
void PrintTo(const TryItStop &stop, std::ostream *out)
{
    *out << stop.name;
}

class TryItStopTest : public TryItTest, public ::testing::WithParamInterface<TryItStop>
{
};

TEST_P(TryItStopTest, ASignalToTheScriptAloneEndsEverythingAndPutsBackWhatItChanged)
{
    const TryItStop &stop = GetParam();
    ASSERT_NO_FATAL_FAILURE(start(stop.intIgnored));
    const QMap<QString, QString> report = awaitReport();
    ASSERT_FALSE(report.isEmpty()) << "try-it never came up:\n" << output();
    QList<qint64> started;
    for (const QString &name : { u"platform"_s, u"agentd"_s, u"app"_s }) {
        started << report.value(name).toLongLong();
        ASSERT_TRUE(tryItRunning(started.last())) << name.toStdString();
    }
    ASSERT_TRUE(QFile::exists(report.value(u"handler"_s)));

    const ChildSignal sent = ChildSignal::send(m_script, stop.signal);
    ASSERT_TRUE(sent) << sent.sentence.toStdString();
    ASSERT_TRUE(m_script.waitForFinished(tryItPatienceMs)) << "try-it stayed up after the signal:\n" << output();
    EXPECT_EQ(m_script.exitStatus(), QProcess::NormalExit) << output();
    EXPECT_EQ(m_script.exitCode(), 128 + stop.signal) << output();

    for (const qint64 pid : started)
        EXPECT_FALSE(tryItRunning(pid)) << pid << " still runs:\n" << output();
    EXPECT_TRUE(tryItGroupMembers(started.last()).isEmpty()) << "the application's group still runs";

    // The person's files as they were: the default handler back, no entry, no folders it made,
    // no copy of the program, no callback socket, no temporary folder.
    QFile mimeapps(mimeappsPath());
    ASSERT_TRUE(mimeapps.open(QIODevice::ReadOnly));
    EXPECT_EQ(mimeapps.readAll(), QByteArray(tryItMimeapps));
    EXPECT_EQ(tryItContents(path(u"home"_s)), m_homeBefore);
    EXPECT_EQ(tryItContents(path(u"runtime"_s)), m_runtimeBefore);
    EXPECT_EQ(tryItContents(path(u"tmp"_s)), QStringList());
}

INSTANTIATE_TEST_SUITE_P(TryIt, TryItStopTest,
    ::testing::Values(TryItStop { "Terminate", SIGTERM, false }, TryItStop { "Interrupt", SIGINT, false },
        TryItStop { "InterruptStartedInTheBackground", SIGINT, true },
        TryItStop { "TerminateStartedInTheBackground", SIGTERM, true }, TryItStop { "HangUp", SIGHUP, false }),
    [](const ::testing::TestParamInfo<TryItStop> &info) { return std::string(info.param.name); });

} // namespace
