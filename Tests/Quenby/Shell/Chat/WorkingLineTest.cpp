/*
 * Runs WorkingLine on a clock the tests move by hand and checks what it writes, when it counts and
 * how it shares out a narrow width. The fixture's VirtualTime supplies both the clock and the
 * timer of one SecondTicker, so time.advance moves the present and fires the ticks together.
 * activity sets a start relative to that clock, props wraps it, and each line is given the shared
 * ticker. The ticker runs only while a line is on show, has a start and has no fixed `now`.
 */
#include "Shell/Chat/WorkingLine.h"

#include "Shell/Chat/Markdown/ChatStyledText.h"
#include "Shell/Chat/SecondTicker.h"
#include "Shell/Kit/KitWorkingMark.h"
#include "Support/RenderSheet.h"
#include "Support/VirtualTime.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceFont.h"

#include <QAccessible>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;
using namespace std::chrono_literals;

namespace {

struct WorkingLineFixture : ::testing::Test
{
    // Declared first because the clock and the ticker below are built from it; members are
    // destroyed in reverse order, so it also outlives them.
    VirtualTime time;
    // The clock belongs to `time`, so the deleter does nothing; the default one would delete an
    // object that was not allocated on its own.
    std::shared_ptr<TestClock> clock = std::shared_ptr<TestClock>(&time.clock(), [](TestClock *) {});
    std::shared_ptr<SecondTicker> ticker = std::make_shared<SecondTicker>(clock, time.timer());

    CardActivity activity(QString verb, std::optional<QString> subject, std::optional<qint64> secondsAgo)
    {
        CardActivity made;
        made.step = { std::move(verb), std::move(subject) };
        // Tests whether a number was given, not its value: 0 is a start at this very moment, while
        // nullopt leaves the activity without one.
        if (secondsAgo)
            made.startedAt = clock->now().addSecs(-*secondsAgo);
        return made;
    }

    WorkingLine::Props props(CardActivity made, ConversationStyle style = ConversationStyle::render())
    {
        return { .activity = std::move(made), .style = style, .now = std::nullopt };
    }
};

} // namespace

TEST_F(WorkingLineFixture, ShowsTheVerbTheSubjectInMonoAndTheElapsedTime)
{
    WorkingLine line(props(activity(u"Editing"_s, u"Sources/main.cpp"_s, 65)), ticker);
    EXPECT_EQ(line.objectName(), u"chat-working"_s);
    EXPECT_EQ(line.stepText(), u"Editing Sources/main.cpp"_s);
    // 65 seconds are 1 × 60 + 5.
    EXPECT_EQ(line.elapsedText(), u"1m 5s"_s);
    EXPECT_EQ(line.accessibleName(), u"Editing Sources/main.cpp, 1m 5s"_s);
    // One element: the mark and the words inside are not read on their own.
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(&line);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->role(), QAccessible::StaticText);
    EXPECT_TRUE(accessibleTree(line).isEmpty());

    const QList<ChatStyledText::Run> runs = line.step()->props().runs;
    // The subject is at index 2, with one run between it and the verb. The assert stops the test
    // before the indexes below could run past the list.
    ASSERT_EQ(runs.size(), 3);
    EXPECT_EQ(runs[0].color, WorkspaceTheme::Token::secondary);
    EXPECT_EQ(runs[0].font.family(), WorkspaceFont::font(12.5).family());
    EXPECT_EQ(runs[2].text, u"Sources/main.cpp"_s);
    EXPECT_EQ(runs[2].color, WorkspaceTheme::Token::ink);
    EXPECT_EQ(runs[2].font.family(), WorkspaceFont::mono(11.5).family());
    // The mark is the body size plus 6 and animates in a normal run.
    EXPECT_EQ(line.mark()->props().size, 19);
    EXPECT_EQ(line.mark()->props().still, std::nullopt);
}

TEST_F(WorkingLineFixture, WithoutAStartOrASubjectShowsOnlyWhatThereIs)
{
    WorkingLine line(props(activity(u"Thinking…"_s, std::nullopt, std::nullopt)), ticker);
    layOut(line, 400);
    EXPECT_EQ(line.stepText(), u"Thinking…"_s);
    // Without a subject the run that would part it from the verb is gone too.
    EXPECT_EQ(line.step()->props().runs.size(), 1);
    EXPECT_EQ(line.elapsedText(), std::nullopt);
    EXPECT_EQ(line.accessibleName(), u"Thinking…"_s);
    // Nothing to count, so the shown line never wakes the ticker.
    EXPECT_FALSE(line.ticking());
    EXPECT_FALSE(ticker->running());
}

