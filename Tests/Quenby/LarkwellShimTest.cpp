#include "AppMode.h"
#include "CommandLine/CommandLineTool.h"
#include "Desktop/DesktopEntry.h"

#include "Support/TempDir.h"
#include "Support/UntilDone.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// The shim and the application's executable share the name larkwell. Whichever stands first
// on the PATH, typing `larkwell` through the shim must give a tool run, and the desktop (which
// names the executable by its full path) must give the application or the sign-in callback.
class LarkwellShimTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The executable stands in as a program that prints the path it was started as and
        // each argument, one a line: the argument vector main() would receive.
        executable = plant(u"app bin/larkwell"_s, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\"\n");
        shim = plant(
            u"shim bin/larkwell"_s, CommandLineTool::stamped(CommandLineTool::shippedScript(), executable).toUtf8());
        work = dir.filePath(u"work"_s);
        ASSERT_TRUE(QDir().mkpath(work));
    }

    QString plant(const QString &name, const QByteArray &text) const
    {
        const QString path = dir.write(name, text);
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
        return path;
    }

    // The argument vector the executable received when `program` ran with `arguments`.
    [[nodiscard]] QStringList received(const QString &path, const QString &program, const QStringList &arguments) const
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"PATH"_s, path);
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(work);
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(program, arguments);
        process.waitForFinished(test::untilDoneMs);
        QString out = QString::fromUtf8(process.readAllStandardOutput());
        if (out.endsWith(u'\n'))
            out.chop(1);
        return out.split(u'\n');
    }

    // Started as `larkwell` from a shell with that PATH, as typed in a terminal.
    [[nodiscard]] QStringList typed(const QString &path, const QStringList &arguments) const
    {
        return received(path, u"/bin/sh"_s, QStringList { u"-c"_s, u"larkwell \"$@\""_s, u"sh"_s } + arguments);
    }

    test::TempDir dir;
    QString executable;
    QString shim;
    QString work;
};

TEST_F(LarkwellShimTest, ShimGivesAToolRunAndTheDesktopTheApplicationWhicheverComesFirst)
{
    const QString callback = u"com.ostwyn.quenby:/oauth/callback?code=1&state=2"_s;
    const QString shimFolder = QFileInfo(shim).absolutePath();
    const QString appFolder = QFileInfo(executable).absolutePath();
    const std::optional<QString> desktopProgram
        = DesktopEntry::ownProgram(DesktopEntry::contents(executable).value_or(QString()));
    ASSERT_EQ(desktopProgram, executable);
    const QString folder = QDir(work).canonicalPath();

    const QList<std::pair<const char *, QString>> orders {
        { "shim first", shimFolder + u':' + appFolder + u":/usr/bin:/bin"_s },
        { "application first", appFolder + u':' + shimFolder + u":/usr/bin:/bin"_s },
    };
    for (const auto &[name, path] : orders) {
        SCOPED_TRACE(name);

        const QStringList throughShim = received(path, shim, { u"ls"_s, u"--json"_s });
        EXPECT_EQ(throughShim, (QStringList { executable, u"--larkwell"_s, folder, u"ls"_s, u"--json"_s }));
        const AppMode tool = AppMode::decide(throughShim);
        EXPECT_EQ(tool.kind, AppModeKind::CommandLine);
        EXPECT_EQ(tool.folder, folder);
        EXPECT_EQ(tool.toolArguments, (QStringList { u"ls"_s, u"--json"_s }));
        // With no words at all the shim still asks for the tool, never the application.
        EXPECT_EQ(AppMode::decide(received(path, shim, {})).kind, AppModeKind::CommandLine);

        // The desktop entry's program, started as the desktop starts it.
        const QStringList launched = received(path, *desktopProgram, {});
        EXPECT_EQ(launched, QStringList { executable });
        EXPECT_EQ(AppMode::decide(launched).kind, AppModeKind::Application);
        const QStringList signIn = received(path, *desktopProgram, { callback });
        EXPECT_EQ(signIn, (QStringList { executable, callback }));
        const AppMode callbackMode = AppMode::decide(signIn);
        EXPECT_EQ(callbackMode.kind, AppModeKind::SignInCallback);
        EXPECT_EQ(callbackMode.callback, callback);
    }

    // Typed in a terminal, `larkwell` is whichever comes first: the shim's tool run, or the
    // executable itself, which then decides as any launch does.
    const QStringList typedShimFirst = typed(orders.at(0).second, { u"ls"_s });
    EXPECT_EQ(typedShimFirst, (QStringList { executable, u"--larkwell"_s, folder, u"ls"_s }));
    EXPECT_EQ(AppMode::decide(typedShimFirst).kind, AppModeKind::CommandLine);
    const QStringList typedAppFirst = typed(orders.at(1).second, {});
    EXPECT_EQ(typedAppFirst, QStringList { executable });
    EXPECT_EQ(AppMode::decide(typedAppFirst).kind, AppModeKind::Application);
}

} // namespace
} // namespace quenby
