/*
 * Tests the scroll check from two sides: the long reply it generates is compared directly, and a
 * full run with --check-chat-scroll has its exit code, check names, verdicts and notes read back.
 * The notes carry measured distances, so the test can set limits of its own beside the verdicts.
 */
#include "Shell/Chat/Renders/ChatScrollCheck.h"

#include "Quenby/Shell/Chat/ChatCheckRuns.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

TEST(ChatScrollCheckTest, TheLongReplyNumbersItsParagraphsAndJoinsThemWithBlankLines)
{
    const QString two = ChatScrollCheck::reply(2);
    EXPECT_EQ(two,
        u"Paragraph 1: checking the cart layout at a narrow width, then the plans table, then the totals.\n\n"
        "Paragraph 2: checking the cart layout at a narrow width, then the plans table, then the totals."_s);
    // Blank lines stand only between paragraphs: 30 paragraphs have 29 joins, with none before the
    // first or after the last.
    EXPECT_EQ(ChatScrollCheck::reply(30).count(u"\n\n"_s), 29);
    EXPECT_TRUE(ChatScrollCheck::reply(0).isEmpty());
}

TEST(SerialChatScrollCheckTest, TheChatFollowsOffersLatestOnlyFarUpSendsToTheEndAndTakesPaddingClicks)
{
    TempDir folder;
    const ChatCheckRun run = runChatCheck(u"--check-chat-scroll"_s, folder);
    EXPECT_EQ(run.exit, std::optional<int>(0));
    QStringList expected {
        u"following: a growing reply stays at the end"_s,
        u"far up: Latest shows"_s,
        u"scrolled up: growth leaves the view where it was"_s,
        u"back at the end: a growing reply is followed again"_s,
        u"one point from the end: no Latest"_s,
        u"send at the end: the reply after sending is followed"_s,
        u"send: sending reaches the end"_s,
        u"send: the reply after sending is followed"_s,
        u"a click in the box's padding gives the text the keys"_s,
    };
    expected.sort();
    EXPECT_EQ(QStringList(run.checks().keys()), expected);
    for (const QString &name : expected) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(run.check(name), std::optional<bool>(true));
    }
    // The distances behind the verdicts: at the end it follows within 3 points, one point up
    // it is one point away, far up it stays more than 100 points away.
    EXPECT_LT(run.note(u"following: from the end after growing"_s).toInt(), 3);
    EXPECT_EQ(run.note(u"one point from the end: from the end"_s), u"1"_s);
    const QString moved = run.note(u"scrolled up: moved by"_s);
    // The distance is cut out of a worded note: section 1 is what follows the first "from the end
    // ". If those words were missing, the section would be empty, toInt would give 0 and the
    // comparison would fail.
    EXPECT_GT(moved.section(u"from the end "_s, 1).toInt(), 100) << moved.toStdString();
    // The note holds the class name with its namespace, so renaming or moving that class means
    // changing this text.
    EXPECT_EQ(run.note(u"first responder after the padding click"_s), u"quenby::ReplyTextView"_s);
}

} // namespace
} // namespace quenby::test
