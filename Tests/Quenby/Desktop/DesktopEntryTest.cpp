/*
 * Checks how DesktopEntry builds the text of a launcher entry, recognises its own text again and
 * installs it for the user. The first tests work on strings and made-up path steps, apart from one
 * that reads the packaged template; the DesktopEntryInstallTest ones run install() on real files.
 * That fixture redirects the XDG folders through the environment, so DesktopEntry::path() points
 * below the temporary home for as long as the fixture lives. Install results are read from the
 * entry on disk, the logged reason and the number of makeDefault calls.
 */
#include "Desktop/DesktopEntry.h"

#include "Support/LogCapture.h"
#include "Support/SourceTree.h"
#include "Support/TempDir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageLogContext>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <utility>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using quenby::test::TempDir;

namespace {

// Points the user's data and configuration folders at a temporary folder for one test.
class DesktopXdgHome
{
public:
    // The old values are saved in the initialisers, before the body overwrites the variables.
    // `home` is declared first, so it already exists when its paths are needed.
    DesktopXdgHome()
        : m_data(qgetenv("XDG_DATA_HOME"))
        , m_config(qgetenv("XDG_CONFIG_HOME"))
        , m_hadData(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
        , m_hadConfig(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
    {
        // Neither folder is created here, so a test that reads an entry back without plantEntry()
        // also shows that install() makes the missing folders.
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(u"data"_s)));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(u"config"_s)));
    }

    // The body runs before `home` is destroyed, so the environment stops pointing at the temporary
    // folder first.
    ~DesktopXdgHome()
    {
        restore("XDG_DATA_HOME", m_hadData, m_data);
        restore("XDG_CONFIG_HOME", m_hadConfig, m_config);
    }

    TempDir home;

private:
    static void restore(const char *name, bool had, const QByteArray &value)
    {
        if (had)
            qputenv(name, value);
        else
            qunsetenv(name);
    }

    QByteArray m_data;
    QByteArray m_config;
    // Kept beside the value so that a variable that was unset is removed again instead of being
    // left set to an empty string.
    bool m_hadData;
    bool m_hadConfig;
};

// A file that cannot be opened reads as empty, the same as an empty file. Comparing with a
// non-empty text therefore fails the test in both cases.
QByteArray readEntryFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// chmod() is not subject to the umask, so 0777 arrives as 0777, where a folder merely created
// under a umask of 022 would end up as 0755.
bool setEntryMode(const QString &path, uint mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

} // namespace

TEST(DesktopEntryTest, WritesTheExecutableAsTheDesktopEntryFormatAsks)
{
    struct Case
    {
        QString executable;
        // std::nullopt stands for a path that cannot be written in an Exec line at all.
        std::optional<QString> program;
    };
    // One backslash in the path becomes two by quoting and four in the file, which the C++ literal
    // shows as eight. A percent sign is doubled but needs no quotes, unlike a space.
    const QList<Case> cases {
        { u"/usr/bin/larkwell"_s, u"/usr/bin/larkwell"_s },
        { u"/opt/My Apps/larkwell"_s, u"\"/opt/My Apps/larkwell\""_s },
        // Inside quotes '"', '`', '$' and '\' take a backslash; the file format then doubles
        // every backslash.
        { u"/opt/a$b/larkwell"_s, u"\"/opt/a\\\\$b/larkwell\""_s },
        { u"/opt/say \"hi\"/larkwell"_s, u"\"/opt/say \\\\\"hi\\\\\"/larkwell\""_s },
        { u"/opt/back\\slash/larkwell"_s, u"\"/opt/back\\\\\\\\slash/larkwell\""_s },
        { u"/opt/100%/larkwell"_s, u"/opt/100%%/larkwell"_s },
        { u"/opt/new\nline/larkwell"_s, std::nullopt },
        { QString(), std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.executable.toStdString());
        EXPECT_EQ(DesktopEntry::execProgram(c.executable), c.program);
    }
}

TEST(DesktopEntryTest, MatchesThePackagedEntryApartFromTheProgram)
{
    // The entry in Resources is the one an installation puts in place, naming the installed
    // executable by its path; the one written at start must say the same, with the running
    // executable's path.
    const QString packaged = SourceTree::root() + u"/Resources/larkwell.desktop.in"_s;
    const QByteArray expected = readEntryFile(packaged);
    // Stops here with the path of the template, as a missing file would otherwise show up as a
    // puzzling difference between two texts.
    ASSERT_FALSE(expected.isEmpty()) << packaged.toStdString();
    EXPECT_EQ(DesktopEntry::contents(u"/usr/bin/larkwell"_s),
        QString::fromUtf8(expected).replace(u"@LARKWELL_EXECUTABLE@"_s, u"/usr/bin/larkwell"_s));

    // Should contents() refuse the path, the empty fallback makes the checks below fail without
    // reading an empty optional. The line breaks around each expected text make it match a whole
    // line, so nothing may follow %u.
    const QString text = DesktopEntry::contents(u"/opt/larkwell/bin/larkwell"_s).value_or(QString());
    EXPECT_TRUE(text.contains(u"\nExec=/opt/larkwell/bin/larkwell %u\n"_s));
    EXPECT_TRUE(text.contains(u"\nMimeType=x-scheme-handler/com.ostwyn.quenby;\n"_s));
}

