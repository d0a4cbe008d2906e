/*
 * Tests how the title bar's double-click setting is found. The first tests feed plain text to the
 * parsers for the desktop list, for kwinrc and for what gsettings prints. The later ones run
 * read() from end to end, steered through environment variables, temporary folders and a shell
 * script that takes the place of gsettings. Those variables and files have to be in place before
 * read() is run.
 */
#include "Desktop/TitleBarSetting.h"

#include "Support/RunTask.h"
#include "Support/ScopedEnvironment.h"
#include "Support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

using Desktop = TitleBarSetting::Desktop;

TEST(TitleBarSettingTest, KdeIsAnyEntryOfTheCurrentDesktopList)
{
    // Entries are compared whole and without regard to case, so "X-Custom:KDE" matches through its
    // second entry while "KDEx" doesn't match at all. An empty list counts as gnome, like other
    // desktops that aren't KDE.
    const std::pair<QString, Desktop> rows[] = {
        { u"KDE"_s, Desktop::kde },
        { u"kde"_s, Desktop::kde },
        { u"X-Custom:KDE"_s, Desktop::kde },
        { u"KDEx"_s, Desktop::gnome },
        { u"GNOME"_s, Desktop::gnome },
        { u"ubuntu:GNOME"_s, Desktop::gnome },
        { u"X-Cinnamon"_s, Desktop::gnome },
        { u""_s, Desktop::gnome },
    };
    for (const auto &[list, desktop] : rows) {
        SCOPED_TRACE(list.toStdString());
        EXPECT_EQ(TitleBarSetting::desktopOf(list), desktop);
    }
}

TEST(TitleBarSettingTest, ReadsTheCommandFromTheWindowsGroupOfKwinrc)
{
    // Of two lines with the same key the later one wins. Spaces around the key and value and a
    // carriage return are dropped, but the spaces inside "Maximize (vertical only)" stay. A "[$i]"
    // after the key doesn't hide it.
    const std::pair<QByteArray, std::optional<QString>> rows[] = {
        { "[Windows]\nTitlebarDoubleClickCommand=Minimize\n", u"Minimize"_s },
        { "[Desktops]\nNumber=2\n\n[Windows]\nBorderSnapZone=10\nTitlebarDoubleClickCommand=Nothing\n", u"Nothing"_s },
        { "[Windows]\r\nTitlebarDoubleClickCommand = Maximize (vertical only) \r\n", u"Maximize (vertical only)"_s },
        { "[Windows]\nTitlebarDoubleClickCommand[$i]=Shade\n", u"Shade"_s },
        { "[Windows]\nTitlebarDoubleClickCommand=Shade\nTitlebarDoubleClickCommand=Minimize\n", u"Minimize"_s },
        // The key in another group, a longer key, or no key at all: not set.
        { "[MouseBindings]\nTitlebarDoubleClickCommand=Minimize\n", std::nullopt },
        { "[Windows][Rules]\nTitlebarDoubleClickCommand=Minimize\n", std::nullopt },
        { "[Windows]\nTitlebarDoubleClickCommandX=Minimize\n", std::nullopt },
        { "[Windows]\nTitlebarDoubleClickCommand\n", std::nullopt },
        { "TitlebarDoubleClickCommand=Minimize\n", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto &[file, value] : rows) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_EQ(TitleBarSetting::kwinValue(file), value);
    }
}

