/*
 * Pins the exact texts of the board canvas: the zoom read-out, the quiet line of a card, counts
 * and prompts, the empty board, and the sentences about lines between agents. Texts are compared
 * whole, so a changed word, arrow or ellipsis fails here. Odd input, such as NaN, hidden
 * characters or an empty permission set, has a fixed result too.
 */
#include "Board/BoardCanvasWords.h"

#include "Platform/PlatformAgentState.h"
#include "Support/TextRules.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

TEST(BoardCanvasWordsTest, ZoomReadOutStaysBetween25And150)
{
    struct Case
    {
        double scale;
        QString words;
    };
    // Finite scales are clamped, so 0.2 reads 25% and 2.0 reads 150%. 0.625 is exactly 62.5
    // percent and reads 63%, so that half rounds up. Infinities and NaN are not clamped but read
    // 100%, whatever their sign.
    const std::vector<Case> cases {
        { 0.2, u"25%"_s },
        { 0.25, u"25%"_s },
        { 0.333, u"33%"_s },
        { 0.625, u"63%"_s },
        { 1.0, u"100%"_s },
        { 1.5, u"150%"_s },
        { 2.0, u"150%"_s },
        { -3.0, u"25%"_s },
        { std::numeric_limits<double>::infinity(), u"100%"_s },
        { -std::numeric_limits<double>::infinity(), u"100%"_s },
        { std::numeric_limits<double>::quiet_NaN(), u"100%"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.scale);
        EXPECT_EQ(BoardCanvasWords::zoom(c.scale), c.words);
    }
}

TEST(BoardCanvasWordsTest, QuietLineByKindThenBySleepingState)
{
    using Kind = BoardCardState::Kind;
    const QString asleep = u"Asleep. Its conversation shows when it wakes."_s;
    const QString paused = u"Paused. Its conversation shows when the computer is back."_s;
    struct Case
    {
        Kind kind;
        PlatformAgentState state;
        std::optional<QString> line;
    };
    // The card kind is looked at first: outOfCredits reads asleep though the agent is idle, and
    // macOffline reads paused though the agent is suspended. The platform state matters for a kind
    // without a line of its own, as with the running card of a suspended agent.
    const std::vector<Case> cases {
        { Kind::asleep, PlatformAgentState::running, asleep },
        { Kind::archived, PlatformAgentState::archived, asleep },
        { Kind::outOfCredits, PlatformAgentState::idle, asleep },
        { Kind::macOffline, PlatformAgentState::suspended, paused },
        { Kind::running, PlatformAgentState::suspended, asleep },
        { Kind::running, PlatformAgentState::running, std::nullopt },
        { Kind::needsYou, PlatformAgentState::waitingUser, std::nullopt },
        { Kind::unknownState(u"frozen"_s), PlatformAgentState::fromRaw(u"frozen"_s), std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state.raw().toStdString());
        EXPECT_EQ(BoardCanvasWords::quiet(c.kind, c.state), c.line);
    }
}

TEST(BoardCanvasWordsTest, SentencesWithANameOrCountAndTheEmptyBoard)
{
    EXPECT_EQ(BoardCanvasWords::message(u"Scout"_s), u"Message Scout…"_s);
    // The name is drawn by the rule for texts from elsewhere: one line, its hidden characters
    // marked, its marks and length bounded.
    EXPECT_EQ(BoardCanvasWords::message(u"Scout\u202E\nstopped\u200D\u200D"_s),
        u"Message Scout<U+202E> stopped<U+200D><U+200D>…"_s);
    // The name is one letter under 10,000 combining accents. Only characterMarks of them stay and
    // a U+FFFD follows them. Of the two closing ellipses one ends the sentence, as after Scout;
    // the other belongs to the bounded name.
    EXPECT_EQ(BoardCanvasWords::message(u"S"_s + QString(10000, QChar(0x0301))),
        u"Message S"_s + QString(TextRules::characterMarks, QChar(0x0301)) + u"\uFFFD……"_s);
    EXPECT_EQ(BoardCanvasWords::selected(0), u"0 SELECTED"_s);
    EXPECT_EQ(BoardCanvasWords::selected(12), u"12 SELECTED"_s);
    EXPECT_EQ(BoardCanvasWords::saveAsTeam(2), u"Save 2 as team"_s);
    EXPECT_EQ(BoardCanvasWords::saveAsTeam(3), u"Save 3 as team"_s);
    const EmptyWords &empty = BoardCanvasWords::empty();
    EXPECT_EQ(empty.title, u"Put agents side by side"_s);
    EXPECT_EQ(empty.message, u"Each agent you add here is a new agent from one of your profiles, and it lives on this "
                             u"board. You can move it to another board later."_s);
    EXPECT_EQ(empty.primary, u"Add agent"_s);
    EXPECT_EQ(empty.second, u"Or move one here from Not on a board."_s);
    // Compares addresses, not texts: both calls have to return the same object, so building a new
    // one per call would fail.
    EXPECT_EQ(&empty, &BoardCanvasWords::empty());
    EXPECT_EQ(BoardCanvasWords::hint, u"Shift+click to select · drag to pan · Ctrl+scroll to zoom · ? for shortcuts");
    EXPECT_EQ(BoardCanvasWords::toastSeconds, 8);
}

TEST(BoardCanvasWordsTest, LineSentencesSayWhatALineAllows)
{
    namespace LineWords = BoardCanvasWords::LineWords;
    const QString ada = u"Ada"_s;
    const QString bo = u"Bo"_s;
    const QSet<LinePermission> both { LinePermission::delegateTask, LinePermission::sendMessage };
    EXPECT_EQ(LineWords::sentence(ada, bo, both),
        u"Ada can message Bo and give it tasks. Answers to a task always come back."_s);
    EXPECT_EQ(LineWords::sentence(ada, bo, { LinePermission::sendMessage }), u"Ada can message Bo."_s);
    const QString tasksOnly = LineWords::sentence(ada, bo, { LinePermission::delegateTask });
    EXPECT_EQ(tasksOnly, u"Ada can give Bo tasks. Answers to a task always come back."_s);
    // Being allowed to give tasks must not read as being allowed to send messages.
    EXPECT_FALSE(tasksOnly.contains(u"message"_s));
    // A line of permissions this client does not know promises nothing.
    EXPECT_EQ(LineWords::sentence(ada, bo, {}), u"Ada \u2192 Bo"_s);

    // The hint names the reverse of the line it is asked about, while the pill keeps the order of
    // its arguments.
    EXPECT_EQ(LineWords::bothWaysHint(ada, bo), u"Adds Bo \u2192 Ada"_s);
    EXPECT_EQ(LineWords::pill(ada, bo), u"Ada \u2192 Bo"_s);
    // Without open tasks there is nothing left to finish, so zero gives no hint, and a negative
    // count is treated the same way.
    EXPECT_EQ(LineWords::deleteHint(0), std::nullopt);
    EXPECT_EQ(LineWords::deleteHint(-1), std::nullopt);
    EXPECT_EQ(LineWords::deleteHint(1), u"Its open task finishes; nothing new can be sent."_s);
    EXPECT_EQ(LineWords::deleteHint(3), u"Its open task finishes; nothing new can be sent."_s);
    EXPECT_EQ(LineWords::lastBox, u"Delete the line instead");
    EXPECT_EQ(LineWords::noTasks, u"No open tasks");
    EXPECT_EQ(LineWords::connecting, u"Connecting agents");
    EXPECT_EQ(LineWords::connectingBody, u"Drag from one agent to another. Click a line to remove it.");
    EXPECT_EQ(LineWords::connectHint, u"Esc to finish");
}

} // namespace quenby
