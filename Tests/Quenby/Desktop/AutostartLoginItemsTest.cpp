/*
 * Checks the login item kept as a desktop entry in an autostart folder. The first tests work on
 * plain text and paths: where the folder is, what state an entry's text means and whether the text
 * is one the class wrote. The fixture's tests then run the register, reregister, unregister and
 * status tasks on real files in a temporary home. Throughout, an entry is changed only if its text
 * is recognised as the class's own, and a program is named in it only after passing the trust
 * checks; a refusal arrives as an exception out of runTask.
 */
#include "Desktop/AutostartLoginItems.h"

#include "Desktop/AutostartError.h"
#include "Support/UnsafeExecutableError.h"

#include "Desktop/DesktopEntry.h"
#include "Support/LogCapture.h"
#include "Support/RunTask.h"
#include "Support/TempDir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageLogContext>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// A file that cannot be opened and an empty one both give an empty result, so tests that care
// whether the entry is there ask QFileInfo::exists as well.
QByteArray readAutostartFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// chmod sets these exact bits, while the mode of a newly made file or folder is cut down by the
// umask of whoever runs the test.
bool setAutostartMode(const QString &path, uint mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// An autostart folder and programs under a private temporary folder taken as the root of
// trust, so the folders above it (the shared /tmp) are not judged.
class AutostartLoginItemsTest : public ::testing::Test
{
protected:
    // A program in `folder` directly under the temporary folder, the folder given `mode`.
    QString plantProgram(const QString &folder, uint mode = 0755)
    {
        const QString path = home.filePath(folder);
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this
        // function has to return the path.
        EXPECT_TRUE(QDir().mkpath(path));
        EXPECT_TRUE(setAutostartMode(path, mode));
        const QString program = home.write(folder + u"/larkwell"_s, "#!/bin/sh\n");
        // The program starts out writable by its owner alone, so a case that loosens the folder is
        // refused for the folder and nothing else.
        EXPECT_TRUE(setAutostartMode(program, 0755));
        return program;
    }

    [[nodiscard]] AutostartLoginItems itemsFor(const QString &program) const
    {
        return AutostartLoginItems(
            { .folder = home.filePath(u"config/autostart"_s), .executable = program, .trustedFolder = home.path() });
    }

    // Put together by hand rather than asked of the login items, so their own entryPath() can be
    // checked against it.
    [[nodiscard]] QString entryPath() const { return home.filePath(u"config/autostart/larkwell.desktop"_s); }

    // Writes the file without going through the login items, as a person or another program would.
    void plantEntry(const QString &text) const { home.write(u"config/autostart/larkwell.desktop"_s, text.toUtf8()); }

    [[nodiscard]] QString entryText() const { return QString::fromUtf8(readAutostartFile(entryPath())); }

    TempDir home;
    // What the login items' category logs while a test runs.
    test::LogCapture log { "login" };
};

TEST(AutostartLoginItemsFolderTest, TheEntryGoesWhereTheDesktopLooks)
{
    const QString home = u"/home/ada"_s;
    EXPECT_EQ(
        AutostartLoginItems::folder({ { u"XDG_CONFIG_HOME"_s, u"/srv/config"_s } }, home), u"/srv/config/autostart"_s);
    // A relative XDG_CONFIG_HOME counts as not set, as the XDG base directory rules ask, so the
    // answer is the same as with no variable at all.
    EXPECT_EQ(
        AutostartLoginItems::folder({ { u"XDG_CONFIG_HOME"_s, u"config"_s } }, home), u"/home/ada/.config/autostart"_s);
    EXPECT_EQ(AutostartLoginItems::folder({}, home), u"/home/ada/.config/autostart"_s);
}

TEST(AutostartLoginItemsFolderTest, TheEntrysSwitchesReadAsTheLoginItemsState)
{
    const QString ours = AutostartLoginItems::contents(u"/opt/larkwell/larkwell"_s).value_or(QString());
    // Stops here if no entry text was made, since the cases below are built by adding to this text
    // or replacing parts of it.
    ASSERT_TRUE(ours.contains(u"\nExec=/opt/larkwell/larkwell\n"_s));
    struct Case
    {
        const char *name;
        QString text;
        LoginItemStatus status;
    };
    // The entry text ends in a line break, so an added line stands by itself and belongs to the
    // last group open. That is why Hidden=true switches the item off when added directly, but not
    // after a new group header.
    const QList<Case> cases {
        { "ours", ours, LoginItemStatus::enabled },
        { "hidden", ours + u"Hidden=true\n"_s, LoginItemStatus::notRegistered },
        { "hidden, with spaces", ours + u"Hidden = true\n"_s, LoginItemStatus::notRegistered },
        { "not hidden", ours + u"Hidden=false\n"_s, LoginItemStatus::enabled },
        { "switched off in GNOME's tools",
            QString(ours).replace(u"X-GNOME-Autostart-enabled=true"_s, u"X-GNOME-Autostart-enabled=false"_s),
            LoginItemStatus::notRegistered },
        { "hidden in another group", ours + u"[Desktop Action new]\nHidden=true\n"_s, LoginItemStatus::enabled },
        { "a comment that says hidden", ours + u"#Hidden=true\n"_s, LoginItemStatus::enabled },
        { "no entry group", u"Hidden=false\nExec=/bin/true\n"_s, LoginItemStatus::notRegistered },
        { "empty", QString(), LoginItemStatus::notRegistered },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AutostartLoginItems::statusFrom(c.text), c.status);
    }
}

