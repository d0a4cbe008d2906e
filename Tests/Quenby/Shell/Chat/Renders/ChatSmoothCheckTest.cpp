/*
 * Tests the figures the smoothness check is built on, then the check itself. The pure functions
 * for width steps, frame summaries and ink get small inputs with known answers, the ink ones from
 * pictures painted here. A full run with --check-chat-smooth is then read back, with its names
 * split into structural checks, which must be true, and timed ones, which must only be present.
 */
#include "Shell/Chat/Renders/ChatSmoothCheck.h"

#include "Quenby/Shell/Chat/ChatCheckRuns.h"

#include <QImage>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

TEST(ChatSmoothCheckTest, WidthStepsKeepOnlyTheChangesFromTheWidthBefore)
{
    struct Row
    {
        const char *name;
        int before;
        QList<int> samples;
        QList<int> steps;
    };
    // The result starts with the width before, even with no samples, and each sample is compared
    // only with the one just ahead of it. From 1208, the samples 1208, 532, 532, 532 add a single
    // step, 532. Going from 600 to 610 and back adds two, because a width seen earlier still
    // counts as a change.
    const Row rows[] = {
        { "laid out once", 1208, { 1208, 532, 532, 532 }, { 1208, 532 } },
        { "never laid out", 532, { 532, 532 }, { 532 } },
        { "no frame", 532, {}, { 532 } },
        { "animated through widths", 1208, { 1100, 900, 700, 532, 532 }, { 1208, 1100, 900, 700, 532 } },
        { "back and forth", 600, { 610, 600 }, { 600, 610, 600 } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ChatSmoothCheck::widthSteps(row.before, row.samples), row.steps);
    }
}

TEST(ChatSmoothCheckTest, TheFrameSummaryCountsOnlyFramesStrictlyOverTheBudget)
{
    struct Row
    {
        QList<double> frames;
        QString text;
    };
    // The rows fix the edges of the wording. A frame of exactly 34 ms is not over the budget, and
    // no frames give zeros throughout. Fractions are cut off, not rounded: 34 + 10.9 is 44.9 and
    // reads 44, while 35.5 + 140.2 + 8 is 183.7 and reads 183.
    const Row rows[] = {
        { {}, u"longest 0 ms, 0 of 0 frames over 34 ms, in all 0 ms"_s },
        { { 34, 10.9 }, u"longest 34 ms, 0 of 2 frames over 34 ms, in all 44 ms"_s },
        { { 35.5, 140.2, 8 }, u"longest 140 ms, 2 of 3 frames over 34 ms, in all 183 ms"_s },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(ChatSmoothCheck::summary(row.frames), row.text);
    }
}

QImage smoothPicture(QSize size, const QColor &ground, const std::function<void(QPainter &, QRect)> &draw = {})
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(ground);
    // Without a drawing the picture stays plain ground; calling an empty std::function would
    // throw.
    if (draw) {
        // The painter lives only in this block, so painting has ended before the picture is
        // returned.
        QPainter painter(&picture);
        draw(painter, picture.rect());
    }
    return picture;
}