TEST(TitleBarSettingTest, UnquotesWhatGsettingsPrints)
{
    // The quotes mark a real value: '' is set but empty, while unquoted text, a lone quote and no
    // output at all give nullopt.
    const std::pair<QByteArray, std::optional<QString>> rows[] = {
        { "'toggle-maximize'\n", u"toggle-maximize"_s },
        { "'none'", u"none"_s },
        { "''\n", u""_s },
        { "toggle-maximize\n", std::nullopt },
        { "'\n", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto &[output, value] : rows) {
        SCOPED_TRACE(output.toStdString());
        EXPECT_EQ(TitleBarSetting::gsettingsValue(output), value);
    }
}

struct KdeFolders
{
    KdeFolders()
    {
        environment.set("XDG_CURRENT_DESKTOP", "KDE");
        environment.set("XDG_CONFIG_HOME", user.path().toUtf8());
        environment.set("XDG_CONFIG_DIRS", system.path().toUtf8());
    }

    test::TempDir user;
    test::TempDir system;
    // Declared last and so destroyed first, while both folders it names still exist.
    test::ScopedEnvironment environment;
};

TEST(TitleBarSettingTest, UnderKdeThePersonsKwinrcComesBeforeTheSystems)
{
    KdeFolders folders;
    // Neither folder holds a kwinrc yet, so the desktop is known but the value is unset.
    EXPECT_EQ(test::runTask(TitleBarSetting::read()), (TitleBarSetting { Desktop::kde, std::nullopt }));

    folders.system.write(u"kwinrc"_s, "[Windows]\nTitlebarDoubleClickCommand=Nothing\n");
    // The person's file exists but lacks the key, so the search goes on to the system's file.
    // Precedence is settled by key and not by file.
    folders.user.write(u"kwinrc"_s, "[Windows]\nBorderSnapZone=10\n");
    EXPECT_EQ(test::runTask(TitleBarSetting::read()), (TitleBarSetting { Desktop::kde, u"Nothing"_s }));

    folders.user.write(u"kwinrc"_s, "[Windows]\nTitlebarDoubleClickCommand=Minimize\n");
    EXPECT_EQ(test::runTask(TitleBarSetting::read()), (TitleBarSetting { Desktop::kde, u"Minimize"_s }));
}

// A stand-in for gsettings that records its arguments and answers as told.
QString fakeGsettings(const test::TempDir &dir, const QByteArray &answer, int exitCode)
{
    // The script finds its own folder through $0 and leaves its arguments there. The answer is
    // placed inside double quotes, so single quotes in it are printed as they are, but the shell
    // would act on a dollar sign, backquote or double quote.
    const QString path = dir.write(u"gsettings"_s,
        "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/arguments\"\nprintf '%s\\n' \"" + answer + "\"\nexit "
            + QByteArray::number(exitCode) + "\n");
    // Without the owner's execute bit the script couldn't be started as a program.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

TEST(TitleBarSettingTest, ElsewhereAsksGsettingsForTheWindowManagersKey)
{
    test::ScopedEnvironment environment;
    environment.set("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    test::TempDir dir;

    const QString program = fakeGsettings(dir, "'minimize'", 0);
    EXPECT_EQ(test::runTask(TitleBarSetting::read(program)), (TitleBarSetting { Desktop::gnome, u"minimize"_s }));
    QFile arguments(dir.filePath(u"arguments"_s));
    ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
    // echo joins the arguments with spaces and adds the line break, so this checks their number,
    // order and spelling at once.
    EXPECT_EQ(arguments.readAll(), "get org.gnome.desktop.wm.preferences action-double-click-titlebar\n");
}

TEST(TitleBarSettingTest, AFailingOrMissingGsettingsLeavesTheValueUnset)
{
    test::ScopedEnvironment environment;
    environment.unset("XDG_CURRENT_DESKTOP");
    test::TempDir dir;

    // The answer is the same well-formed one as in the test above, so only the exit code 1 can
    // leave the value unset.
    const QString failing = fakeGsettings(dir, "'minimize'", 1);
    EXPECT_EQ(test::runTask(TitleBarSetting::read(failing)), (TitleBarSetting { Desktop::gnome, std::nullopt }));
    EXPECT_EQ(test::runTask(TitleBarSetting::read(dir.filePath(u"missing"_s))),
        (TitleBarSetting { Desktop::gnome, std::nullopt }));
}

} // namespace
} // namespace quenby