TEST(AutostartLoginItemsFolderTest, RecognisesOnlyEntriesItWrote)
{
    const QStringList programs { u"/usr/bin/larkwell"_s, u"/opt/My Apps/larkwell"_s, u"/opt/a$b/larkwell"_s,
        u"/opt/say \"hi\"/larkwell"_s, u"/opt/back\\slash/larkwell"_s };
    // Space, dollar, quote and backslash have a meaning in an Exec line and must be escaped there.
    // Reading the program back has to undo exactly that, so the path comes out as it went in.
    for (const QString &program : programs) {
        SCOPED_TRACE(program.toStdString());
        EXPECT_EQ(AutostartLoginItems::ownProgram(AutostartLoginItems::contents(program).value_or(QString())), program);
    }
    const QString ours = AutostartLoginItems::contents(u"/opt/larkwell/larkwell"_s).value_or(QString());
    const QString packaged = DesktopEntry::contents(u"/opt/larkwell/larkwell"_s).value_or(QString());
    // Some of these are one small step from our own text: a line more, an argument more, or the
    // last line break gone. Recognising an entry therefore takes the whole text and not just its
    // Exec line.
    const QList<std::pair<const char *, QString>> strangers {
        { "the launcher entry", packaged },
        { "a line added by the person", ours + u"Hidden=true\n"_s },
        { "another program's arguments",
            QString(ours).replace(u"larkwell/larkwell\n"_s, u"larkwell/larkwell --safe\n"_s) },
        { "a relative program", AutostartLoginItems::contents(u"larkwell"_s).value_or(QString()) },
        { "no final line break", ours.chopped(1) },
        { "empty", QString() },
    };
    for (const auto &[name, text] : strangers) {
        SCOPED_TRACE(name);
        EXPECT_EQ(AutostartLoginItems::ownProgram(text), std::nullopt);
    }
}

