/*
 * Checks how the raw text of an agent's state becomes a PlatformAgentState, and what is then shown
 * and allowed for it. The tests pass text through fromRaw and compare the answers drawn from the
 * result: display words, start-button words, yes/no flags, equality, hash and row tone. Text
 * outside the known list is no error: it becomes an unknown state that still carries the exact
 * text. The tests share no data, so their order does not matter.
 */
#include "Platform/PlatformAgentState.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(PlatformAgentStateTest, EachStateReadsItsTextAndShowsItsWords)
{
    struct Case
    {
        QString raw;
        PlatformAgentState::Case state;
        QString words;
        QString startWords;
        bool isEnded;
        bool canStart;
        bool waitingForYou;
        bool canTalk;
    };
    // Rows are filled by position, so the four flags must stay in the order isEnded, canStart,
    // waitingForYou, canTalk. States with the same words can still differ: created and idle both
    // show "Idle", but created can start and not talk, while idle can talk and not start. In the
    // same way suspended and archived both show "Asleep", but archived starts under "Restore" and
    // suspended takes talk directly.
    const std::vector<Case> cases {
        { u"created"_s, PlatformAgentState::created, u"Idle"_s, u"Start"_s, false, true, false, false },
        { u"starting"_s, PlatformAgentState::starting, u"Starting"_s, u"Start"_s, false, false, false, false },
        { u"running"_s, PlatformAgentState::running, u"Running"_s, u"Start"_s, false, false, false, true },
        { u"waiting-user"_s, PlatformAgentState::waitingUser, u"Waiting for you"_s, u"Start"_s, false, false, true,
            true },
        { u"waiting-agent"_s, PlatformAgentState::waitingAgent, u"Waiting for another agent"_s, u"Start"_s, false,
            false, false, false },
        { u"idle"_s, PlatformAgentState::idle, u"Idle"_s, u"Start"_s, false, false, false, true },
        { u"suspended"_s, PlatformAgentState::suspended, u"Asleep"_s, u"Start"_s, false, false, false, true },
        { u"archived"_s, PlatformAgentState::archived, u"Asleep"_s, u"Restore"_s, false, true, false, false },
        { u"moving"_s, PlatformAgentState::moving, u"Moving"_s, u"Start"_s, false, false, false, false },
        { u"failed"_s, PlatformAgentState::failed, u"Stopped by a problem"_s, u"Start"_s, false, true, false, false },
        { u"terminated"_s, PlatformAgentState::terminated, u"Ended"_s, u"Start"_s, true, false, false, false },
        { u"needs_review"_s, PlatformAgentState::unknown, u"Needs Review"_s, u"Start"_s, false, false, false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.raw.toStdString());
        const PlatformAgentState state = PlatformAgentState::fromRaw(c.raw);
        EXPECT_EQ(state.value(), c.state);
        // Holds for the unknown row too, so reading a state and writing its raw text back loses
        // nothing.
        EXPECT_EQ(state.raw(), c.raw);
        EXPECT_EQ(state.words(), c.words);
        EXPECT_EQ(state.startWords(), c.startWords);
        EXPECT_EQ(state.isEnded(), c.isEnded);
        EXPECT_EQ(state.canStart(), c.canStart);
        EXPECT_EQ(state.waitingForYou(), c.waitingForYou);
        EXPECT_EQ(state.canTalk(), c.canTalk);
    }
}

TEST(PlatformAgentStateTest, UnknownTextIsKeptExactly)
{
    // Matching is exact, with no trimming, case folding or swapping of "_" for "-". The word
    // "unknown" is itself unknown text, not the name of a state.
    const std::vector<QString> texts { u"Running"_s, u"running "_s, u"waiting_user"_s, u"idle\n"_s, u""_s,
        u"unknown"_s };
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        const PlatformAgentState state = PlatformAgentState::fromRaw(text);
        EXPECT_EQ(state.value(), PlatformAgentState::unknown);
        EXPECT_EQ(state.raw(), text);
    }
}

TEST(PlatformAgentStateTest, UnknownWordsCapitaliseEachWord)
{
    // Both "_" and "-" separate words; the first letter of each word goes up and the rest go down,
    // so "PAUSED_by-ADMIN" gives "Paused By Admin". Each separator turns into one space, which is
    // why "a__b" keeps two spaces.
    const std::vector<std::pair<QString, QString>> cases {
        { u"needs_review"_s, u"Needs Review"_s },
        { u"needs-review"_s, u"Needs Review"_s },
        { u"PAUSED_by-ADMIN"_s, u"Paused By Admin"_s },
        { u"quarantined"_s, u"Quarantined"_s },
        { u"a__b"_s, u"A  B"_s },
        { u""_s, u""_s },
    };
    for (const auto &[raw, words] : cases) {
        SCOPED_TRACE(raw.toStdString());
        EXPECT_EQ(PlatformAgentState::fromRaw(raw).words(), words);
    }
}

TEST(PlatformAgentStateTest, EqualityComparesCaseAndUnknownText)
{
    EXPECT_EQ(PlatformAgentState::fromRaw(u"idle"_s), PlatformAgentState::idle);
    EXPECT_NE(PlatformAgentState::fromRaw(u"idle"_s), PlatformAgentState::running);
    EXPECT_EQ(PlatformAgentState::fromRaw(u"x"_s), PlatformAgentState::fromRaw(u"x"_s));
    // Both have the value unknown, so the kept text has to decide, case included.
    EXPECT_NE(PlatformAgentState::fromRaw(u"x"_s), PlatformAgentState::fromRaw(u"X"_s));
    // An unknown state never equals a named one, even one whose text it resembles.
    EXPECT_NE(PlatformAgentState::fromRaw(u"Idle"_s), PlatformAgentState::idle);
    // Equal states must hash alike, or lookups in QHash and QSet would miss them.
    EXPECT_EQ(qHash(PlatformAgentState::fromRaw(u"x"_s)), qHash(PlatformAgentState::fromRaw(u"x"_s)));
}

TEST(PlatformAgentStateTest, EveryStateHasARowTone)
{
    using S = PlatformAgentState;
    using T = AgentRow::Tone;
    // Tone does not follow the display words: created and idle both read "Idle", yet one row is
    // stopped and the other idle. An unknown state falls back to stopped.
    const std::pair<PlatformAgentState, AgentRow::Tone> cases[] = {
        { S::starting, T::working },
        { S::running, T::working },
        { S::moving, T::working },
        { S::waitingAgent, T::idle },
        { S::idle, T::idle },
        { S::waitingUser, T::attention },
        { S::failed, T::attention },
        { S::created, T::stopped },
        { S::suspended, T::stopped },
        { S::archived, T::stopped },
        { S::terminated, T::stopped },
        { PlatformAgentState::fromRaw(u"warming-up"_s), T::stopped },
    };
    for (const auto &[state, tone] : cases) {
        SCOPED_TRACE(state.raw().toStdString());
        EXPECT_EQ(state.tone(), tone);
    }
}

} // namespace
