/*
 * Exercises the writing half of launch renders: how a window size is read from text, how a view
 * becomes a PNG at two pixels per point, and how failures are reported. Views are drawn either at
 * a given size or, when none is given, at the size fittingSize works out. The ordinary writer ends
 * the process with status 1 and one line naming the render, while the quiet writer ends with the
 * same status and prints nothing. Because both failures end the process, they are checked in death
 * tests that run in a child process.
 */
#include "Shell/Renders/LaunchRender.h"

#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/ShellGround.h"
#include "Support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;
using test::TempDir;
using namespace std::chrono_literals;

namespace {

// An empty state stands for the lane itself, so such a request is named plain kit.
LaunchRender::Request launchRenderRequest(const QString &state, bool dark, const QString &path)
{
    return { .lane = u"kit"_s, .state = state, .dark = dark, .output = QUrl::fromLocalFile(path) };
}

} // namespace

TEST(LaunchRenderTest, TheWindowIsTwoSoundNumbersOrTheDefault)
{
    const QSizeF fallback(1440, 900);
    const struct
    {
        QString text;
        QSizeF size;
    } cases[] = {
        { u""_s, fallback },
        { u"900"_s, fallback },
        { u"1280x800"_s, QSizeF(1280, 800) },
        { u"1280X800"_s, fallback },
        { u"1x2x3"_s, fallback },
        { u"1200x800x600"_s, fallback },
        { u"x1200x800x"_s, QSizeF(1200, 800) },
        { u"1280xabcx800"_s, QSizeF(1280, 800) },
        { u"824.5x640"_s, QSizeF(824.5, 640) },
        { u"10000x10000"_s, QSizeF(10000, 10000) },
        // Numbers no window can have: not finite, not above 0, or beyond any image.
        { u"infx900"_s, fallback },
        { u"1440xnan"_s, fallback },
        { u"0x0"_s, fallback },
        { u"-5x10"_s, fallback },
        { u"20000x900"_s, fallback },
        { u"1e309x900"_s, fallback },
    };
    // The text is split at a lower-case x and parts that are not numbers drop out, after which
    // exactly two must remain. So x1200x800x and 1280xabcx800 still give a size, while 1x2x3 has
    // one number too many and 1280X800 has no separator at all. 1e309 is larger than a double can
    // hold.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(LaunchRender::windowFrom(c.text), c.size);
    }
    // Holds whether or not the variable is set where the tests run, since both sides read the same
    // environment.
    EXPECT_EQ(LaunchRender::window(), LaunchRender::windowFrom(qEnvironmentVariable("LARKWELL_RENDER_WINDOW")));
}

TEST(LaunchRenderTest, WritesTheViewAtTwicePointsInTheRequestedLook)
{
    WorkspaceFont::registerUnbundled();
    const TempDir folder;
    QColor grounds[2];
    for (const bool dark : { false, true }) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const QString path = folder.filePath(dark ? u"dark.png"_s : u"light.png"_s);
        ShellGround view;
        // A view asking for far less than the given size still fills exactly that size.
        view.setMinimumSize(10, 10);
        // The settling time is zero because this view has nothing to load.
        ASSERT_TRUE(LaunchRender::write(view, launchRenderRequest({}, dark, path), QSizeF(590, 320), 0ms));
        const QImage written(path);
        ASSERT_EQ(written.size(), QSize(1180, 640));
        {
            const ScopedAppearance look(dark ? Appearance::dark : Appearance::light);
            // The point is close to the middle of the 1180 by 640 picture. rgb() leaves alpha out
            // of the comparison.
            EXPECT_EQ(written.pixelColor(600, 320).rgb(), ShellGround::color().rgb());
            // The view keeps the palette it was drawn with after write() returns, so it can be
            // compared with the theme once the same look is pinned again.
            EXPECT_EQ(view.palette().color(QPalette::WindowText), WorkspaceTheme::text());
            EXPECT_EQ(view.palette().color(QPalette::Highlight), WorkspaceTheme::accent());
        }
        grounds[dark ? 1 : 0] = written.pixelColor(10, 10);
    }
    // The two looks are also compared with each other; otherwise a ground that ignored the
    // appearance would pass every check in the loop.
    EXPECT_LT(grounds[1].lightness(), grounds[0].lightness());
}