TEST_F(AutostartLoginItemsTest, RegisteringWritesTheEntryAndUnregisteringRemovesIt)
{
    const QString program = plantProgram(u"private"_s, 0700);
    // Making the object registers nothing; the status below is still notRegistered.
    AutostartLoginItems items = itemsFor(program);
    EXPECT_EQ(items.entryPath(), entryPath());
    EXPECT_FALSE(items.translocated());
    EXPECT_EQ(runTask(items.status()), LoginItemStatus::notRegistered);

    runTask(items.registerItem());
    // contents() gives an optional, and an empty one equals no string, so this also fails if no
    // text could be made for the program.
    EXPECT_EQ(entryText(), AutostartLoginItems::contents(program));
    EXPECT_EQ(runTask(items.status()), LoginItemStatus::enabled);

    // The same text is not written again.
    const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-2);
    {
        QFile file(entryPath());
        // ReadWrite does not cut the file off, so its text stays the same and just its time moves.
        // The block closes the file before the next registration.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    runTask(items.registerItem());
    // Compared in whole seconds, since file systems differ in how finely they keep times. A
    // rewrite would move the time by two days, far more than that.
    EXPECT_EQ(QFileInfo(entryPath()).lastModified().toUTC().toSecsSinceEpoch(), old.toSecsSinceEpoch());

    // A copy elsewhere takes the entry over.
    const QString moved = plantProgram(u"moved"_s);
    // The same autostart folder with another executable. The entry there names the first program,
    // but its text is still recognised as our own, so reregister may replace it.
    AutostartLoginItems movedItems = itemsFor(moved);
    runTask(movedItems.reregister());
    EXPECT_EQ(entryText(), AutostartLoginItems::contents(moved));

    runTask(movedItems.unregister());
    EXPECT_FALSE(QFileInfo::exists(entryPath()));
    EXPECT_EQ(runTask(movedItems.status()), LoginItemStatus::notRegistered);
    // Nothing there counts as unregistered.
    runTask(movedItems.unregister());
    // Covers the whole run: neither the repeated registration nor the second unregister may log
    // anything in the captured category.
    EXPECT_TRUE(log.entries().isEmpty()) << log.text().toStdString();
}

TEST_F(AutostartLoginItemsTest, NeverChangesAnEntryItDidNotWrite)
{
    const QString program = plantProgram(u"private"_s);
    AutostartLoginItems items = itemsFor(program);
    const QString ours = AutostartLoginItems::contents(program).value_or(QString());
    const QList<std::pair<const char *, QString>> theirs {
        { "the person's own", u"[Desktop Entry]\nType=Application\nName=Larkwell\nExec=larkwell --quiet\n"_s },
        { "ours, switched off by the person", ours + u"Hidden=true\n"_s },
    };
    for (const auto &[name, text] : theirs) {
        SCOPED_TRACE(name);
        plantEntry(text);
        // The status is judged by the text alone, so an entry that is not ours still reports
        // whether it would start at login.
        const LoginItemStatus before = AutostartLoginItems::statusFrom(text);
        EXPECT_EQ(runTask(items.status()), before);

        // Kept as calls and not as tasks, so a task is made inside the try below, when its turn
        // comes.
        const std::function<QCoro::Task<void>()> changes[] = {
            [&] { return items.registerItem(); },
            [&] { return items.reregister(); },
            [&] { return items.unregister(); },
        };
        for (const auto &change : changes) {
            try {
                runTask(change());
                // Records the failure without leaving the test, so the entry's text is still
                // compared below.
                ADD_FAILURE() << "an entry Larkwell did not write was changed";
            } catch (const AutostartError &error) {
                EXPECT_EQ(error.code(), u"autostart_entry_not_ours"_s);
                EXPECT_EQ(error.detail(), entryPath());
            }
            // Checked after each attempt and not once at the end, so a changed entry is reported
            // with the call that changed it.
            EXPECT_EQ(entryText(), text);
        }
    }
}

TEST_F(AutostartLoginItemsTest, AnEntryThatCannotBeReadIsNotFoundAndStaysAsItIs)
{
    const QString program = plantProgram(u"private"_s);
    AutostartLoginItems items = itemsFor(program);
    // A folder in the entry's place cannot be read, whoever runs the test.
    ASSERT_TRUE(QDir().mkpath(entryPath()));

    // An entry that is there but unreadable is told apart from one that is absent: notFound here,
    // notRegistered when nothing is in its place.
    EXPECT_EQ(runTask(items.status()), LoginItemStatus::notFound);
    EXPECT_THROW(runTask(items.registerItem()), AutostartError);
    EXPECT_THROW(runTask(items.unregister()), AutostartError);
    EXPECT_TRUE(QFileInfo(entryPath()).isDir());
}

