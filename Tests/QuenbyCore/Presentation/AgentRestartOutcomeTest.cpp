/*
 * Checks how the word for when a restart happens becomes an outcome, and how outcomes compare.
 */
#include "Presentation/AgentRestartOutcome.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(AgentRestartOutcomeTest, OnlyAfterTurnWaitsForTheTurn)
{
    EXPECT_EQ(AgentRestartOutcome::fromWhen(u"after-turn"_s), AgentRestartOutcome::afterTurn);
    // Matching is exact: a capital letter or a trailing space gives now, as do empty and
    // unfamiliar words.
    for (const QString &when : { u"now"_s, QString(), u"After-turn"_s, u"after-turn "_s, u"later"_s }) {
        SCOPED_TRACE(when.toStdString());
        EXPECT_EQ(AgentRestartOutcome::fromWhen(when), AgentRestartOutcome::now);
    }
    EXPECT_EQ(AgentRestartOutcome::failure(u"Offline."_s), AgentRestartOutcome::failure(u"Offline."_s));
    EXPECT_NE(AgentRestartOutcome::failure(u"Offline."_s), AgentRestartOutcome::failure(u"Busy."_s));
    // A failure without text must still differ from now.
    EXPECT_NE(AgentRestartOutcome::failure(QString()), AgentRestartOutcome::now);
}

} // namespace