TEST(LaunchRenderTest, WithoutASizeAFixedWidthViewGetsTheHeightItsWidthNeeds)
{
    WorkspaceFont::registerUnbundled();
    const TempDir folder;
    const QString path = folder.filePath(u"fitting.png"_s);
    ShellGround view;
    view.setFixedWidth(240);
    auto *column = new QVBoxLayout(&view);
    auto *words = new QLabel(QString(u"a long sentence that wraps over several lines "_s).repeated(8), &view);
    words->setWordWrap(true);
    column->addWidget(words);
    // Asked for after the label is in the layout, as the height comes from how its text wraps at
    // 240. More than 40 shows that it really takes several lines.
    const int needed = view.heightForWidth(240);
    ASSERT_GT(needed, 40);

    EXPECT_EQ(LaunchRender::fittingSize(view), QSize(240, needed));
    // No size is passed, so the view is drawn at its fitting size: 240 points wide give 480
    // pixels, and the height doubles likewise.
    ASSERT_TRUE(LaunchRender::write(view, launchRenderRequest(u"fitting"_s, false, path), std::nullopt, 0ms));
    EXPECT_EQ(QImage(path).size(), QSize(480, 2 * needed));
}

TEST(LaunchRenderTest, TellsWhyAPictureCouldNotBeWritten)
{
    const TempDir folder;
    const QString missing = folder.filePath(u"no-such-folder/kit.png"_s);
    // A null image is reported before the file is touched, so no empty file is left behind.
    EXPECT_EQ(LaunchRender::writeFile(QImage(), folder.filePath(u"a.png"_s)), u"no bitmap"_s);
    EXPECT_FALSE(QFile::exists(folder.filePath(u"a.png"_s)));

    QImage picture(4, 4, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::red);
    const std::optional<QString> reason = LaunchRender::writeFile(picture, missing);
    ASSERT_TRUE(reason);
    // The wording is left open, because the reason for a file that cannot be opened may differ
    // between systems.
    EXPECT_FALSE(reason->isEmpty());
    EXPECT_FALSE(QFile::exists(missing));

    // A file already there is replaced whole.
    const QString there = folder.write(u"there.png"_s, QByteArray(100000, 'x'));
    // An empty result means success. The old file is 100,000 bytes of text, far more than a 4 by 4
    // picture needs and not readable as an image.
    EXPECT_EQ(LaunchRender::writeFile(picture, there), std::nullopt);
    EXPECT_EQ(QImage(there).size(), QSize(4, 4));

    // The line carries lane and state but not the look: the request is dark, yet the name is
    // kit-a-b.
    EXPECT_EQ(LaunchRender::failureLine(launchRenderRequest(u"a-b"_s, true, missing), u"no PNG"_s),
        u"Launch render kit-a-b failed: no PNG\n"_s);
    EXPECT_EQ(LaunchRender::failureLine(launchRenderRequest({}, false, missing), u"no bitmap"_s),
        u"Launch render kit failed: no bitmap\n"_s);
}

TEST(LaunchRenderDeathTest, AFailedWriteEndsTheProcessWithOneLineAndStatusOne)
{
    // The threadsafe style starts the test program afresh for the child instead of only forking,
    // which matters once Qt may have threads running. The child repeats the test from its start up
    // to the statement under test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const TempDir folder;
    const QString missing = folder.filePath(u"no-such-folder/kit.png"_s);
    // Other output may come before the line, but the closing $ lets nothing follow it. The reason
    // after the colon can be any text on a single line.
    EXPECT_EXIT(
        {
            ShellGround view;
            LaunchRender::write(view, launchRenderRequest(u"buttons"_s, true, missing), QSizeF(100, 80), 0ms);
        },
        testing::ExitedWithCode(1), "(^|\n)Launch render kit-buttons failed: [^\n]+\n$");
    // Calling fail() directly fixes the reason, so here the whole line can be matched.
    EXPECT_EXIT(LaunchRender::fail(launchRenderRequest({}, false, missing), u"no PNG"_s), testing::ExitedWithCode(1),
        "(^|\n)Launch render kit failed: no PNG\n$");
    EXPECT_FALSE(QFile::exists(missing));
}

