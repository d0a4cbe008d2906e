#include "Support/CommandLineWorld.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

struct ProgramRun
{
    int exit = -1;
    QString out;
    // The shared objects the dynamic loader opened, by file name.
    QStringList loaded;
};

ProgramRun runProgram(const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The loader names every object it opens on standard error.
    environment.insert(u"LD_DEBUG"_s, u"files"_s);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(toolBinary(), arguments);
    if (!process.waitForFinished(60'000))
        return {};
    ProgramRun run { process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()), {} };
    static const QRegularExpression opened(u"file=(\\S+)"_s);
    const QString loader = QString::fromUtf8(process.readAllStandardError());
    for (const QRegularExpressionMatch &match : opened.globalMatch(loader))
        run.loaded.append(QFileInfo(match.captured(1)).fileName());
    return run;
}

bool loadedAny(const QStringList &loaded, const QStringList &prefixes)
{
    for (const QString &name : loaded) {
        for (const QString &prefix : prefixes) {
            if (name.startsWith(prefix))
                return true;
        }
    }
    return false;
}

const QStringList windowLibraries
    = { u"larkwell-desktop"_s, u"larkwell-webengine"_s, u"libQt6Widgets"_s, u"libQt6Gui"_s, u"libQt6WebEngine"_s,
          u"libQt6Quick"_s, u"libQt6Qml"_s, u"libQt6Svg"_s };

TEST(DesktopMainTest, TheCommandLineAndTheCapabilityAnswersNeverMapTheWindow)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    for (const QStringList &arguments : { QStringList { u"--larkwell"_s, work.path(), u"help"_s },
             QStringList { u"--cloud-capability"_s }, QStringList { u"--help"_s } }) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const ProgramRun run = runProgram(arguments);
        EXPECT_EQ(run.exit, 0);
        EXPECT_FALSE(run.out.isEmpty());
        // The loader did report what it opened (Qt Core at least), so its silence on the
        // window's libraries means something.
        EXPECT_TRUE(loadedAny(run.loaded, { u"libQt6Core"_s })) << run.loaded.join(u' ').toStdString();
        EXPECT_FALSE(loadedAny(run.loaded, windowLibraries)) << run.loaded.join(u' ').toStdString();
    }
}

TEST(DesktopMainTest, AModeThatDrawsOpensTheWindowsModuleAndDraws)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString picture = work.filePath(u"menu.png"_s);
    const ProgramRun run = runProgram({ u"--render-account-menu"_s, u"signed-out"_s, picture });
    EXPECT_EQ(run.exit, 0);
    EXPECT_TRUE(loadedAny(run.loaded, { u"larkwell-desktop"_s, u"libQt6Widgets"_s }));
    // Drawing opens no web engine.
    EXPECT_FALSE(loadedAny(run.loaded, { u"larkwell-webengine"_s, u"libQt6WebEngine"_s }));
    EXPECT_GT(QFileInfo(picture).size(), 0);
}

} // namespace
} // namespace quenby::test
