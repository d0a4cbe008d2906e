/*
 * Checks how TileFace maps an agent state or a board chip to one of three faces, and how an id
 * sets the delays of its blink and snore. The id is hashed to 16 bits and both delays come from
 * that one hash, each scaled to its own period. Different ids therefore tend to spread out, while
 * the same id gets the same timing again.
 */
#include "Presentation/TileFace.h"

#include "Platform/PlatformAgentState.h"

#include <QList>
#include <QSet>
#include <QString>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(TileFaceTest, AgentStatesChooseTheirFace)
{
    struct StateFace
    {
        PlatformAgentState state;
        TileFace face;
    };
    // A raw text that matches none of the named states, such as "hibernating", falls back to
    // awake, while the raw text "terminated" gives the same face as the named state.
    const QList<StateFace> cases {
        { PlatformAgentState::created, TileFace::awake },
        { PlatformAgentState::starting, TileFace::awake },
        { PlatformAgentState::running, TileFace::awake },
        { PlatformAgentState::waitingUser, TileFace::awake },
        { PlatformAgentState::waitingAgent, TileFace::awake },
        { PlatformAgentState::idle, TileFace::awake },
        { PlatformAgentState::moving, TileFace::awake },
        { PlatformAgentState::suspended, TileFace::asleep },
        { PlatformAgentState::archived, TileFace::asleep },
        { PlatformAgentState::failed, TileFace::shut },
        { PlatformAgentState::terminated, TileFace::shut },
        { PlatformAgentState::fromRaw(u"hibernating"_s), TileFace::awake },
        { PlatformAgentState::fromRaw(u"waiting-user"_s), TileFace::awake },
        { PlatformAgentState::fromRaw(u"terminated"_s), TileFace::shut },
    };
    for (const StateFace &entry : cases) {
        SCOPED_TRACE(entry.state.raw().toStdString());
        EXPECT_EQ(TileFace::forState(entry.state), entry.face);
    }
}

TEST(TileFaceTest, BoardChipsChooseTheirFace)
{
    using Chip = BoardCardChip;
    struct ChipFace
    {
        Chip chip;
        TileFace face;
    };
    // Chips have their own mapping, with entries that the states lack: paused sleeps like asleep
    // and archived, and user is awake.
    const QList<ChipFace> cases {
        { Chip::running, TileFace::awake },
        { Chip::user, TileFace::awake },
        { Chip::moving, TileFace::awake },
        { Chip::starting, TileFace::awake },
        { Chip::idle, TileFace::awake },
        { Chip::asleep, TileFace::asleep },
        { Chip::paused, TileFace::asleep },
        { Chip::archived, TileFace::asleep },
        { Chip::failed, TileFace::shut },
        { Chip::ended, TileFace::shut },
    };
    for (const ChipFace &entry : cases) {
        // The chip is traced as its number, so a failure has to be matched with the order of the
        // enumerators.
        SCOPED_TRACE(static_cast<int>(entry.chip));
        EXPECT_EQ(TileFace::forChip(entry.chip), entry.face);
    }
}

TEST(TileFaceTest, OpenEyesAreTallAndClosedOnesShareOneSlit)
{
    const TileFace::Eye open { 0.11, 0.15, 0.42, 0.29 };
    const TileFace::Eye slit { 0.17, 0.08, 0.48, 0.25 };
    EXPECT_EQ(TileFace(TileFace::awake).eye(), open);
    EXPECT_EQ(TileFace(TileFace::asleep).eye(), slit);
    EXPECT_EQ(TileFace(TileFace::shut).eye(), slit);
    // asleep and shut return equal eyes but remain different faces, so the four entries make a set
    // of three.
    EXPECT_EQ((QSet<TileFace> { TileFace::awake, TileFace::asleep, TileFace::shut, TileFace::awake }).size(), 3);
}

TEST(TileFaceTest, DelaysSpreadFromTheIdByCodePoints)
{
    struct DelayCase
    {
        const char *name;
        QString id;
        int hash;
        double blink;
    };
    // The hashes fit a start value of 7 and, for each code point, hash * 131 + code point modulo
    // 65536: "a" gives 7 * 131 + 97 = 1014. The blink delay is the hash modulo 560, divided by
    // 100: 1014 - 560 = 454 gives 4.54.
    const QList<DelayCase> cases {
        { "empty", QString(), 7, 0.07 },
        { "one letter", u"a"_s, 1014, 4.54 },
        { "a name", u"Scout"_s, 31891, 5.31 },
        // Composed and decomposed accents are different texts, each hashed by its scalars, not
        // its UTF-8 bytes.
        { "composed accent", u"\u00e9"_s, 1150, 0.30 },
        { "decomposed accent", u"e\u0301"_s, 3055, 2.55 },
        // One scalar, not its two UTF-16 units.
        { "outside the basic plane", u"\U0001F600"_s, 63893, 0.53 },
        // Wraps at 16 bits on every step.
        { "long", u"agent-"_s + QString(200, u'z'), 12839, 5.19 },
    };
    for (const DelayCase &entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(TileFace::idHash(entry.id), entry.hash);
        EXPECT_DOUBLE_EQ(TileFace::Blink::delay(entry.id), entry.blink);
        // The snore sits at the same fraction of its period as the blink, so the empty id gives
        // 0.07 / 5.6 * 9 = 0.1125.
        EXPECT_DOUBLE_EQ(TileFace::Snore::delay(entry.id), entry.blink / 5.6 * 9);
    }
    EXPECT_DOUBLE_EQ(TileFace::Snore::delay(u""), 0.1125);
}

TEST(TileFaceTest, DelaysStayWithinTheirPeriods)
{
    // Ids of every length up to a few hundred letters, so the hash passes its wrap many times.
    QString id;
    for (int length = 0; length < 400; ++length) {
        SCOPED_TRACE(length);
        const int hash = TileFace::idHash(id);
        EXPECT_GE(hash, 0);
        EXPECT_LE(hash, 65535);
        EXPECT_GE(TileFace::Blink::delay(id), 0);
        // The upper bound is exclusive: the largest remainder, 559, gives 5.59, just under the
        // period of 5.6.
        EXPECT_LT(TileFace::Blink::delay(id), TileFace::Blink::every);
        EXPECT_GE(TileFace::Snore::delay(id), 0);
        EXPECT_LT(TileFace::Snore::delay(id), TileFace::Snore::every);
        // Appending after the checks lets the first round test the empty id. The units count down
        // from U+FFFF to U+FE70, clear of the surrogates, so each one is a whole code point, and
        // their size makes the hash wrap early.
        id.append(QChar(u'\uffff' - length));
    }
}

TEST(TileFaceTest, TimingConstants)
{
    // Both periods also stand as plain numbers in the delay cases above, so a change to either
    // means working out those expected values again.
    EXPECT_DOUBLE_EQ(TileFace::Blink::every, 5.6);
    EXPECT_DOUBLE_EQ(TileFace::Blink::shut, 0.12);
    EXPECT_DOUBLE_EQ(TileFace::Blink::squeeze, 0.1);
    EXPECT_DOUBLE_EQ(TileFace::Snore::every, 9);
    EXPECT_DOUBLE_EQ(TileFace::Snore::lasts, 2.4);
    EXPECT_DOUBLE_EQ(TileFace::Snore::second, 0.7);
    EXPECT_EQ(TileFace::Snore::sizes, (std::array<double, 2> { 0.3, 0.22 }));
    EXPECT_DOUBLE_EQ(TileFace::Snore::ink, 0.7);
}

} // namespace