TEST(DesktopEntryTest, RecognisesOnlyEntriesItWrote)
{
    // Each of these paths takes a different escape on its way into the Exec line.
    const QStringList programs { u"/usr/bin/larkwell"_s, u"/opt/My Apps/larkwell"_s, u"/opt/a$b/larkwell"_s,
        u"/opt/say \"hi\"/larkwell"_s, u"/opt/back\\slash/larkwell"_s, u"/opt/100%/larkwell"_s,
        u"/opt/50% off/`x`/larkwell"_s };
    for (const QString &program : programs) {
        SCOPED_TRACE(program.toStdString());
        // The round trip must undo both layers of escapes. If contents() gave nothing,
        // ownProgram() would get an empty text and return std::nullopt, which differs from the
        // program.
        EXPECT_EQ(DesktopEntry::ownProgram(DesktopEntry::contents(program).value_or(QString())), program);
    }

    const QString ours = DesktopEntry::contents(u"/opt/larkwell/larkwell"_s).value_or(QString());
    QString renamed = ours;
    renamed.replace(u"Name=Larkwell"_s, u"Name=My Larkwell"_s);
    // An entry that names the program through the PATH; install() always writes a path.
    const QString byName = QString(ours).replace(u"Exec=/opt/larkwell/larkwell %u"_s, u"Exec=larkwell %u"_s);
    // The match is on the whole text, not just the Exec line: an added line, a changed value, an
    // extra argument or a missing last line break is enough to make the entry foreign. If a
    // replaced text no longer occurred in the entry, the copy would equal `ours` and the check
    // below would fail, so a changed template cannot go unnoticed.
    const QList<std::pair<const char *, QString>> strangers {
        { "an entry naming the program by name", byName },
        { "a line added by the person", ours + u"NoDisplay=true\n"_s },
        { "a key changed by the person", renamed },
        { "another program's arguments", QString(ours).replace(u" %u\n"_s, u" --safe %u\n"_s) },
        { "no final line break", ours.chopped(1) },
        { "empty", QString() },
    };
    for (const auto &[name, text] : strangers) {
        SCOPED_TRACE(name);
        EXPECT_EQ(DesktopEntry::ownProgram(text), std::nullopt);
    }
}
// Works on made-up path steps, so no real folder is touched. A refusal carries the reason and the
// path it concerns: the folder when its mode is at fault, the program when its own path is.
TEST(DesktopEntryTest, NamesOnlyAProgramTheLauncherCanRunAndNobodyElseCanReplace)
{
    using Refusal = ExecutableTrust::Refusal;
    using Kind = ExecutableTrust::PathStep::Kind;
    // Lists the path from the root down to the program. Root and program stay at 0755, so the mode
    // of /opt is the only one that can cause a refusal.
    const auto steps = [](const QString &program, uint mode) {
        return QList<ExecutableTrust::PathStep> { { u"/"_s, Kind::Folder, 0, 0755 },
            { u"/opt"_s, Kind::Folder, 0, mode }, { program, Kind::File, 0, 0755 } };
    };
    struct Case
    {
        const char *name;
        QString executable;
        uint folderMode;
        std::optional<Refusal> refusal;
    };
    // The last three cases keep the folder at 0755, which leaves the path itself as the cause. A
    // percent sign is refused here although execProgram() is able to escape it.
    const QList<Case> cases {
        { "a safe program", u"/opt/larkwell"_s, 0755, std::nullopt },
        { "a world-writable folder", u"/opt/larkwell"_s, 0777,
            Refusal { u"folder_writable_by_group_or_others"_s, u"/opt"_s } },
        { "a percent sign in a safe path", u"/opt/100%"_s, 0755, Refusal { u"path_has_percent"_s, u"/opt/100%"_s } },
        { "a control character", u"/opt/new\nline"_s, 0755, Refusal { u"path_not_nameable"_s, u"/opt/new\nline"_s } },
        { "a relative path", u"opt/larkwell"_s, 0755, Refusal { u"path_not_absolute"_s, u"opt/larkwell"_s } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DesktopEntry::refusal(c.executable, steps(c.executable, c.folderMode), 1000), c.refusal);
    }
}

