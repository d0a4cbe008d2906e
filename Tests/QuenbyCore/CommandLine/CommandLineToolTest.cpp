/*
 * Checks the texts and paths that CommandLineTool works out, mostly as tables of inputs and
 * written-out results. stamped() puts a stamp, made of the original script's digest and the
 * executable's path, into a copy of the script, and isOurs() and isCurrent() read it back, so a
 * change to the stamp's form affects both sides. The tests that need files make their own
 * temporary folders. The last two run the stamped script under /bin/sh, the first of them with a
 * small printing program in place of the application.
 */
#include "CommandLine/CommandLineTool.h"

#include "Support/TempDir.h"
#include "Support/UntilDone.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// A program that prints the path it was started as and then each of its arguments, one a
// line, standing in for the application's executable.
constexpr QByteArrayView toolArgumentPrinter = "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\"\n";

// Adds the owner's execute bit to the mode the file was given, since the script has to be able to
// start it, and returns the path to stamp into the script.
QString toolPlantProgram(const test::TempDir &dir, const QString &name, QByteArrayView text)
{
    const QString path = dir.write(name, text.toByteArray());
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    return path;
}

// The list of lines is not empty even when nothing was printed: splitting an empty text gives one
// empty string.
struct ToolShimRun
{
    int exitCode = -1;
    QStringList lines;
    QString errors;
};

// The shell is given the shim as a file to read, so the shim needs no execute bit. Standard input
// is the null device, so a program that reads it meets the end of input instead of waiting.
ToolShimRun toolRunShim(const QString &shim, const QStringList &arguments, const QString &folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(u"/bin/sh"_s, QStringList { shim } + arguments);
    process.waitForFinished(test::untilDoneMs);
    QString out = QString::fromUtf8(process.readAllStandardOutput());
    // Drops one line break only. An empty last argument prints as a blank line, so "a\n\n" becomes
    // "a\n" and splits into "a" and an empty string, which keeps that argument visible.
    if (out.endsWith(u'\n'))
        out.chop(1);
    return { process.exitCode(), out.split(u'\n'), QString::fromUtf8(process.readAllStandardError()) };
}

TEST(CommandLineToolTest, DigestIsTheFirstEightBytesOfTheScriptsSha256)
{
    // This is the beginning of the well-known SHA-256 result for "abc". Eight bytes make sixteen
    // hexadecimal digits whatever the text's length, and a final line break counts as part of the
    // script.
    EXPECT_EQ(CommandLineTool::digest(u"abc"_s), u"ba7816bf8f01cfea"_s);
    EXPECT_EQ(CommandLineTool::digest(u"é"_s).size(), 16);
    EXPECT_NE(CommandLineTool::digest(u"abc\n"_s), CommandLineTool::digest(u"abc"_s));
}

TEST(CommandLineToolTest, EmbedsOnlyAbsolutePathsThatStayOnOneLine)
{
    // Paths are cleaned as text: in the second case the dot and the doubled slash go and b/..
    // cancels out, leaving /opt/a/larkwell. Quotes, dollars and backticks pass unchanged, as
    // quoting them is left to stamped(). Line breaks are refused because the stamp is a one-line
    // comment, and whatever followed the break would become a line of script.
    const QList<std::pair<QString, std::optional<QString>>> cases {
        { u"/usr/bin/larkwell"_s, u"/usr/bin/larkwell"_s },
        { u"/opt/./a//b/../larkwell"_s, u"/opt/a/larkwell"_s },
        { u"/opt/My Apps/say \"hi\"/$HOME/`id`/back\\slash/it's/larkwell"_s,
            u"/opt/My Apps/say \"hi\"/$HOME/`id`/back\\slash/it's/larkwell"_s },
        { u"larkwell"_s, std::nullopt },
        { QString(), std::nullopt },
        { u"/opt/new\nline/larkwell"_s, std::nullopt },
        { u"/opt/carriage\rreturn/larkwell"_s, std::nullopt },
    };
    for (const auto &[path, expected] : cases) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(CommandLineTool::embeddable(path), expected);
    }
}