TEST(LaunchRenderTest, TheQuietWriterDrawsAViewThatGrewWhileItSettledWhole)
{
    WorkspaceFont::registerUnbundled();
    const TempDir folder;
    const QString grown = folder.filePath(u"grown.png"_s);
    ShellGround view;
    auto *column = new QVBoxLayout(&view);
    // The window is not held to its layout's minimum: only a new fitting size lets it grow.
    column->setSizeConstraint(QLayout::SetNoConstraint);
    column->addWidget(new QLabel(u"First row"_s, &view));
    // The height with a single row, taken before the timer has had a chance to run.
    const int before = view.sizeHint().height();
    // Rows that arrive once the view is up, as loaded content does.
    QTimer::singleShot(0, &view, [&view, column] {
        for (int row = 0; row < 12; ++row) {
            auto *label = new QLabel(u"Row that came later"_s, &view);
            column->addWidget(label);
            // A child created under a parent that is already visible starts hidden, and a layout
            // gives hidden widgets no room.
            label->show();
        }
    });
    LaunchRender::writeQuietly(view, std::nullopt, true, grown);
    const QSize fitted = LaunchRender::fittingSize(view);
    // Makes sure the rows did arrive; without the growth, the size comparison below would prove
    // nothing about it.
    ASSERT_GT(fitted.height(), before + 100);
    EXPECT_EQ(QImage(grown).size(), fitted * 2);

    // A given size is drawn exactly, whatever the view would rather be.
    const QString sized = folder.filePath(u"sized.png"_s);
    ShellGround small;
    small.setMinimumSize(10, 10);
    LaunchRender::writeQuietly(small, QSizeF(1180, 640), false, sized);
    EXPECT_EQ(QImage(sized).size(), QSize(2360, 1280));
}

TEST(LaunchRenderDeathTest, TheQuietWriterFailsWithStatusOneAndNoWords)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child runs this test again from the top: it writes its standard error into the
    // folder the parent made, named in the environment.
    static constexpr char planted[] = "LARKWELL_TEST_QUIET_RENDER_FOLDER";
    // Filled in the parent alone. The child finds the variable set, uses the parent's folder and
    // owns none, so it cannot remove the file the parent is about to read.
    std::optional<TempDir> made;
    QString folder = qEnvironmentVariable(planted);
    if (folder.isEmpty()) {
        made.emplace();
        folder = made->path();
        // Must come before EXPECT_EXIT, since the child inherits the environment as it is when it
        // starts.
        qputenv(planted, folder.toLocal8Bit());
    }
    const QString errors = folder + u"/errors.txt"_s;
    // The empty pattern accepts any output, so silence is proved through the redirected file
    // instead. Status 3 marks a redirection that failed and cannot be mistaken for the expected 1.
    EXPECT_EXIT(
        {
            // Qt's own notes about the off-screen platform are not the writer's words.
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
            if (!std::freopen(qPrintable(errors), "w", stderr))
                std::_Exit(3);
            ShellGround view;
            LaunchRender::writeQuietly(view, QSizeF(100, 80), true, folder + u"/missing/quiet.png"_s);
        },
        testing::ExitedWithCode(1), "");
    if (made) {
        // Removed so that a repeated run in this process makes its own folder again instead of
        // taking itself for the child.
        qunsetenv(planted);
        QFile written(errors);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), QByteArray());
        EXPECT_FALSE(QFile::exists(folder + u"/missing/quiet.png"_s));
    }
}
