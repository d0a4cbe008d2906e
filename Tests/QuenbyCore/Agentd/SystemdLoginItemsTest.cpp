/*
 * Runs SystemdLoginItems against a small shell script in place of systemctl, so registering,
 * unregistering, unmasking and reading status can be checked without a real service manager. A
 * test first plants the script's answers, then drives the item through runTask, and last compares
 * the script's log, the unit file on disk and the error thrown. The script, its log, its answers,
 * the daemon and the unit folder share one temporary folder, so answers must be planted before the
 * call that reads them. Status parsing, the choice of unit folder and the unit's text are also
 * checked directly, the text with systemd-analyze where it is installed.
 */
#include "Agentd/SystemdLoginItems.h"

#include "Agentd/LoginItemError.h"
#include "Agentd/NativeCommand.h"
#include "Support/PosixError.h"
#include "Support/UnsafeExecutableError.h"

#include "Support/LogCapture.h"
#include "Support/RunTask.h"
#include "Support/TempDir.h"

#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// A stand-in for systemctl: it logs its arguments, answers is-enabled with the text of
// "state", and fails a verb whose "fail-<verb>" file exists, with that file's text.
class SystemctlStandIn
{
public:
    SystemctlStandIn()
    {
        // The script takes its verb from $2, so it relies on --user coming first in each call. The
        // log line is written before any branch, so a call that is made to fail is logged too.
        // is-enabled exits 0 even when no state was planted, and adds a line on stderr beside its
        // answer. For any other verb without a fail file the last if takes no branch, which leaves
        // exit status 0, so verbs succeed by default.
        const QString script = u"#!/bin/sh\n"_s + u"dir='"_s + m_dir.path() + u"'\n"_s
            + u"printf '%s\\n' \"$*\" >> \"$dir/log\"\n"_s
            + u"if [ \"$2\" = is-enabled ]; then cat \"$dir/state\" 2>/dev/null; echo 'chatter' >&2; exit 0; fi\n"_s
            + u"if [ -f \"$dir/fail-$2\" ]; then cat \"$dir/fail-$2\"; exit 1; fi\n"_s;
        m_dir.write(u"systemctl"_s, script.toUtf8());
        // A written file has no execute bit by itself, and the script must be started as a
        // program. setPermissions replaces the whole mode, so group and others get nothing.
        QFile::setPermissions(program(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    [[nodiscard]] QString program() const { return m_dir.filePath(u"systemctl"_s); }
    [[nodiscard]] QString unitFolder() const { return m_dir.filePath(u"config/systemd/user"_s); }
    [[nodiscard]] QStringList log() const
    {
        // Each call ends its log line with a newline, so splitting leaves an empty last entry, and
        // empty text splits into one empty string. Dropping those makes size() the number of calls
        // and isEmpty() mean that none was made.
        QStringList lines = QString::fromUtf8(m_dir.read(u"log"_s)).split(u'\n');
        lines.removeAll(QString());
        return lines;
    }
    // The script reads this file at each call, so the answer can be changed between two calls of
    // one test.
    void answer(const QByteArray &state) const { m_dir.write(u"state"_s, state); }
    // A planted failure stays for the life of the fixture: every later call of that verb fails
    // too, whichever method makes it.
    void fail(const QString &verb, const QByteArray &message) const { m_dir.write(u"fail-"_s + verb, message); }

    // The item for a daemon planted at `daemon` inside the stand-in's private folder.
    [[nodiscard]] SystemdLoginItems items(const QString &daemon = u"libexec/larkwell/agentd"_s) const
    {
        // Each call writes the daemon file anew, parent folders included, and hands its path on.
        // The item keeps working on files under m_dir, so the fixture has to outlive it.
        return SystemdLoginItems({ .systemctl = program(),
            .unitFolder = unitFolder(),
            .daemon = m_dir.write(daemon, "#!/bin/sh\n"),
            .trustedFolder = m_dir.path() });
    }

    [[nodiscard]] QString folder() const { return m_dir.path(); }

private:
    TempDir m_dir;
};

// Only the first line counts, with the blanks around it trimmed: "masked" followed by "enabled"
// reads as masked. The match is exact in letter case, and any word outside the three known groups,
// like an empty answer, falls back to notFound instead of being taken for a usable unit.
TEST(SystemdLoginItemsTest, TheUnitsStateReadsAsTheLoginItems)
{
    struct Case
    {
        QByteArray output;
        LoginItemStatus status;
    };
    const Case cases[] = {
        { "enabled\n", LoginItemStatus::enabled },
        { "enabled-runtime\n", LoginItemStatus::enabled },
        { "disabled\n", LoginItemStatus::notRegistered },
        { "linked\n", LoginItemStatus::notRegistered },
        { "linked-runtime\n", LoginItemStatus::notRegistered },
        { "masked\n", LoginItemStatus::requiresApproval },
        { "masked-runtime\n", LoginItemStatus::requiresApproval },
        { "not-found\n", LoginItemStatus::notFound },
        { "", LoginItemStatus::notFound },
        { "static\n", LoginItemStatus::notFound },
        { "indirect\n", LoginItemStatus::notFound },
        { "generated\n", LoginItemStatus::notFound },
        { "transient\n", LoginItemStatus::notFound },
        { "alias\n", LoginItemStatus::notFound },
        { "bad\n", LoginItemStatus::notFound },
        { "Enabled\n", LoginItemStatus::notFound },
        { "  enabled  \n\n", LoginItemStatus::enabled },
        { "masked\nenabled\n", LoginItemStatus::requiresApproval },
    };
    for (const Case &c : cases) {
        // The rows share one EXPECT line, so the trace is what tells which row failed.
        SCOPED_TRACE(c.output.toStdString());
        EXPECT_EQ(SystemdLoginItems::statusFrom(c.output), c.status);
    }
}

// The environment and home are passed in, so the result does not depend on who runs the test.
// XDG_CONFIG_HOME counts only when it is an absolute path: the relative "config", an empty value
// and a missing one all lead to .config under home.
TEST(SystemdLoginItemsTest, TheUnitGoesWhereTheUsersServiceManagerLooks)
{
    const QString home = u"/home/ada"_s;
    EXPECT_EQ(SystemdLoginItems::unitFolder({ { u"XDG_CONFIG_HOME"_s, u"/srv/config"_s } }, home),
        u"/srv/config/systemd/user"_s);
    EXPECT_EQ(SystemdLoginItems::unitFolder({ { u"XDG_CONFIG_HOME"_s, u"config"_s } }, home),
        u"/home/ada/.config/systemd/user"_s);
    EXPECT_EQ(SystemdLoginItems::unitFolder({ { u"XDG_CONFIG_HOME"_s, QString() } }, home),
        u"/home/ada/.config/systemd/user"_s);
    EXPECT_EQ(SystemdLoginItems::unitFolder({}, home), u"/home/ada/.config/systemd/user"_s);
}

TEST(SystemdLoginItemsTest, RegisteringWritesTheUnitThenEnablesAndStartsIt)
{
    const SystemctlStandIn systemctl;
    // The folder names carry a space, a percent sign and a dollar sign, the characters that could
    // be misread inside an ExecStart line.
    SystemdLoginItems items = systemctl.items(u"Lark well/100% $x/agentd"_s);
    EXPECT_FALSE(items.translocated());

    runTask(items.registerItem());

    EXPECT_EQ(items.unitPath(), systemctl.unitFolder() + u"/larkwell-agentd.service"_s);
    QFile unit(items.unitPath());
    ASSERT_TRUE(unit.open(QIODevice::ReadOnly));
    // The whole file is compared byte for byte, so a change to any line of the unit shows here.
    // The quotes keep the space from splitting the path, and the percent sign is doubled because a
    // single one starts a specifier in a unit file: "100% $x" is written as "100%% $x". The dollar
    // sign stays single.
    EXPECT_EQ(unit.readAll(),
        "# Written by Larkwell each time it registers its agent service.\n"
        "[Unit]\n"
        "Description=Larkwell Agents\n"
        "\n[Service]\n"
        "ExecStart=\""
            + QFile::encodeName(systemctl.folder())
            + "/Lark well/100%% $x/agentd\" serve --launchd\n"
              "Restart=on-failure\n"
              "RestartSec=2\n"
              "\n[Install]\n"
              "WantedBy=default.target\n");
    // The reload has to come first: the service manager must have read the new file before enable
    // --now starts the unit from it.
    EXPECT_EQ(
        systemctl.log(), (QStringList { u"--user daemon-reload"_s, u"--user enable --now larkwell-agentd.service"_s }));

    systemctl.answer("enabled\n");
    EXPECT_EQ(runTask(items.status()), LoginItemStatus::enabled);
    EXPECT_EQ(systemctl.log().last(), u"--user is-enabled larkwell-agentd.service"_s);
}

TEST(SystemdLoginItemsTest, TheServiceManagersRefusalReachesThePerson)
{
    const SystemctlStandIn systemctl;
    SystemdLoginItems items = systemctl.items();
    // The text has two lines on purpose, to show how much of it is passed on.
    systemctl.fail(u"enable"_s, "Failed to enable unit: Unit file larkwell-agentd.service is masked.\nmore\n");

    // A try block is used in place of EXPECT_THROW because the error's fields are checked as well.
    // An error of another type is not caught here and still fails the test.
    try {
        runTask(items.registerItem());
        ADD_FAILURE() << "registering a masked unit succeeded";
    } catch (const LoginItemError &error) {
        EXPECT_EQ(error.code(), u"login_item_failed"_s);
        // The detail is the first line of what systemctl printed; "more" is dropped. The user text
        // puts the general sentence on one line and this detail on the next.
        EXPECT_EQ(error.detail(), u"Failed to enable unit: Unit file larkwell-agentd.service is masked."_s);
        EXPECT_EQ(error.userText(),
            u"Larkwell couldn't change Larkwell Agents in Startup Applications.\n"
            u"Failed to enable unit: Unit file larkwell-agentd.service is masked."_s);
    }

    // Registering again tries to start it even when stopping it failed, and fails only with
    // what starting answered.
    systemctl.fail(u"disable"_s, "Failed to disable unit.\n");
    // The enable failure planted above is still in force, so both calls that reregister makes
    // after the reload fail. The failed disable is passed over, and the failed enable is what
    // throws.
    EXPECT_THROW(runTask(items.reregister()), LoginItemError);
    // The first two log lines, a reload and an enable, belong to the registerItem call above, so
    // mid(2) leaves what reregister did.
    EXPECT_EQ(systemctl.log().mid(2),
        (QStringList { u"--user daemon-reload"_s, u"--user disable --now larkwell-agentd.service"_s,
            u"--user enable --now larkwell-agentd.service"_s }));
}

// The same refused disable is judged differently by the two methods. reregister goes on, since a
// unit that was not loaded has nothing to stop and starting it is the aim. unregister has stopping
// as its aim, so there the refusal is an error.
TEST(SystemdLoginItemsTest, RegisteringAgainRestartsTheDaemonAndUnregisteringStopsIt)
{
    const SystemctlStandIn systemctl;
    SystemdLoginItems items = systemctl.items();

    // Nothing was ever registered: there is nothing to take away.
    runTask(items.unregister());
    // With no unit file on disk unregister returns without asking the service manager at all.
    EXPECT_TRUE(systemctl.log().isEmpty());

    systemctl.fail(u"disable"_s, "Unit not loaded.\n");
    runTask(items.reregister());
    EXPECT_TRUE(QFile::exists(items.unitPath()));
    EXPECT_EQ(systemctl.log(),
        (QStringList { u"--user daemon-reload"_s, u"--user disable --now larkwell-agentd.service"_s,
            u"--user enable --now larkwell-agentd.service"_s }));

    EXPECT_THROW(runTask(items.unregister()), LoginItemError);
    // Three calls came from reregister and one from unregister. The refused call is the last, so
    // unregister asks for nothing more after it.
    EXPECT_EQ(systemctl.log().size(), 4);
}

// "Open Startup Applications" on a forbidden unit: the person's mask goes first, then the
// unit is written and started as for any registration.
TEST(SystemdLoginItemsTest, UnmaskingLiftsTheBanBeforeRegistering)
{
    const SystemctlStandIn systemctl;
    SystemdLoginItems items = systemctl.items();

    runTask(items.unmask());
    runTask(items.registerItem());
    // unmask adds a single call and neither writes the unit nor reloads; the other two lines come
    // from registerItem. Callers therefore need both methods, in this order.
    EXPECT_EQ(systemctl.log(),
        (QStringList { u"--user unmask larkwell-agentd.service"_s, u"--user daemon-reload"_s,
            u"--user enable --now larkwell-agentd.service"_s }));

    // A mask the person cannot lift (an administrator's) is told as the item's own failure.
    systemctl.fail(u"unmask"_s, "Failed to unmask unit: Access denied\n");
    try {
        runTask(items.unmask());
        ADD_FAILURE() << "a refused unmask succeeded";
    } catch (const LoginItemError &error) {
        // The newline that ends the message is not part of the detail.
        EXPECT_EQ(error.detail(), u"Failed to unmask unit: Access denied"_s);
    }
}

TEST(SystemdLoginItemsTest, WithoutAServiceManagerTheItemIsNotFound)
{
    TempDir dir;
    const QString daemon = dir.write(u"libexec/larkwell/agentd"_s, "#!/bin/sh\n");
    SystemdLoginItems items({ .systemctl = dir.filePath(u"no-systemctl"_s),
        .unitFolder = dir.filePath(u"units"_s),
        .daemon = daemon,
        .trustedFolder = dir.path() });
    // The two methods treat a missing systemctl differently. status turns it into notFound, so
    // asking is harmless on a system without one, while registerItem lets the PosixError through.
    EXPECT_EQ(runTask(items.status()), LoginItemStatus::notFound);
    EXPECT_THROW(runTask(items.registerItem()), PosixError);

    // A unit folder that cannot be made is told as the item's own failure.
    dir.write(u"file"_s, "not a folder");
    // "file" is a regular file, so no folder can be made below it, not even by root, which a test
    // built on permissions could not promise. systemctl is missing here as well, yet the error is
    // a LoginItemError: the unit folder is dealt with before systemctl is started.
    SystemdLoginItems blocked({ .systemctl = dir.filePath(u"no-systemctl"_s),
        .unitFolder = dir.filePath(u"file/units"_s),
        .daemon = daemon,
        .trustedFolder = dir.path() });
    EXPECT_THROW(runTask(blocked.registerItem()), LoginItemError);
}

// The service manager starts no program whose path holds a quote, a backslash or a control
// character, however the unit escapes it: such a path is refused before anything is written.
TEST(SystemdLoginItemsTest, ADaemonPathTheServiceManagerCannotRunIsRefusedInOurOwnWords)
{
    const SystemctlStandIn systemctl;
    // Each of these is a legal file name on Linux, so the daemon really exists and only the
    // characters in its path can cause the refusal. DEL, 0x7f, counts as a control character like
    // those below 0x20.
    for (const QString &name :
        { u"dq\"x"_s, u"back\\slash"_s, u"it's"_s, u"line\nfeed"_s, u"tab\tx"_s, u"bell\x07"_s, u"del\x7f"_s }) {
        SCOPED_TRACE(name.toStdString());
        SystemdLoginItems items = systemctl.items(name + u"/agentd"_s);
        const QString daemon = systemctl.folder() + u'/' + name + u"/agentd"_s;
        const QString sentence = u"Larkwell couldn't change Larkwell Agents in Startup Applications.\n"
                                 u"Larkwell can't start its agent service from "_s
            + daemon
            + u". The service manager can't run a program whose path holds a quote, a backslash or a "
              u"control character. Move Larkwell to a folder without them."_s;
        // Both ways in need the check. reregister in particular must refuse before its disable
        // call, or it would stop a running daemon that it then cannot start again.
        for (const char *verb : { "register", "reregister" }) {
            SCOPED_TRACE(verb);
            try {
                runTask(qstrcmp(verb, "register") == 0 ? items.registerItem() : items.reregister());
                ADD_FAILURE() << "a daemon the service manager cannot run was registered";
            } catch (const LoginItemError &error) {
                EXPECT_EQ(error.userText(), sentence);
            }
        }
        EXPECT_FALSE(QFile::exists(items.unitPath()));
        EXPECT_TRUE(systemctl.log().isEmpty());
    }
}

// The unit runs the daemon as the person at every login: a daemon that someone else could
// replace is never named in it, and the service manager is not even asked.
TEST(SystemdLoginItemsTest, RegistersNothingForADaemonSomeoneElseCouldReplace)
{
    // Refusals are logged as well as thrown, and the capture collects the lines written under
    // "login".
    test::LogCapture logged("login");
    const SystemctlStandIn systemctl;
    struct Case
    {
        const char *name;
        QString daemon;
        // Makes the daemon unsafe after it was planted; gives false where that cannot be done.
        std::function<bool(const QString &)> spoil;
        QString reason;
        // The path the refusal should name; left empty where that is the daemon itself.
        QString about;
    };
    const QString sharedFolder = systemctl.folder() + u"/shared"_s;
    // The first case loosens "shared", which is two levels above the daemon, so the check has to
    // climb past the direct parent. Its mode 01777 includes the sticky bit, which keeps others
    // from removing files they don't own, yet the folder is refused all the same. Mode 0775
    // differs from an accepted 0755 only by the group's write bit.
    const QList<Case> cases {
        { "a world-writable folder", u"shared/libexec/agentd"_s,
            [&](const QString &) { return ::chmod(QFile::encodeName(sharedFolder).constData(), 01777) == 0; },
            u"folder_writable_by_group_or_others"_s, sharedFolder },
        { "a group-writable daemon", u"group/agentd"_s,
            [](const QString &daemon) { return ::chmod(QFile::encodeName(daemon).constData(), 0775) == 0; },
            u"program_writable_by_group_or_others"_s, QString() },
        // Only root can give a file away; the rule itself is covered for everyone by
        // ExecutableTrust's own tests.
        { "someone else's daemon", u"theirs/agentd"_s,
            [](const QString &daemon) {
                return ::getuid() == 0 && ::chown(QFile::encodeName(daemon).constData(), 4242, 4242) == 0;
            },
            u"program_owned_by_another_user"_s, QString() },
        { "a missing daemon", u"gone/agentd"_s, [](const QString &daemon) { return QFile::remove(daemon); },
            u"program_missing"_s, QString() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SystemdLoginItems items = systemctl.items(c.daemon);
        const QString daemon = systemctl.folder() + u'/' + c.daemon;
        // Without root the ownership case gives false before chown is tried, so it is passed over
        // rather than counted as a failure.
        if (!c.spoil(daemon))
            continue;
        for (const char *verb : { "register", "reregister" }) {
            SCOPED_TRACE(verb);
            // Clearing for each verb keeps the count below exact: one entry from the refused
            // registration and one from checkRegistrable.
            logged.clear();
            try {
                runTask(qstrcmp(verb, "register") == 0 ? items.registerItem() : items.reregister());
                ADD_FAILURE() << "an unsafe daemon was registered";
            } catch (const UnsafeExecutableError &error) {
                EXPECT_EQ(error.code(), u"unsafe_executable"_s);
                EXPECT_EQ(error.refusal().reason, c.reason);
                EXPECT_EQ(error.refusal().path, c.about.isEmpty() ? daemon : c.about);
                EXPECT_EQ(error.executable(), daemon);
            }
            EXPECT_THROW(items.checkRegistrable(), UnsafeExecutableError);
            // An ASSERT, since the next line calls first(), which must not be called on an empty
            // list.
            ASSERT_EQ(logged.entries().size(), 2);
            EXPECT_TRUE(logged.messages().first().contains(c.reason)) << logged.messages().first().toStdString();
            EXPECT_FALSE(QFile::exists(items.unitPath()));
            EXPECT_TRUE(systemctl.log().isEmpty());
        }
        ::chmod(QFile::encodeName(sharedFolder).constData(), 0755);
    }

    // The same folders, made safe again, are accepted.
    SystemdLoginItems items = systemctl.items(u"shared/libexec/agentd"_s);
    // The loop put "shared" back to 0755 and items() planted the daemon again, so the earlier
    // refusals leave nothing behind that blocks this path.
    EXPECT_NO_THROW(items.checkRegistrable());
    runTask(items.registerItem());
    EXPECT_TRUE(QFile::exists(items.unitPath()));
}

// The service manager's own checker reads the unit as written: a daemon path with a space, a
// specifier sign and a dollar sign names the daemon's real file.
TEST(SystemdLoginItemsTest, TheServiceManagerAcceptsTheUnitAsWritten)
{
    const QString analyze = QStandardPaths::findExecutable(u"systemd-analyze"_s);
    if (analyze.isEmpty())
        GTEST_SKIP() << "systemd-analyze is not installed";
    TempDir dir;
    // Each call overwrites the same file. The name has to end in .service, as systemd takes the
    // kind of unit from the suffix.
    const auto verify = [&](const QByteArray &text) {
        const QString unit = dir.write(u"larkwell-agentd.service"_s, text);
        return NativeCommand::runBlocking(analyze, { u"verify"_s, unit }, std::nullopt, 30, true);
    };
    // The folder name holds a literal $HOME, so if the variable were expanded the path would lead
    // to a file that does not exist.
    const QString daemon = dir.write(u"Lark well/100% $HOME/agentd"_s, "#!/bin/sh\n");
    // The checker also reports a program that is not executable.
    QFile::setPermissions(daemon, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // A trivial unit is tried first. If even that fails, the cause is the machine, for instance a
    // container, and the test is skipped instead of blaming our unit.
    const auto plain = verify("[Service]\nExecStart=/bin/true\n");
    if (plain.status != 0)
        GTEST_SKIP() << "units cannot be checked here: " << plain.output.toStdString();

    const auto ours = verify(SystemdLoginItems::unitText(daemon));
    EXPECT_EQ(ours.status, 0) << ours.output.toStdString();
    // This shows that the checker does look up the program; without it, the pass above could mean
    // that the path was never examined.
    const auto missing = verify(SystemdLoginItems::unitText(daemon + u"-missing"_s));
    EXPECT_NE(missing.status, 0);
}

} // namespace