TEST(CommandLineToolTest, PutsTheStampBelowTheInterpreterLineAndLeavesOtherLinesAlone)
{
    const QString executable = u"/opt/larkwell/larkwell"_s;
    struct Case
    {
        const char *name;
        QString script;
        QString expected;
    };
    // The stamp is computed from the script as it was before stamping, which lets isCurrent()
    // compare a copy with the shipped text later.
    const auto stampOf = [&](const QString &script) { return CommandLineTool::stamp(script, executable); };
    const QString withInterpreter = u"#!/bin/sh\n\nLARKWELL_INSTALLED_APP=\"\"\necho \"$LARKWELL_INSTALLED_APP\"\n"_s;
    const QString withoutInterpreter = u"echo one\n\n\necho two"_s;
    // Only the empty assignment is filled in; the echo line that uses the same variable stays as
    // it is. The path goes into single quotes, where the shell expands nothing. A script without
    // an interpreter line gets the stamp on top, and a missing final line break is not added.
    const QList<Case> cases {
        { "interpreter line", withInterpreter,
            u"#!/bin/sh\n"_s + stampOf(withInterpreter)
                + u"\n\nLARKWELL_INSTALLED_APP='/opt/larkwell/larkwell'\necho \"$LARKWELL_INSTALLED_APP\"\n"_s },
        { "no interpreter line", withoutInterpreter, stampOf(withoutInterpreter) + u"\necho one\n\n\necho two"_s },
        { "no assignment", u"#!/bin/sh\nexit 0\n"_s,
            u"#!/bin/sh\n"_s + stampOf(u"#!/bin/sh\nexit 0\n"_s) + u"\nexit 0\n"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CommandLineTool::stamped(c.script, executable), c.expected);
    }
    EXPECT_EQ(stampOf(withInterpreter),
        u"# larkwell-shim "_s + CommandLineTool::digest(withInterpreter) + u" /opt/larkwell/larkwell"_s);
}

TEST(CommandLineToolTest, LeavesTheAssignmentEmptyForAPathItCannotEmbed)
{
    const QString script = u"#!/bin/sh\nLARKWELL_INSTALLED_APP=\"\"\n"_s;
    // The stamp then has a dash in place of the path but still carries the digest. The line breaks
    // inside the expected texts make sure that whole lines are matched.
    const QString text = CommandLineTool::stamped(script, u"/opt/new\nline/larkwell"_s);
    EXPECT_TRUE(text.contains(u"\nLARKWELL_INSTALLED_APP=\"\"\n"_s));
    EXPECT_TRUE(text.contains(u"\n# larkwell-shim "_s + CommandLineTool::digest(script) + u" -\n"_s));
}

TEST(CommandLineToolTest, TellsItsOwnAndCurrentCopiesByTheStamp)
{
    const QString script = CommandLineTool::shippedScript();
    ASSERT_FALSE(script.isEmpty());
    const QString executable = u"/opt/larkwell/larkwell"_s;
    const QString installed = CommandLineTool::stamped(script, executable);
    const QString stampLine = CommandLineTool::stamp(script, executable);
    struct Case
    {
        const char *name;
        QString text;
        bool ours;
        bool current;
    };
    // Empty lines do not count towards the stamp's position: in the second case it is the fifth
    // line but the second with text, and it is found, while the fourth line with text is too late.
    // That case also shows that isCurrent() goes by the stamp and not by the rest, as its text has
    // no script body at all. An addition after the stamp keeps the copy ours but no longer
    // current.
    const QList<Case> cases {
        { "as installed", installed, true, true },
        { "stamp after empty lines", u"\n\n#!/bin/sh\n\n"_s + stampLine + u"\n"_s, true, true },
        { "application moved", CommandLineTool::stamped(script, u"/usr/bin/larkwell"_s), true, false },
        { "newer script", CommandLineTool::stamped(script + u"\n"_s, executable), true, false },
        { "stamp on the fourth line", u"#!/bin/sh\n# one\n# two\n"_s + stampLine + u"\n"_s, false, false },
        { "stamp with more after it", u"#!/bin/sh\n"_s + stampLine + u" extra\n"_s, true, false },
        { "someone else's script", u"#!/bin/sh\nexec /usr/bin/other \"$@\"\n"_s, false, false },
        { "empty", QString(), false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CommandLineTool::isOurs(c.text), c.ours);
        EXPECT_EQ(CommandLineTool::isCurrent(c.text, script, executable), c.current);
    }
}

TEST(CommandLineToolTest, ListsTheSharedFolderBeforeTheOneInTheHomeFolder)
{
    // The order matters, because the installer tries the folders from first to last. The slash at
    // the end of the home folder must not be doubled.
    EXPECT_EQ(CommandLineTool::destinations(u"/home/ada/"_s),
        (QStringList { u"/usr/local/bin"_s, u"/home/ada/.local/bin"_s }));
}