// install() on real folders, under a private temporary folder taken as the root of trust.
class DesktopEntryInstallTest : public ::testing::Test
{
protected:
    // A program in `folder` directly under the temporary home, the folder given `mode`.
    QString plantProgram(const QString &folder, uint mode)
    {
        const QString path = xdg.home.filePath(folder);
        // EXPECT is used because an ASSERT contains a plain return, which does not compile in a
        // function that returns a value.
        EXPECT_TRUE(QDir().mkpath(path));
        EXPECT_TRUE(setEntryMode(path, mode));
        const QString program = xdg.home.write(folder + u"/larkwell"_s, "#!/bin/sh\n");
        // The program gets the same mode in every folder, so the folder's mode or name decides the
        // outcome.
        EXPECT_TRUE(setEntryMode(program, 0755));
        return program;
    }

    DesktopEntry::InstallSetup setupFor(const QString &program)
    {
        DesktopEntry::InstallSetup setup;
        setup.executable = program;
        // Points the search for a packaged entry at a folder that is absent unless a test writes
        // to it, so entries installed on the machine play no part.
        setup.systemDataFolders = QStringList { xdg.home.filePath(u"system"_s) };
        setup.trustedFolder = xdg.home.path();
        // Counts into the fixture through `this`, so the setup must not outlive the test.
        setup.makeDefault = [this] { ++defaultsMade; };
        return setup;
    }

    // A failed ASSERT leaves this helper alone; the calling test carries on. The size is compared
    // in UTF-8 bytes, which is what write() counts.
    void plantEntry(const QString &text)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(DesktopEntry::path()).absolutePath()));
        QFile file(DesktopEntry::path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(text.toUtf8()), text.toUtf8().size());
    }

    // Counts lines, not occurrences, since the last clear(). Tests that call install() in a loop
    // clear the log first to get a count for each round.
    [[nodiscard]] qsizetype logLinesWith(const QString &reason) const
    {
        const QStringList lines = log.messages();
        return std::count_if(lines.cbegin(), lines.cend(), [&](const QString &line) { return line.contains(reason); });
    }

    // Declared first, so the environment is redirected before the other members exist and restored
    // after they are gone. Each test gets a fresh fixture, so `defaultsMade` starts at 0.
    DesktopXdgHome xdg;
    int defaultsMade = 0;
    // Every line the desktop entry's category logs while a test runs.
    test::LogCapture log { "desktop" };
};

TEST_F(DesktopEntryInstallTest, InstallsIntoTheUsersApplicationsFolder)
{
    const QString target = xdg.home.filePath(u"data/applications/larkwell.desktop"_s);
    EXPECT_EQ(DesktopEntry::path(), target);
    const QString program = plantProgram(u"private"_s, 0700);

    ASSERT_TRUE(DesktopEntry::install(setupFor(program)));
    EXPECT_EQ(QString::fromUtf8(readEntryFile(target)), DesktopEntry::contents(program));
    EXPECT_EQ(defaultsMade, 1);

    // The same text is not written again.
    const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-2);
    {
        // The file must be open for setFileTime(), and ReadWrite keeps its contents where
        // WriteOnly alone would empty it. The scope closes it before install() runs again.
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    // True means that the entry is in place, even if nothing had to be written. makeDefault is not
    // called again in that case. The time is compared in whole seconds, as a file system may drop
    // the fraction.
    ASSERT_TRUE(DesktopEntry::install(setupFor(program)));
    EXPECT_EQ(QFileInfo(target).lastModified().toUTC().toSecsSinceEpoch(), old.toSecsSinceEpoch());
    EXPECT_EQ(defaultsMade, 1);

    // A moved executable is written anew.
    const QString moved = plantProgram(u"moved"_s, 0755);
    // The entry for the first program is recognised as ours and replaced, although that program
    // still exists. The new text makes the default a second time.
    ASSERT_TRUE(DesktopEntry::install(setupFor(moved)));
    EXPECT_EQ(QString::fromUtf8(readEntryFile(target)), DesktopEntry::contents(moved));
    EXPECT_EQ(defaultsMade, 2);
}

TEST_F(DesktopEntryInstallTest, InstallsNothingForAPathTheLauncherCannotRun)
{
    // The first path is never created and lies outside the trusted folder, yet the logged reason
    // is its name. The second is a real program in a folder with mode 0700, which leaves the
    // percent sign as the cause.
    const QList<std::pair<QString, QString>> cases {
        { u"/opt/new\nline/larkwell"_s, u"path_not_nameable"_s },
        { plantProgram(u"100%"_s, 0700), u"path_has_percent"_s },
    };
    for (const auto &[program, reason] : cases) {
        SCOPED_TRACE(program.toStdString());
        log.clear();
        EXPECT_FALSE(DesktopEntry::install(setupFor(program)));
        EXPECT_FALSE(QFileInfo::exists(DesktopEntry::path()));
        EXPECT_EQ(logLinesWith(reason), 1) << log.text().toStdString();
    }
    EXPECT_EQ(defaultsMade, 0);
}