TEST_F(WorkingLineFixture, TicksOnlyWhileOnShow)
{
    QWidget host;
    auto *line = new WorkingLine(props(activity(u"Running"_s, u"make check"_s, 59)), ticker, &host);
    (void)new QVBoxLayout(&host);
    host.layout()->addWidget(line);
    // The line exists but is not shown yet, so building it must not start the ticker.
    EXPECT_FALSE(ticker->running());

    layOut(host, 400);
    EXPECT_TRUE(line->ticking());
    time.advance(1s);
    // Started 59 seconds ago, one more makes 60; the 61 after that make 121, so 2m 1s.
    EXPECT_EQ(line->elapsedText(), u"1m 0s"_s);
    time.advance(61s);
    EXPECT_EQ(line->elapsedText(), u"2m 1s"_s);

    host.hide();
    EXPECT_FALSE(ticker->running());
    time.advance(10s);
    // By now 131 seconds have passed, but the hidden line keeps the text of its last tick. Shown
    // again it reads 131 = 2 × 60 + 11.
    EXPECT_EQ(line->elapsedText(), u"2m 1s"_s);
    // Shown again, it catches up at once and ticks on.
    host.show();
    EXPECT_EQ(line->elapsedText(), u"2m 11s"_s);
    EXPECT_TRUE(ticker->running());

    // Deleted while on show, so the line has to let go of the ticker itself, with no hide before
    // it.
    delete line;
    EXPECT_FALSE(ticker->running());
}

TEST_F(WorkingLineFixture, AFixedTimeFreezesTheMarkAndMeasuresToThatTime)
{
    WorkingLine::Props fixed = props(activity(u"Reading"_s, u"README.md"_s, 0));
    // 3725 = 3600 + 2 × 60 + 5, and from an hour on the seconds are left out: 1h 2m.
    fixed.now = clock->now().addSecs(3725);
    WorkingLine line(fixed, ticker);
    layOut(line, 400);
    EXPECT_EQ(line.elapsedText(), u"1h 2m"_s);
    EXPECT_EQ(line.mark()->props().still, WorkingLine::stillPhase);
    EXPECT_FALSE(line.ticking());
    time.advance(5s);
    // Measured by the clock, which is now 5 seconds past the start, the line would read 5s
    // instead.
    EXPECT_EQ(line.elapsedText(), u"1h 2m"_s);
}

TEST_F(WorkingLineFixture, TheStepGivesWayBeforeTheElapsedTime)
{
    WorkingLine line(
        props(activity(u"Editing"_s, u"Sources/Quenby/Shell/Chat/SomeVeryLongFileName.cpp"_s, 42)), ticker);
    layOut(line, 800);
    EXPECT_FALSE(line.step()->cut());
    // Relies on the elapsed time being the last ChatStyledText among the line's children; another
    // one created after it would be picked up here instead.
    const auto *elapsed = line.findChildren<ChatStyledText *>().last();
    const int natural = elapsed->sizeHint().width();

    layOut(line, 160);
    EXPECT_TRUE(line.step()->cut());
    EXPECT_TRUE(line.step()->shownText().endsWith(ChatStyledText::ellipsis));
    EXPECT_TRUE(line.step()->shownText().startsWith(u"Editing"_s));
    // The elapsed time keeps the width it asks for, so the step alone bears the whole shortage.
    EXPECT_EQ(elapsed->width(), natural);
    EXPECT_LE(elapsed->geometry().right(), 160);
}

TEST_F(WorkingLineFixture, RendersForPeopleToLookAt)
{
    struct Shown
    {
        const char *caption;
        CardActivity activity;
        ConversationStyle style;
        int width;
    };
    const QList<Shown> shown {
        { "thinking, render style", activity(u"Thinking…"_s, std::nullopt, 4), ConversationStyle::render(), 420 },
        { "editing, page", activity(u"Editing"_s, u"Sources/Quenby/Shell/Chat/WorkingLine.cpp"_s, 125),
            ConversationStyle::page(), 620 },
        { "running, card at 1", activity(u"Running"_s, u"cmake --build --preset check -- -j3"_s, 3725),
            ConversationStyle::card(1), 300 },
        { "narrow: the step is cut", activity(u"Reading"_s, u"Tests/Quenby/Shell/Chat/WorkingLineTest.cpp"_s, 9),
            ConversationStyle::card(1), 200 },
        { "no start", activity(u"Writing a reply…"_s, std::nullopt, std::nullopt), ConversationStyle::page(), 300 },
    };
    RenderSheet sheet(u"chat-working-line"_s);
    for (const Shown &one : shown) {
        WorkingLine::Props fixed = props(one.activity, one.style);
        // With `now` fixed the marks stand still and the times do not depend on when the sheet is
        // drawn: the start 125 seconds back stays 125 seconds back.
        fixed.now = clock->now();
        auto *line = new WorkingLine(fixed, ticker);
        line->setFixedWidth(one.width);
        sheet.add(QString::fromUtf8(one.caption), line);
    }
    const QImage image = sheet.renderChecked();
    // The step and the time show beside the activity.
    EXPECT_TRUE(showsText(sheet.page(), u"Editing"_s));
    sheet.expectCellsDiffer(image, u"editing, page"_s, u"no start"_s);
}