TEST(CommandLineToolTest, ASettingNamesOtherFoldersAndOnlyAbsoluteOnes)
{
    struct Case
    {
        const char *name;
        QString setting;
        std::optional<QStringList> folders;
    };
    // The setting is split at colons, and each entry is cleaned before duplicates are looked for,
    // so /a/bin/ counts as /a/bin. From ".::bin:/opt/x" only /opt/x remains. When nothing remains
    // the answer is no value rather than an empty list, the same as for an unset setting.
    const Case cases[] = {
        { "unset", QString(), std::nullopt },
        { "one folder, cleaned", u"/tmp/run//cli/"_s, QStringList { u"/tmp/run/cli"_s } },
        { "in order, once each", u"/a/bin:/b/bin:/a/bin/"_s, QStringList { u"/a/bin"_s, u"/b/bin"_s } },
        { "relative and empty entries passed over", u".::bin:/opt/x"_s, QStringList { u"/opt/x"_s } },
        { "nothing absolute", u".:bin"_s, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CommandLineTool::destinationsFrom(c.setting), c.folders);
    }
}

TEST(CommandLineToolTest, ReadsTheLoginPathFromEnvironmentThenLoginDefsThenTheDefault)
{
    struct Case
    {
        const char *name;
        QByteArray environment; // empty: no file
        QByteArray loginDefs;
        QString expected;
    };
    // In environment the last assignment wins, quotes are removed, and PATHS does not pass for
    // PATH. In login.defs only ENV_PATH counts, not ENV_SUPATH or a commented line, and the PATH=
    // in front of the value may be absent. An empty value falls through to the next source, so two
    // empty ones end at the default.
    const QList<Case> cases {
        { "environment wins", "LANG=C\nPATH=\"/env/bin:/usr/bin\"\n", "ENV_PATH PATH=/defs/bin\n",
            u"/env/bin:/usr/bin"_s },
        { "last assignment, export and single quotes", "PATH=/first\n# PATH=/comment\n  export PATH='/second:/bin'\n",
            {}, u"/second:/bin"_s },
        { "unquoted", "PATH=/a:/b\n", {}, u"/a:/b"_s },
        { "no PATH in environment", "LANG=C\nPATHS=/nope\n",
            "# ENV_PATH /no\nENV_SUPATH PATH=/root/bin\nENV_PATH\tPATH=/defs/bin:/bin\n", u"/defs/bin:/bin"_s },
        { "login.defs without PATH=", {}, "ENV_PATH /plain:/bin\n", u"/plain:/bin"_s },
        { "empty PATH is no PATH", "PATH=\"\"\n", "ENV_PATH PATH=\n", u"/usr/local/bin:/usr/bin:/bin"_s },
        { "neither file", {}, {}, u"/usr/local/bin:/usr/bin:/bin"_s },
        { "not UTF-8", "PATH=/\xff\n", {}, u"/usr/local/bin:/usr/bin:/bin"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so a file from the case before cannot answer for one that is
        // meant to be missing.
        test::TempDir etc;
        if (!c.environment.isEmpty())
            etc.write(u"environment"_s, c.environment);
        if (!c.loginDefs.isEmpty())
            etc.write(u"login.defs"_s, c.loginDefs);
        EXPECT_EQ(CommandLineTool::loginPath(etc.path()), c.expected);
    }
}

TEST(CommandLineToolTest, FindsAFolderOnThePathAfterCleaningBoth)
{
    // The entries hold an empty one, a trailing slash, a dot and a doubled slash. Whole entries
    // are compared after cleaning, so /home/ada/.local is not found although a longer entry begins
    // with it.
    const QString path = u"/usr/bin::/home/ada/.local/bin/:/opt/./tools//bin"_s;
    const QList<std::pair<QString, bool>> cases {
        { u"/home/ada/.local/bin"_s, true },
        { u"/opt/tools/bin/"_s, true },
        { u"/usr/bin"_s, true },
        { u"/usr/local/bin"_s, false },
        { u"/home/ada/.local"_s, false },
    };
    for (const auto &[folder, expected] : cases) {
        SCOPED_TRACE(folder.toStdString());
        EXPECT_EQ(CommandLineTool::onPath(folder, path), expected);
    }
    EXPECT_FALSE(CommandLineTool::onPath(u"/usr/bin"_s, QString()));
}

TEST(CommandLineToolTest, WritesTheProfileBlockFromHomeWhereItCan)
{
    const QString marker = CommandLineTool::profileMarker.toString();
    // $HOME replaces the home folder only at a path boundary: /home/adam/bin begins with the
    // letters of /home/ada but is not inside it, so it is written in full. Quotes, dollars,
    // backticks and backslashes from the folder's name are escaped, because the shell still acts
    // on them within double quotes. The leading line break keeps the block off a last line that
    // has none.
    const QList<std::pair<QString, QString>> cases {
        { u"/home/ada/.local/bin"_s, u"\n"_s + marker + u"\nexport PATH=\"$PATH:$HOME/.local/bin\"\n"_s },
        { u"/usr/local/bin"_s, u"\n"_s + marker + u"\nexport PATH=\"$PATH:/usr/local/bin\"\n"_s },
        { u"/home/adam/bin"_s, u"\n"_s + marker + u"\nexport PATH=\"$PATH:/home/adam/bin\"\n"_s },
        { u"/home/ada/my \"$x\" `y`\\bin"_s,
            u"\n"_s + marker + u"\nexport PATH=\"$PATH:$HOME/my \\\"\\$x\\\" \\`y\\`\\\\bin\"\n"_s },
    };
    for (const auto &[folder, expected] : cases) {
        SCOPED_TRACE(folder.toStdString());
        EXPECT_EQ(CommandLineTool::profileBlock(folder, u"/home/ada/"_s), expected);
    }
}

TEST(CommandLineToolTest, PicksTheProfileTheLoginShellReads)
{
    struct Case
    {
        const char *name;
        QString shell;
        QStringList present;
        QString expected;
    };
    // A login bash reads only the first it finds of .bash_profile, .bash_login and .profile, so a
    // block in a later one would go unread. zsh gets .zprofile even when that file does not exist
    // yet, and dash is not led astray by a .bash_profile.
    const QList<Case> cases {
        { "zsh", u"/usr/bin/zsh"_s, { u".profile"_s, u".bash_profile"_s }, u".zprofile"_s },
        { "bash with .bash_profile", u"/bin/bash"_s, { u".profile"_s, u".bash_login"_s, u".bash_profile"_s },
            u".bash_profile"_s },
        { "bash with .bash_login", u"/bin/bash"_s, { u".profile"_s, u".bash_login"_s }, u".bash_login"_s },
        { "bash with neither", u"/bin/bash"_s, { u".zprofile"_s }, u".profile"_s },
        { "dash", u"/bin/dash"_s, { u".bash_profile"_s }, u".profile"_s },
        { "no shell", QString(), {}, u".profile"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir home;
        for (const QString &name : c.present)
            home.write(name, "# profile\n");
        EXPECT_EQ(CommandLineTool::loginProfile(home.path(), c.shell), home.filePath(c.expected));
    }
}

TEST(CommandLineToolTest, ShippedScriptRunsTheExecutableAsTheToolWithTheFolderAndArguments)
{
    // Every character a careless quote would let the shell act on, in the folder's name.
    test::TempDir dir;
    const QString folder = u"it's a \"dir\" $HOME `true` \\n; x"_s;
    const QString executable = toolPlantProgram(dir, folder + u"/larkwell"_s, toolArgumentPrinter);
    const QString shim
        = dir.write(u"shim"_s, CommandLineTool::stamped(CommandLineTool::shippedScript(), executable).toUtf8());
    const QString work = dir.filePath(u"work here"_s);
    ASSERT_TRUE(QDir().mkpath(work));

    // Words that a missing quote would split, expand or drop: one with a space, one that looks
    // like a variable, and an empty one at the end.
    const ToolShimRun run = toolRunShim(shim, { u"ls"_s, u"two words"_s, u"$PATH"_s, QString() }, work);
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    // The printer's first line is the path it was started as, followed by what the script adds:
    // the --larkwell switch and the working folder. That folder is expected with its links
    // resolved, as the temporary folder may itself be reached through one.
    EXPECT_EQ(run.lines,
        (QStringList {
            executable, u"--larkwell"_s, QDir(work).canonicalPath(), u"ls"_s, u"two words"_s, u"$PATH"_s, QString() }));
}

TEST(CommandLineToolTest, ShippedScriptWithoutItsExecutableSaysSoAndFails)
{
    test::TempDir dir;
    // A relative path cannot be embedded, so the second script keeps its empty assignment and has
    // to fail in the same way as one whose program is gone.
    const QList<std::pair<const char *, QString>> cases {
        { "executable gone", CommandLineTool::stamped(CommandLineTool::shippedScript(), dir.filePath(u"gone"_s)) },
        { "assignment left empty", CommandLineTool::stamped(CommandLineTool::shippedScript(), u"relative"_s) },
    };
    for (const auto &[name, text] : cases) {
        SCOPED_TRACE(name);
        const QString shim = dir.write(u"shim"_s, text.toUtf8());
        const ToolShimRun run = toolRunShim(shim, { u"ls"_s }, dir.path());
        // 127 is the status shells give for a command that was not found.
        EXPECT_EQ(run.exitCode, 127);
        // One empty string means that nothing went to standard output; the message belongs on
        // standard error, where it cannot mix with a command's results.
        EXPECT_EQ(run.lines, QStringList { QString() });
        EXPECT_TRUE(run.errors.startsWith(u"larkwell: Larkwell is not where this command expects it"_s))
            << run.errors.toStdString();
    }
}

} // namespace
} // namespace quenby