// Refusing to register the running program does not end the work of install(): an entry of ours
// that names an unusable program is still removed.
TEST_F(DesktopEntryInstallTest, RegistersNothingFromASharedFolderAndDropsOurStaleEntry)
{
    const QString shared = plantProgram(u"shared"_s, 0777);
    const QString safe = plantProgram(u"private"_s, 0700);
    const QString gone = xdg.home.filePath(u"gone/larkwell"_s);
    const auto ours = [](const QString &program) { return DesktopEntry::contents(program).value_or(QString()); };

    struct Case
    {
        const char *name;
        std::optional<QString> entry;
        bool kept;
    };
    // An entry goes only if it is both ours and names a program that is missing or refused. The
    // added NoDisplay line makes the last two foreign, so even the one naming a missing program
    // stays.
    const QList<Case> cases {
        { "no entry yet", std::nullopt, false },
        { "ours, naming a program that is gone", ours(gone), false },
        { "ours, naming the program in the shared folder", ours(shared), false },
        { "ours, naming a safe program", ours(safe), true },
        { "the person's own", ours(safe) + u"NoDisplay=true\n"_s, true },
        { "the person's own, naming a program that is gone", ours(gone) + u"NoDisplay=true\n"_s, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous round left. The result is ignored because there may be no entry
        // to remove.
        QFile::remove(DesktopEntry::path());
        if (c.entry)
            plantEntry(*c.entry);
        log.clear();

        EXPECT_FALSE(DesktopEntry::install(setupFor(shared)));
        EXPECT_EQ(logLinesWith(u"folder_writable_by_group_or_others"_s), 1) << log.text().toStdString();
        EXPECT_EQ(QFileInfo::exists(DesktopEntry::path()), c.kept);
        if (c.kept) {
            // A kept entry must also be unchanged: ours(safe) must not be rewritten to name the
            // shared program.
            EXPECT_EQ(QString::fromUtf8(readEntryFile(DesktopEntry::path())), c.entry);
        }
    }
    EXPECT_EQ(defaultsMade, 0);
}

TEST_F(DesktopEntryInstallTest, LeavesAPackagedEntryInCharge)
{
    const QString program = plantProgram(u"private"_s, 0700);
    // The packaged entry names the program without a path and sits in the system folder that
    // setupFor() passes on.
    const QString packaged = xdg.home.write(
        u"system/applications/larkwell.desktop"_s, DesktopEntry::contents(u"larkwell"_s).value_or(QString()).toUtf8());

    EXPECT_FALSE(DesktopEntry::install(setupFor(program)));
    EXPECT_FALSE(QFileInfo::exists(DesktopEntry::path()));
    EXPECT_EQ(logLinesWith(u"packaged_entry_present"_s), 1) << log.text().toStdString();

    // An entry of ours left behind for a program that is gone would hide the packaged one.
    plantEntry(DesktopEntry::contents(xdg.home.filePath(u"gone/larkwell"_s)).value_or(QString()));
    // The answer is still false, but the stale entry is gone afterwards: the cleanup runs on this
    // refusal too.
    EXPECT_FALSE(DesktopEntry::install(setupFor(program)));
    EXPECT_FALSE(QFileInfo::exists(DesktopEntry::path()));
    EXPECT_EQ(defaultsMade, 0);

    // Without the packaged entry the same program is registered.
    ASSERT_TRUE(QFile::remove(packaged));
    // Nothing but the packaged file has changed, which shows that it alone stood in the way.
    EXPECT_TRUE(DesktopEntry::install(setupFor(program)));
    EXPECT_EQ(QString::fromUtf8(readEntryFile(DesktopEntry::path())), DesktopEntry::contents(program));
    EXPECT_EQ(defaultsMade, 1);
}

TEST_F(DesktopEntryInstallTest, NeverReplacesAnEntryItDidNotWrite)
{
    const QString program = plantProgram(u"private"_s, 0700);
    // The extra line is what makes ownProgram() reject the text. The program itself is acceptable,
    // so the foreign entry is the one reason to refuse.
    const QString theirs = DesktopEntry::contents(u"larkwell"_s).value_or(QString()) + u"NoDisplay=true\n"_s;
    plantEntry(theirs);

    EXPECT_FALSE(DesktopEntry::install(setupFor(program)));
    EXPECT_EQ(QString::fromUtf8(readEntryFile(DesktopEntry::path())), theirs);
    EXPECT_EQ(logLinesWith(u"entry_not_ours"_s), 1) << log.text().toStdString();
    EXPECT_EQ(defaultsMade, 0);
}
