#include "Support/HelperProgram.h"
#include "Support/UntilDone.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

QJsonObject renderScreenRun(const std::optional<QString> &platform, const QStringList &arguments = {})
{
    QProcess helper;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (platform)
        environment.insert(u"QT_QPA_PLATFORM"_s, *platform);
    else
        environment.remove(u"QT_QPA_PLATFORM"_s);
    helper.setProcessEnvironment(environment);
    helper.setStandardInputFile(QProcess::nullDevice());
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    helper.start(test::helperProgram(u"render_screen_helper"_s), arguments);
    if (!helper.waitForFinished(test::untilDoneMs) || helper.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(helper.readAllStandardOutput()).object();
}

} // namespace

TEST(RenderScreenTest, WithNoPlatformNamedARenderDrawsOnOneScreenAtTwicePointsAndLeavesNoFile)
{
    const QJsonObject run = renderScreenRun(std::nullopt);
    ASSERT_FALSE(run.isEmpty());
    EXPECT_EQ(run.value(u"platform"_s).toString(), u"offscreen"_s);
    const QJsonArray screens = run.value(u"screens"_s).toArray();
    ASSERT_EQ(screens.size(), 1);
    EXPECT_EQ(screens.at(0).toObject().value(u"width"_s).toInt(), 1920);
    EXPECT_EQ(screens.at(0).toObject().value(u"height"_s).toInt(), 1200);
    EXPECT_EQ(screens.at(0).toObject().value(u"ratio"_s).toDouble(), 2.0);
    // The screen came from a file of the process's own, gone once the application read it,
    // and nothing started later inherits an option that names it.
    EXPECT_FALSE(run.value(u"configfile"_s).toString().isEmpty()) << run.value(u"during"_s).toString().toStdString();
    EXPECT_FALSE(run.value(u"fileLeft"_s).toBool());
    EXPECT_EQ(run.value(u"after"_s).toString(), QString());
}

TEST(RenderScreenTest, APlatformTheEnvironmentNamesIsKeptAsItIs)
{
    const QJsonObject run = renderScreenRun(u"offscreen"_s);
    ASSERT_FALSE(run.isEmpty());
    EXPECT_EQ(run.value(u"during"_s).toString(), u"offscreen"_s);
    EXPECT_EQ(run.value(u"after"_s).toString(), u"offscreen"_s);
    EXPECT_EQ(run.value(u"configfile"_s).toString(), QString());
    // The plugin's own screen, not the render screen.
    const QJsonArray screens = run.value(u"screens"_s).toArray();
    ASSERT_FALSE(screens.isEmpty());
    EXPECT_NE(screens.at(0).toObject().value(u"width"_s).toInt(), 1920);
    EXPECT_EQ(screens.at(0).toObject().value(u"ratio"_s).toDouble(), 1.0);
}

// A self-check that clicks at fixed places lays its window out on the render screen whether the
// caller names no platform or the bare off-screen one (whose small default screen would lay it
// out narrower); the caller's choice is put back for what the check starts.
TEST(RenderScreenTest, ACheckTakesItsOwnScreenWhetherNoPlatformOrTheBareOffScreenOneIsNamed)
{
    for (const std::optional<QString> &platform : { std::optional<QString>(), std::optional(u"offscreen"_s) }) {
        SCOPED_TRACE(platform.value_or(u"unset"_s).toStdString());
        const QJsonObject run = renderScreenRun(platform, { u"--own"_s });
        ASSERT_FALSE(run.isEmpty());
        EXPECT_EQ(run.value(u"platform"_s).toString(), u"offscreen"_s);
        EXPECT_FALSE(run.value(u"configfile"_s).toString().isEmpty())
            << run.value(u"during"_s).toString().toStdString();
        const QJsonArray screens = run.value(u"screens"_s).toArray();
        ASSERT_EQ(screens.size(), 1);
        EXPECT_EQ(screens.at(0).toObject().value(u"width"_s).toInt(), 1920);
        EXPECT_EQ(screens.at(0).toObject().value(u"height"_s).toInt(), 1200);
        EXPECT_FALSE(run.value(u"fileLeft"_s).toBool());
        EXPECT_EQ(run.value(u"after"_s).toString(), platform.value_or(QString()));
    }
}