TEST(ChatSmoothCheckTest, InkIsTheShareOfSampledPixelsThatStandOffTheGround)
{
    const QColor ground(250, 249, 246);
    EXPECT_DOUBLE_EQ(ChatSmoothCheck::ink(smoothPicture({ 400, 300 }, ground)), 0) << "a blank chat";
    // The left 10 columns keep the ground colour, because painting over x 4 would turn the ink
    // itself into the ground. A result of exactly 1 also means that no sample is taken from those
    // columns.
    EXPECT_DOUBLE_EQ(ChatSmoothCheck::ink(smoothPicture({ 400, 300 }, ground,
                         [](QPainter &p, QRect r) { p.fillRect(r.adjusted(10, 0, 0, 0), Qt::black); })),
        1)
        << "everything sampled is ink; the ground is read at x 4";
    const double half = ChatSmoothCheck::ink(smoothPicture({ 400, 300 }, ground,
        [](QPainter &p, QRect r) { p.fillRect(QRect(r.width() / 2, 0, r.width() / 2, r.height()), Qt::black); }));
    // Only some pixels are sampled, so the share may miss an exact half by a little, depending on
    // where the samples fall at the edge.
    EXPECT_NEAR(half, 0.5, 0.02);
    // A faint tint under the threshold is still ground.
    EXPECT_DOUBLE_EQ(ChatSmoothCheck::ink(smoothPicture({ 400, 300 }, ground,
                         [&](QPainter &p, QRect r) { p.fillRect(r.adjusted(10, 0, 0, 0), QColor(245, 245, 244)); })),
        0);
    EXPECT_DOUBLE_EQ(ChatSmoothCheck::ink(
                         smoothPicture({ 20, 300 }, ground, [](QPainter &p, QRect r) { p.fillRect(r, Qt::black); })),
        0)
        << "20 pixels wide is too small to judge";
}

// The run's structural checks hold on any machine; its frame budgets are figures of this one,
// so they are only required to be reported.
TEST(SerialChatSmoothCheckTest, TheAgentPageLaysTheChatOutOnceThenPagesAndGoesToTheEndWithoutBlanks)
{
    TempDir folder;
    const ChatCheckRun run = runChatCheck(u"--check-chat-smooth"_s, folder);
    // Asserted, because the next line dereferences the exit code.
    ASSERT_TRUE(run.exit.has_value());
    // A missed frame budget may end the run with a failure, so no particular code is required. The
    // report and the code must only agree: "ok" is true with 0 and false with anything else.
    EXPECT_EQ(run.report.value(u"ok"_s).boolean(), std::optional<bool>(*run.exit == 0));
    const QStringList structural {
        u"opening a side panel lays the chat out once, not once a frame"_s,
        u"making the panel full size never lays the chat out again"_s,
        u"coming back beside the chat never lays the chat out again"_s,
        u"closing the side panel lays the chat out once, not once a frame"_s,
        u"earlier items come in when the person nears the first one drawn"_s,
        u"the view stays on what it showed when earlier items come in"_s,
        u"Latest goes to the end"_s,
        u"Latest never shows a blank chat on the way"_s,
        u"scrolling never changes the conversation's height under the scroller"_s,
    };
    const QStringList timed {
        u"opening a side panel holds one frame at most, under 150 ms"_s,
        u"making the panel full size never holds a frame over 60 ms"_s,
        u"closing the side panel holds one frame at most, under 150 ms"_s,
        u"bringing earlier items in never holds a step over 120 ms"_s,
        u"scrolling never holds a step over 34 ms"_s,
    };
    QStringList all = structural + timed;
    all.sort();
    // The timed names are demanded here although their verdicts are not read below, so a budget
    // that is no longer reported still fails the test.
    EXPECT_EQ(QStringList(run.checks().keys()), all);
    for (const QString &name : structural) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(run.check(name), std::optional<bool>(true));
    }
    for (const QString &name : { u"opening the page"_s, u"conversation"_s, u"open the panel: the chat's widths"_s,
             u"window resize, the chat alone"_s, u"window resize, beside a panel"_s, u"earlier items"_s,
             u"Latest: ink in the chat, frame by frame"_s, u"scroll to the end"_s }) {
        SCOPED_TRACE(name.toStdString());
        // These notes hold figures that differ from run to run, so they only have to be there.
        EXPECT_FALSE(run.note(name).isEmpty());
    }
    // The timed checks stand in "checks" beside the others; the report holds nothing more.
    QStringList members = run.report.keys();
    members.sort();
    EXPECT_EQ(members, (QStringList { u"checks"_s, u"notes"_s, u"ok"_s }));
}

} // namespace
} // namespace quenby::test
