/*
 * Checks how an AgentInstallation is read from a running process, turned into a shell line that
 * resumes it, and stored as JSON. The inspecting tests describe a process by hand, point it at a
 * small shell script in a temporary folder, and read back the arguments and variables the script
 * recorded beside itself. The resuming tests compare command strings, and one of them also hands
 * its line to a real /bin/sh. Two catalogues are loaded once and shared: the one from the source
 * tree's resources, and a made-up one whose runtimes differ in their version patterns. A provider
 * and the context it is inspected with have to come from the same catalogue.
 */
#include "Runtimes/AgentInstallation.h"

#include "Cloud/CloudFailure.h"
#include "Runtimes/AgentAdapterRegistry.h"
#include "Runtimes/AgentAdapters.h"
#include "Support/AdapterFixtures.h"
#include "Support/DecodingError.h"
#include "Support/PosixError.h"
#include "Support/RunTask.h"
#include "Support/SourceTree.h"
#include "Support/TempDir.h"
#include "Support/UntilDone.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <cerrno>
#include <optional>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

namespace {

// Loaded on first use and kept until the program ends, because installationContext stores its
// address rather than a copy.
const AgentAdapterRegistry &installationCatalogue()
{
    static const AgentAdapterRegistry registry
        = AgentAdapters::load(SourceTree::root() + u"/Resources/AgentAdapters.json"_s);
    return registry;
}

// Runtimes whose version patterns differ: with a group, without one, and one that does not
// compile.
const AgentAdapterRegistry &patternCatalogue()
{
    static const AgentAdapterRegistry registry = [] {
        QJsonArray entries;
        // The ids double as provider names in the version test, which looks them up through
        // installationProvider.
        const QList<std::pair<QString, QString>> patterns { { u"grouped"_s, u"version ([0-9.]+)"_s },
            { u"whole"_s, u"v[0-9]+\\.[0-9]+"_s }, { u"broken"_s, u"([0-9"_s } };
        for (const auto &[id, pattern] : patterns) {
            QJsonObject entry = test::adapterEntry(id, id, id);
            // Inserting under an existing key replaces its value, so the pattern given here is the
            // one in force whatever the fixture entry held.
            entry.insert(u"version"_s,
                QJsonObject { { u"arguments"_s, QJsonArray { u"--version"_s } }, { u"pattern"_s, pattern } });
            entries.append(entry);
        }
        // The entries go through the loader as JSON text. It has to accept the pattern that does
        // not compile, because the test expects that failure later, from inspect, and not while
        // loading.
        return AgentAdapterRegistry::load(QJsonDocument(
            QJsonObject { { u"version"_s, 1 }, { u"adapters"_s, entries }, { u"sharedNever"_s, QJsonArray() } })
                                              .toJson());
    }();
    return registry;
}

// Dereferences the lookup unchecked, so the id must exist in the registry given. Ids from
// patternCatalogue need that registry passed along, since the default does not hold them.
CLIProvider installationProvider(const QString &id, const AgentAdapterRegistry &registry = installationCatalogue())
{
    return *CLIProvider::fromRawValue(id, registry);
}

// A program that records its arguments and two variables (one per line) beside itself and
// prints `output` before it exits with `status`.
QString writeInstallationProbe(const test::TempDir &folder, const QString &name, const QByteArray &output, int status)
{
    // The output is pasted between single quotes in the script, so it must not hold a single quote
    // itself. Percent signs and backslashes are fine, because printf gets the text as an argument
    // to %s and not as its format. The records are named after $0, which places them at the
    // script's path plus ".args" and ".env".
    const QString path = folder.write(name,
        "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\nprintf '%s\\n' \"$CLAUDE_CONFIG_DIR\" \"$FROM_APP\" > "
        "\"$0.env\"\nprintf '%s' '"
            + output + "'\nexit " + QByteArray::number(status) + "\n");
    // Without the execute permission the script could not be started as a program.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Reads one of the records a probe leaves. A record that was never written gives a marker line, so
// a probe that did not run is told apart from one that recorded nothing.
QStringList recordedProbeLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return { u"<nothing recorded>"_s };
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    // The final newline leaves one empty piece after the split: "a\nb\n" gives "a", "b" and "".
    // Just that one is dropped, so an empty value in last place still counts as a line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The identity numbers are fixed and belong to no process the tests start. `arguments` begins with
// the program's own name, as argv does, so a launcher script or the first option is the second
// word.
AgentProcess installationProcess(const CLIProvider &provider, const QString &executable, QStringList arguments,
    QMap<QString, QString> variables = {})
{
    return AgentProcess { AgentProcessIdentity { 4242, 1'700'000'000, 0 }, 1, 4242, provider, executable,
        std::move(arguments), std::move(variables) };
}

AgentInstallation::Context installationContext(const AgentAdapterRegistry &registry = installationCatalogue())
{
    // The context keeps a pointer, so the registry must outlive it, which both static catalogues
    // do. FROM_APP marks the application's own variables in a probe's record, and /home/app-user
    // is the home expected when the process names none.
    return AgentInstallation::Context { &registry,
        QMap<QString, QString> { { u"PATH"_s, u"/usr/bin:/bin"_s }, { u"FROM_APP"_s, u"app"_s } }, u"/home/app-user"_s,
        {} };
}

// The code of the failure `inspect` ends with, or nothing when it gives an installation.
std::optional<QString> inspectFailure(const AgentProcess &process, const AgentInstallation::Context &context)
{
    // Catches Failure and nothing wider, so an exception of an unrelated type leaves this helper
    // and fails the calling test instead of passing for "no failure".
    try {
        (void)test::runTask(AgentInstallation::inspect(process, {}, context));
    } catch (const Failure &failure) {
        return failure.code();
    }
    return std::nullopt;
}

// Puts the manifest under the same root as a managed program: for "grouped",
// root/.larkwell/agents/grouped/larkwell.json beside root/.larkwell/local/tools/grouped. It
// returns void because ASSERT_TRUE needs that, and a failed assertion leaves this helper but not
// the test that called it.
void writeToolManifest(const QString &folderRoot, const QString &id, const QByteArray &json)
{
    const QString path = folderRoot + u"/.larkwell/agents/"_s + id + u"/larkwell.json"_s;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(json);
}

} // namespace

// The words are those after the program's name. What picks a conversation, and the prompt, must
// go, because resume adds its own conversation words and the prompt has already been given. The
// order of the kept words stays.
TEST(AgentInstallationTest, ResumeOptionsKeepOnlyWhatAResumedRunNeeds)
{
    const QString id = u"0f3a6c1e-58b2-4d7e-9a41-c2b8e5d0f917"_s;
    struct Case
    {
        const char *name;
        QString provider;
        QStringList words;
        QStringList kept;
    };
    // Whether a bare word survives depends on the option before it. After --model, "opus" is kept
    // as its value; after the flag --verbose, "say hi" is a prompt and goes. An option never takes
    // a word starting with "-" as its value, so in "-r -x -r" both -r drop alone and -x stays. For
    // opencode, "run" and "prompt" follow no option and go, while "abc" stays with --session.
    const QList<Case> cases {
        { "claude: continue, resume and prompt go, an unknown option keeps its value", u"claude"_s,
            { u"--model"_s, u"opus"_s, u"-c"_s, u"--resume"_s, id, u"fix the bug"_s }, { u"--model"_s, u"opus"_s } },
        { "claude: resume joined by = goes, another joined option takes no next word", u"claude"_s,
            { u"--resume="_s + id, u"--model=opus"_s, u"next"_s }, { u"--model=opus"_s } },
        { "claude: a flag takes no value", u"claude"_s, { u"--verbose"_s, u"say hi"_s, u"--debug"_s },
            { u"--verbose"_s, u"--debug"_s } },
        { "claude: nothing after --", u"claude"_s, { u"--add-dir"_s, u"/x"_s, u"--"_s, u"--model"_s, u"m"_s },
            { u"--add-dir"_s, u"/x"_s } },
        { "claude: an option before another option keeps no value", u"claude"_s,
            { u"--add-dir"_s, u"-p"_s, u"--session-id"_s, id, u"--fork-session"_s }, { u"--add-dir"_s, u"-p"_s } },
        { "claude: a value option at the end, or before an option, drops alone", u"claude"_s,
            { u"-r"_s, u"-x"_s, u"-r"_s }, { u"-x"_s } },
        { "codex: the prompt is positional and -C goes with its folder", u"codex"_s,
            { u"resume"_s, u"--last"_s, u"--search"_s, u"write tests"_s, u"-C"_s, u"/tmp/x"_s }, { u"--search"_s } },
        { "codex: images and folders in both forms go", u"codex"_s,
            { u"-i"_s, u"a.png"_s, u"--cd=/x"_s, u"--image=b.png"_s, u"--oss"_s, u"-m"_s, u"o3"_s },
            { u"--oss"_s, u"-m"_s, u"o3"_s } },
        { "codex: fork words go", u"codex"_s,
            { u"fork"_s, u"--all"_s, u"--include-non-interactive"_s, u"--fork-session"_s, u"--profile"_s, u"p"_s },
            { u"--profile"_s, u"p"_s } },
        { "without a grammar every option stays and positional words go", u"opencode"_s,
            { u"run"_s, u"--session"_s, u"abc"_s, u"prompt"_s, u"-c"_s, u"--port=3"_s, u"--continue"_s },
            { u"--session"_s, u"abc"_s, u"-c"_s, u"--port=3"_s, u"--continue"_s } },
        { "nothing", u"claude"_s, {}, {} },
    };
    for (const Case &entry : cases) {
        // The cases share one expectation, so the name is what tells a reader which of them
        // failed.
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(AgentInstallation::resumeOptions(entry.words, installationProvider(entry.provider)), entry.kept);
    }
}

TEST(AgentInstallationTest, ResumeBuildsOneQuotedCommandLine)
{
    // Given in upper case but expected in lower case in the commands, because QUuid stores the
    // value and not its spelling.
    const QUuid id = QUuid::fromString(u"0F3A6C1E-58B2-4D7E-9A41-C2B8E5D0F917"_s);
    const AgentInstallation claude { installationProvider(u"claude"_s), u"/usr/bin/node"_s, { u"/opt/cli.js"_s },
        u"2.0.1"_s, u"/home/u"_s, u"/home/u/.claude-work"_s, { u"--model"_s, u"opus"_s } };
    // The variants are copies, so their order matters: codex, assigning, dashed and both start
    // from bare after it has lost its settings folder, launcher and options, while managed starts
    // from the full claude.
    AgentInstallation bare = claude;
    bare.configuration.reset();
    bare.launcher.clear();
    bare.executable = u"/usr/local/bin/claude"_s;
    bare.arguments.clear();
    AgentInstallation codex = bare;
    codex.provider = installationProvider(u"codex"_s);
    codex.executable = u"/usr/local/bin/codex"_s;
    AgentInstallation managed = claude;
    // In the expected line, what follows ".larkwell/local" is replaced by "bin/claude", so the
    // version folder and the launcher do not appear. The apostrophe checks that the rewritten path
    // is still quoted.
    managed.executable = u"/srv/it's/.larkwell/local/tools/claude/2.0.1/node_modules/.bin/claude"_s;
    AgentInstallation assigning = bare;
    assigning.executable = u"/opt/a=b/claude"_s;
    AgentInstallation dashed = bare;
    dashed.executable = u"-i"_s;
    AgentInstallation both = bare;
    // Needs both treatments: "./" stops the leading "-" from being read as an option, but "./-a=b"
    // still holds "=", so it also goes through sh. There the extra 'sh' fills $0, which leaves
    // "$@" starting with the program.
    both.executable = u"-a=b"_s;

    struct Case
    {
        const char *name;
        AgentInstallation installation;
        std::optional<QUuid> conversation;
        QString directory;
        bool running;
        QString command;
    };
    // Words are wrapped in single quotes, and a quote inside one closes the string, adds an
    // escaped quote and opens it again: it's becomes 'it'\''s'. The "--" keeps cd from reading a
    // folder as an option, and "&&" keeps the program from starting in the wrong folder when cd
    // fails. The order is program, launcher, conversation words, then kept options. When nothing
    // is running, the line ends after cd even though a conversation is given.
    const QList<Case> cases {
        { "resuming, with the settings folder and the launcher", claude, id, u"/work/a b"_s, true,
            u"cd -- '/work/a b' && '/usr/bin/env' 'CLAUDE_CONFIG_DIR=/home/u/.claude-work' '/usr/bin/node' "
            "'/opt/cli.js' '--resume' '0f3a6c1e-58b2-4d7e-9a41-c2b8e5d0f917' '--model' 'opus'"_s },
        { "fresh", claude, std::nullopt, u"/w"_s, true,
            u"cd -- '/w' && '/usr/bin/env' 'CLAUDE_CONFIG_DIR=/home/u/.claude-work' '/usr/bin/node' '/opt/cli.js' "
            "'--model' 'opus'"_s },
        { "no settings folder: no assignment after env", bare, id, u"/w"_s, true,
            u"cd -- '/w' && '/usr/bin/env' '/usr/local/bin/claude' '--resume' "
            "'0f3a6c1e-58b2-4d7e-9a41-c2b8e5d0f917'"_s },
        { "the runtime's own resume words", codex, id, u"/w"_s, true,
            u"cd -- '/w' && '/usr/bin/env' '/usr/local/bin/codex' 'resume' '0f3a6c1e-58b2-4d7e-9a41-c2b8e5d0f917'"_s },
        { "a managed install runs its shim, without the launcher", managed, std::nullopt, u"/w"_s, true,
            u"cd -- '/w' && '/usr/bin/env' 'CLAUDE_CONFIG_DIR=/home/u/.claude-work' "
            "'/srv/it'\\''s/.larkwell/local/bin/claude' '--model' 'opus'"_s },
        // env would take these for an assignment or its own option.
        { "a program holding =", assigning, std::nullopt, u"/w"_s, true,
            u"cd -- '/w' && '/usr/bin/env' '/bin/sh' '-c' 'exec \"$@\"' 'sh' '/opt/a=b/claude'"_s },
        { "a program starting with -", dashed, std::nullopt, u"/w"_s, true, u"cd -- '/w' && '/usr/bin/env' './-i'"_s },
        { "both", both, std::nullopt, u"/w"_s, true,
            u"cd -- '/w' && '/usr/bin/env' '/bin/sh' '-c' 'exec \"$@\"' 'sh' './-a=b'"_s },
        { "not running: only the change of folder", claude, id, u"/it's here"_s, false, u"cd -- '/it'\\''s here'"_s },
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(
            entry.installation.resume(entry.conversation, entry.directory, entry.running, installationCatalogue()),
            entry.command);
    }
}

// The shell reads back exactly the folder, program, settings folder and words it was given,
// whatever they hold, and runs nothing else.
TEST(AgentInstallationTest, HostileNamesCannotChangeTheResumedCommand)
{
    const test::TempDir folder;
    ASSERT_TRUE(folder.isValid());
    // The program writes its folder, its settings folder and its arguments here, each followed by
    // a line of two dashes. A newline alone could not separate them, as one of the names below
    // holds a newline itself.
    const QString record = folder.filePath(u"record"_s);
    // A program folder holding a quote and "=" also tests that env never reads the program
    // as an assignment.
    const QString program = folder.write(u"it's a=b/$(touch pwned)/claude"_s,
        "#!/bin/sh\nfor word in \"$PWD\" \"$CLAUDE_CONFIG_DIR\" \"$@\"; do printf '%s\\n--\\n' \"$word\"; done > '"
            + QFile::encodeName(record) + "'\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // Each name serves as a folder, as part of the settings folder, as an option's value and
    // joined to an option by "=". It must hold no slash, or mkpath would make nested folders out
    // of it.
    const QStringList hostile { u"$(touch pwned)"_s, u"`touch pwned`"_s, u"it's"_s, u"two\nlines; touch pwned"_s,
        u"-rf"_s, u"\"quoted\" && touch pwned"_s, u"*"_s, u"a\\'b"_s };
    const QUuid id = QUuid::createUuid();
    for (const QString &name : hostile) {
        SCOPED_TRACE(name.toStdString());
        // Otherwise a run that never reached the program could be judged by the record of the name
        // before it.
        QFile::remove(record);
        ASSERT_TRUE(QDir(folder.path()).mkpath(u"work/"_s + name));
        const AgentInstallation installation { installationProvider(u"claude"_s), program, {}, u"1.0.0"_s,
            folder.path(), folder.filePath(u"settings "_s + name), { u"--model"_s, name, u"--x="_s + name } };
        // "-rf" as it stands, relative to the shell's folder, so cd sees a leading "-".
        const QString command = installation.resume(id, name, true, installationCatalogue());

        QProcess shell;
        shell.setWorkingDirectory(folder.filePath(u"work"_s));
        // QProcess passes the command as a single argument without a shell of its own, so /bin/sh
        // parses the line exactly once, as a terminal would.
        shell.start(u"/bin/sh"_s, { u"-c"_s, command });
        ASSERT_TRUE(shell.waitForFinished(quenby::test::untilDoneMs));
        EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();

        QFile file(record);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QStringList words = QString::fromUtf8(file.readAll()).split(u"\n--\n"_s);
        // The last word is followed by a separator too, so the split ends with an empty piece that
        // is no word.
        words.removeLast();
        EXPECT_EQ(words,
            (QStringList { folder.filePath(u"work/"_s + name), folder.filePath(u"settings "_s + name), u"--resume"_s,
                id.toString(QUuid::WithoutBraces), u"--model"_s, name, u"--x="_s + name }));
        // The shell starts in "work", so a substitution expanded while it reads the folder name
        // would leave its file there.
        EXPECT_FALSE(QFileInfo::exists(folder.filePath(u"work/pwned"_s)));
        EXPECT_FALSE(QFileInfo::exists(folder.filePath(u"pwned"_s)));
    }
}

// Follows one inspection from start to end: the program is run for its version, the home and
// settings folders come from the process's variables, and its arguments are cut down as
// resumeOptions does, here leaving "--model opus" without "-c" and "hello".
TEST(AgentInstallationTest, InspectReadsTheRunningProcess)
{
    const test::TempDir folder;
    const QString claude = writeInstallationProbe(folder, u"bin/claude"_s, "2.1.4 (Claude Code)\n", 0);
    const AgentProcess process = installationProcess(installationProvider(u"claude"_s), claude,
        { u"claude"_s, u"--model"_s, u"opus"_s, u"-c"_s, u"hello"_s },
        { { u"HOME"_s, u"/home/tab"_s }, { u"CLAUDE_CONFIG_DIR"_s, u"/home/tab/.claude-2"_s } });

    // The empty braces are a stop token without a source, so nothing can cancel this inspection.
    const AgentInstallation installation
        = test::runTask(AgentInstallation::inspect(process, {}, installationContext()));
    EXPECT_EQ(installation,
        (AgentInstallation { process.provider, claude, {}, u"2.1.4"_s, u"/home/tab"_s, u"/home/tab/.claude-2"_s,
            { u"--model"_s, u"opus"_s } }));
    // The probe gets the version argument alone, so the process's own options and prompt are not
    // run a second time.
    EXPECT_EQ(recordedProbeLines(claude + u".args"_s), QStringList { u"--version"_s });
    // The process's variables lie over the application's own.
    EXPECT_EQ(recordedProbeLines(claude + u".env"_s), (QStringList { u"/home/tab/.claude-2"_s, u"app"_s }));
}

TEST(AgentInstallationTest, InspectFindsTheNodeLauncherAndFallsBackForUnsetFolders)
{
    const test::TempDir folder;
    const QString node = writeInstallationProbe(folder, u"bin/node"_s, "2.0.0\n", 0);
    struct Case
    {
        const char *name;
        QStringList arguments;
        QMap<QString, QString> variables;
        QStringList launcher;
        QStringList probeArguments;
        QString home;
        // Holding nothing means that no settings folder was named, and resume then writes no
        // assignment after env.
        std::optional<QString> configuration;
        QStringList kept;
    };
    // In the first case /opt/cli.js becomes the launcher, so the version is asked with "node
    // /opt/cli.js --version"; node alone would report its own. Then "-r x" goes and --verbose
    // stays. A variable that is set but empty counts as unset: the home falls back to the
    // context's, and the settings folder stays absent.
    const QList<Case> cases {
        { "a script after node is the launcher", { u"node"_s, u"/opt/cli.js"_s, u"--verbose"_s, u"-r"_s, u"x"_s }, {},
            { u"/opt/cli.js"_s }, { u"/opt/cli.js"_s, u"--version"_s }, u"/home/app-user"_s, std::nullopt,
            { u"--verbose"_s } },
        { "node alone has no launcher", { u"node"_s }, {}, {}, { u"--version"_s }, u"/home/app-user"_s, std::nullopt,
            {} },
        { "empty variables name no folder", { u"node"_s, u"/opt/cli.js"_s },
            { { u"HOME"_s, QString() }, { u"CLAUDE_CONFIG_DIR"_s, QString() } }, { u"/opt/cli.js"_s },
            { u"/opt/cli.js"_s, u"--version"_s }, u"/home/app-user"_s, std::nullopt, {} },
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        const AgentProcess process
            = installationProcess(installationProvider(u"claude"_s), node, entry.arguments, entry.variables);
        const AgentInstallation installation
            = test::runTask(AgentInstallation::inspect(process, {}, installationContext()));
        EXPECT_EQ(installation.launcher, entry.launcher);
        // The script overwrites its record on each run, so this reads the probe of the current
        // case.
        EXPECT_EQ(recordedProbeLines(node + u".args"_s), entry.probeArguments);
        EXPECT_EQ(installation.home, entry.home);
        EXPECT_EQ(installation.configuration, entry.configuration);
        EXPECT_EQ(installation.arguments, entry.kept);
        EXPECT_EQ(installation.version, u"2.0.0"_s);
    }
}

// A managed install takes its version from its manifest if that holds a usable one. Otherwise the
// probe decides, and it counts only when it exits with 0 and its output matches the pattern.
TEST(AgentInstallationTest, VersionComesFromThePatternOrTheManifest)
{
    const test::TempDir folder;
    const QString managedRoot = folder.filePath(u"root"_s);
    struct Case
    {
        const char *name;
        QString provider;
        QString program;
        QByteArray output;
        int status;
        std::optional<QByteArray> manifest;
        // Nothing here means that inspect must fail with agent_version_unavailable.
        std::optional<QString> version;
    };
    // Relative to the temporary folder, under managedRoot. The 1.0.0 in the path is no case's
    // expected result, so a version taken from the folder name would be noticed.
    const QString managed = u"root/.larkwell/local/tools/grouped/1.0.0/bin/grouped"_s;
    const QByteArray manifest = R"({"version":"9.9.9","source":"npm","updatedAt":"2025-01-01T00:00:00Z"})";
    // The first case has two matches, and 1.2.3 wins as the earlier. Without a group the whole
    // match counts, so "v12.7-beta" gives v12.7, since the pattern ends after the digits. A probe
    // that prints a matching version but exits with 1 is still refused.
    const QList<Case> cases {
        { "group 1 of the first match", u"grouped"_s, u"a/grouped"_s, "tool version 1.2.3, version 4.5.6\n", 0, {},
            u"1.2.3"_s },
        { "the whole match without groups", u"whole"_s, u"a/whole"_s, "whole v12.7-beta\n", 0, {}, u"v12.7"_s },
        { "no match", u"grouped"_s, u"a/grouped"_s, "no number here\n", 0, {}, std::nullopt },
        { "a pattern that does not compile", u"broken"_s, u"a/broken"_s, "1.2.3\n", 0, {}, std::nullopt },
        { "a failing probe", u"grouped"_s, u"a/grouped"_s, "version 1.2.3\n", 1, {}, std::nullopt },
        { "a managed install's manifest wins over a failing probe", u"grouped"_s, managed, "", 1, manifest,
            u"9.9.9"_s },
        { "and over what the probe says", u"grouped"_s, managed, "version 1.2.3\n", 0, manifest, u"9.9.9"_s },
        { "a managed install without a manifest needs its probe", u"grouped"_s, managed, "", 1, {}, std::nullopt },
        { "a manifest that is not JSON leaves the probe to decide", u"grouped"_s, managed, "version 1.2.3\n", 0,
            QByteArray("{not json"), u"1.2.3"_s },
        { "a manifest without a version", u"grouped"_s, managed, "", 1,
            QByteArray(R"({"version":"","source":"npm","updatedAt":"x"})"), std::nullopt },
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        // Clears the manifest of the case before. It must come before the probe is written,
        // because a managed program lies under this same root and would be deleted with it.
        QDir(managedRoot).removeRecursively();
        if (entry.manifest)
            writeToolManifest(managedRoot, entry.provider, *entry.manifest);
        const QString program = writeInstallationProbe(folder, entry.program, entry.output, entry.status);
        const AgentProcess process = installationProcess(
            installationProvider(entry.provider, patternCatalogue()), program, { entry.provider });
        const AgentInstallation::Context context = installationContext(patternCatalogue());
        if (entry.version) {
            EXPECT_EQ(test::runTask(AgentInstallation::inspect(process, {}, context)).version, *entry.version);
        } else {
            EXPECT_EQ(inspectFailure(process, context), u"agent_version_unavailable"_s);
        }
    }
}

// A probe that cannot be started, or is cancelled, ends inspect with that cause and not with
// agent_version_unavailable, which stands for a probe that ran without giving a version.
TEST(AgentInstallationTest, InspectPassesOnTheProbeRunsOwnFailure)
{
    const test::TempDir folder;
    const AgentProcess missing
        = installationProcess(installationProvider(u"claude"_s), folder.filePath(u"gone/claude"_s), { u"claude"_s });
    // Caught by hand rather than with EXPECT_THROW, so that the error number can be checked as
    // well.
    try {
        (void)test::runTask(AgentInstallation::inspect(missing, {}, installationContext()));
        ADD_FAILURE() << "a program that is not there was inspected";
    } catch (const PosixError &error) {
        EXPECT_EQ(error.errorNumber(), ENOENT);
    }

    const QString claude = writeInstallationProbe(folder, u"claude"_s, "1.0.0\n", 0);
    std::stop_source stop;
    // Stop is requested before inspect begins, so the program must not be started at all. The
    // absent record checked at the end shows that it was not.
    stop.request_stop();
    EXPECT_THROW((void)test::runTask(AgentInstallation::inspect(
                     installationProcess(installationProvider(u"claude"_s), claude, { u"claude"_s }), stop.get_token(),
                     installationContext())),
        CancelledError);
    EXPECT_FALSE(QFileInfo::exists(claude + u".args"_s));
}

// Covers the round trip with and without a settings folder, then breaks one key at a time and
// checks that the error names it.
TEST(AgentInstallationTest, EncodesExactlyItsKeys)
{
    const AgentInstallation full { installationProvider(u"codex"_s), u"/usr/bin/codex"_s, {}, u"0.5.0"_s, u"/home/u"_s,
        u"/home/u/.codex-2"_s, { u"--search"_s } };
    AgentInstallation bare = full;
    bare.configuration.reset();

    const QJsonObject encoded = full.encode();
    // QJsonObject gives its keys in sorted order, so the expected list is alphabetical and does
    // not follow the order of the fields.
    EXPECT_EQ(encoded.keys(),
        (QStringList { u"arguments"_s, u"configuration"_s, u"executable"_s, u"home"_s, u"launcher"_s, u"provider"_s,
            u"version"_s }));
    EXPECT_EQ(encoded.value(u"provider"_s).toString(), u"codex"_s);
    EXPECT_EQ(AgentInstallation::decode(encoded, installationCatalogue()), full);
    // An absent settings folder leaves its key out instead of writing null, and decode accepts
    // that.
    EXPECT_FALSE(bare.encode().contains(u"configuration"_s));
    EXPECT_EQ(AgentInstallation::decode(bare.encode(), installationCatalogue()), bare);

    struct Case
    {
        const char *name;
        QString key;
        // Undefined stands for removing the key; any other value replaces the one encoded.
        QJsonValue value;
        QString path;
    };
    // A provider that is text but not in the catalogue fails just as an absent one does. The
    // settings folder may be left out, but when it is there it has to be text, so the number 3 is
    // refused.
    const QList<Case> broken {
        { "provider missing", u"provider"_s, QJsonValue::Undefined, u"provider"_s },
        { "provider unknown", u"provider"_s, u"nobody"_s, u"provider"_s },
        { "version missing", u"version"_s, QJsonValue::Undefined, u"version"_s },
        { "launcher not a list", u"launcher"_s, u"node"_s, u"launcher"_s },
        { "configuration not text", u"configuration"_s, 3, u"configuration"_s },
    };
    for (const Case &entry : broken) {
        SCOPED_TRACE(entry.name);
        // A fresh copy for each case, so that exactly one key is wrong at a time.
        QJsonObject object = encoded;
        if (entry.value.isUndefined())
            object.remove(entry.key);
        else
            object.insert(entry.key, entry.value);
        try {
            (void)AgentInstallation::decode(object, installationCatalogue());
            ADD_FAILURE() << "decoded";
        } catch (const DecodingError &error) {
            EXPECT_EQ(error.path(), entry.path);
        }
    }
}