// The entry starts the program as the person at every login: a program that someone else
// could replace is never named in it, and an entry of ours already there stays as it was.
TEST_F(AutostartLoginItemsTest, RegistersNothingForAProgramSomeoneElseCouldReplace)
{
    const QString safe = plantProgram(u"private"_s);
    // The text of an entry for a program that would be accepted, planted later to see that a
    // refusal does not touch it.
    const QString kept = AutostartLoginItems::contents(safe).value_or(QString());
    struct Case
    {
        const char *name;
        // Plants the program and gives it; empty where the case cannot be made here.
        std::function<QString()> plant;
        QString reason;
    };
    const QList<Case> cases {
        { "a world-writable folder", [&] { return plantProgram(u"shared"_s, 01777); },
            u"folder_writable_by_group_or_others"_s },
        { "a group-writable program",
            [&] {
                const QString program = plantProgram(u"group"_s);
                // The folder keeps 0755, so the group's write bit on the program itself is the one
                // thing to refuse. If the mode cannot be set, the empty path skips the case.
                return setAutostartMode(program, 0775) ? program : QString();
            },
            u"program_writable_by_group_or_others"_s },
        // Only root can give a file away; the rule itself is covered for everyone by
        // ExecutableTrust's own tests.
        { "someone else's program",
            [&] {
                const QString program = plantProgram(u"theirs"_s);
                // Root has user id 0, so 4242 is someone else. For other users the check stops
                // before chown is tried, and the case is skipped.
                const bool given = ::getuid() == 0 && ::chown(QFile::encodeName(program).constData(), 4242, 4242) == 0;
                return given ? program : QString();
            },
            u"program_owned_by_another_user"_s },
        { "a percent sign the launcher would misread", [&] { return plantProgram(u"100%"_s); }, u"path_has_percent"_s },
        { "a program that is gone", [&] { return home.filePath(u"gone/larkwell"_s); }, u"program_missing"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Planted when its turn comes, so a program exists on disk only from its own case onwards.
        const QString program = c.plant();
        if (program.isEmpty())
            continue;
        AutostartLoginItems items = itemsFor(program);
        // Both ways in must refuse for the same reason, so reregister cannot serve as a way round
        // the check.
        for (const bool again : { false, true }) {
            SCOPED_TRACE(again ? "registering again" : "registering");
            // The round before leaves the kept entry behind. It has to go, or the check that no
            // entry was written would find it; the log is emptied too, so the single message
            // expected below belongs to this attempt.
            QFile::remove(entryPath());
            log.clear();
            try {
                runTask(again ? items.reregister() : items.registerItem());
                ADD_FAILURE() << "an unsafe program was registered";
            } catch (const UnsafeExecutableError &error) {
                EXPECT_EQ(error.refusal().reason, c.reason);
                EXPECT_EQ(error.executable(), program);
            }
            EXPECT_FALSE(QFileInfo::exists(entryPath()));
            // ASSERT, because first() in the next line must not be called on an empty list.
            ASSERT_EQ(log.entries().size(), 1);
            EXPECT_TRUE(log.messages().first().contains(c.reason)) << log.messages().first().toStdString();

            // An entry of ours for a safe copy is left alone too.
            plantEntry(kept);
            // The refusal comes although the entry in place is our own and could otherwise be
            // replaced, so it neither rewrites nor removes it.
            EXPECT_THROW(runTask(again ? items.reregister() : items.registerItem()), UnsafeExecutableError);
            EXPECT_EQ(entryText(), kept);
        }
    }
}

} // namespace
