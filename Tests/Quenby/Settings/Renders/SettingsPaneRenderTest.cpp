/*
 * Checks the rendering of a single settings pane at a width given as text. The helpers that read
 * the width, find the tab in the flag and word the overflow message are tested on their own, and
 * run() is tested as a whole: it either writes a picture of the asked width and a height of 560
 * and returns 0, or writes nothing, explains itself on the error stream and returns 1.
 */
#include "Settings/Renders/SettingsPaneRender.h"

#include "Support/CapturedStream.h"
#include "Support/TempDir.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdio>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

TEST(SettingsPaneRenderTest, TheWidthIsAFiniteNumberAboveZeroAndAtMostTenThousand)
{
    const struct
    {
        QString text;
        // Empty when the text has to be refused. The upper bound is inclusive, so 10000 passes and
        // 10000.5 does not, while zero is already out. 1e309 looks like a number but is beyond the
        // largest double, about 1.8e308.
        std::optional<double> width;
    } cases[] = {
        { u"520"_s, 520.0 },
        { u"620.5"_s, 620.5 },
        { u"10000"_s, 10000.0 },
        { u"10000.5"_s, std::nullopt },
        { u"inf"_s, std::nullopt },
        { u"1e309"_s, std::nullopt },
        { u"nan"_s, std::nullopt },
        { u"0"_s, std::nullopt },
        { u"-20"_s, std::nullopt },
        { u"wide"_s, std::nullopt },
        { u""_s, std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(SettingsPaneRender::paneWidth(c.text), c.width);
    }
}

TEST(SettingsPaneRenderTest, TheOverflowSentenceRoundsTheNeedAndCutsThePane)
{
    // The two numbers are treated differently: a need of 540.5 rounds up to 541, while a pane of
    // 500.9 is cut to 500. The exact half also rules out rounding to the nearest even number,
    // which would give 540.
    EXPECT_EQ(SettingsPaneRender::overflowSentence(u"Updates"_s, 540.5, 500.9),
        u"Settings Updates needs 541pt in a 500pt pane"_s);
    EXPECT_EQ(SettingsPaneRender::overflowSentence(u"Updates"_s, 540.4, 500),
        u"Settings Updates needs 540pt in a 500pt pane"_s);
}

TEST(SettingsPaneRenderTest, WritesThePaneOrSaysWhyNot)
{
    const test::TempDir dir;
    const QString output = dir.filePath(u"pane.png"_s);
    {
        test::CapturedStream err;
        EXPECT_EQ(SettingsPaneRender::run(u"--render-settings-pane-updates-light"_s, u"760"_s, output, err.file()), 0);
        EXPECT_TRUE(err.words().isEmpty());
        const QImage image(output);
        EXPECT_EQ(image.size(), QSize(760, 560));
    }
    // The good picture has to go first, or the checks below that no file exists would find it and
    // fail.
    QFile::remove(output);
    for (const QString &width : { u"inf"_s, u"abc"_s, u"0"_s }) {
        SCOPED_TRACE(width.toStdString());
        test::CapturedStream err;
        EXPECT_EQ(SettingsPaneRender::run(u"--render-settings-pane"_s, width, output, err.file()), 1);
        EXPECT_EQ(err.words(), u"Settings pane render needs a width in points\n"_s);
        EXPECT_FALSE(QFile::exists(output));
    }
    {
        // Far narrower than the page's rows: the render refuses and writes nothing.
        test::CapturedStream err;
        // The needed width depends on fonts and layout, so just the start and the end of the
        // sentence are pinned.
        EXPECT_EQ(SettingsPaneRender::run(u"--render-settings-pane-updates-"_s, u"120"_s, output, err.file()), 1);
        EXPECT_TRUE(err.words().startsWith(u"Settings Updates needs "_s)) << err.words().toStdString();
        EXPECT_TRUE(err.words().endsWith(u"pt in a 120pt pane\n"_s));
        EXPECT_FALSE(QFile::exists(output));
    }
}

// A tab counts when its lower-case name stands between two hyphens, and one hyphen may close a
// name and open the next. In -updates-general- both names match, and Updates wins although it is
// written first, because it is declared after General.
TEST(SettingsPaneRenderTest, ATabIsNamedOnlyByItsCaseBetweenHyphensAndTheLastInTheTabsOrderWins)
{
    const struct
    {
        QString flag;
        std::optional<SettingsTab> tab;
    } cases[] = {
        { u"--render-settings-pane-privacy-light"_s, SettingsTab::privacy },
        { u"--render-settings-pane-updates-"_s, SettingsTab::updates },
        { u"--render-settings-pane-shortcut-dark"_s, SettingsTab::shortcut },
        // Titles are not case names, and a name must be closed by a hyphen.
        { u"--render-settings-pane-General-"_s, std::nullopt },
        { u"--render-settings-pane-Permissions-"_s, std::nullopt },
        { u"--render-settings-pane-updates"_s, std::nullopt },
        { u"--render-settings-pane-general"_s, std::nullopt },
        // Named in any order, the later tab of the declaration wins.
        { u"--render-settings-pane-updates-general-"_s, SettingsTab::updates },
        { u"--render-settings-pane-privacy-terminal-"_s, SettingsTab::privacy },
        { u"--render-settings-pane"_s, std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.flag.toStdString());
        EXPECT_EQ(SettingsPaneRender::tabNamed(c.flag), c.tab);
    }
}

TEST(SettingsPaneRenderTest, RendersEveryTabNamedByItsCase)
{
    const test::TempDir dir;
    for (const QString &flag : { u"--render-settings-pane-general-"_s, u"--render-settings-pane-updates-light"_s,
             u"--render-settings-pane-terminal-light"_s, u"--render-settings-pane-shortcut-"_s,
             u"--render-settings-pane-dictation-light"_s, u"--render-settings-pane-privacy-light"_s }) {
        // Takes each pane at a narrow and a wide width. Status 0 at 500 also means that the page
        // fits, as a page needing more would be refused.
        for (const QString &width : { u"500"_s, u"900"_s }) {
            SCOPED_TRACE(QString(flag + u" "_s + width).toStdString());
            const QString output = dir.filePath(u"pane.png"_s);
            test::CapturedStream err;
            EXPECT_EQ(SettingsPaneRender::run(flag, width, output, err.file()), 0);
            EXPECT_TRUE(err.words().isEmpty()) << err.words().toStdString();
            EXPECT_EQ(QImage(output).size(), QSize(width.toInt(), 560));
            // The path is used again in the next round, so a leftover picture could hide a render
            // that wrote nothing.
            QFile::remove(output);
        }
    }
}
