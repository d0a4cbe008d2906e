#include "Presentation/EmptyWords.h"

#include "Agentd/AgentdStatus.h"
#include "Agentd/LoginItemStatus.h"
#include "Agentd/ThisMac.h"
#include "Agentd/ThisMacStatus.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

ThisMac::Inputs emptyWordsInputs(LoginItemStatus loginItem, ThisMac::AgentdAnswer agentd)
{
    return ThisMac::Inputs {
        .hardware = ThisMac::Hardware::appleSilicon,
        .serverHasLocal = true,
        .loginItem = loginItem,
        .agentd = std::move(agentd),
        .now = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC),
    };
}

TEST(EmptyWordsTest, ThisMacWordsBeforeSetUp)
{
    const EmptyWords words = EmptyWords::thisMac();
    EXPECT_EQ(words.title, u"This Computer isn\u2019t set up yet"_s);
    EXPECT_EQ(words.message, u"Set it up to run agents here, each in its own sandbox, in folders you choose."_s);
    EXPECT_EQ(words.primary, u"Set up This Computer"_s);
    EXPECT_EQ(words.second, u"Cloud agents work without it."_s);
}

TEST(EmptyWordsTest, ThisMacPageKeepsItsWordsUnlessTheStateSaysMore)
{
    // Not set up: the headline is the plain introduction, so the words stay as they are.
    const ThisMacStatus notSetUp = ThisMac::status(
        emptyWordsInputs(LoginItemStatus::notRegistered, ThisMac::AgentdAnswer::answer(AgentdStatus {})));
    ASSERT_EQ(notSetUp.phase, ThisMacStatus::Phase::notSetUp);
    EXPECT_EQ(EmptyWords::thisMac(notSetUp), EmptyWords::thisMac());

    // Set up but not connected: same title and buttons, the state's own sentence.
    AgentdStatus unpaired;
    unpaired.pairing = AgentdStatus::Pairing { .state = AgentdStatus::Pairing::State(u"unpaired"_s) };
    const ThisMacStatus notConnected
        = ThisMac::status(emptyWordsInputs(LoginItemStatus::enabled, ThisMac::AgentdAnswer::answer(unpaired)));
    ASSERT_EQ(notConnected.phase, ThisMacStatus::Phase::notSetUp);
    EmptyWords expected = EmptyWords::thisMac();
    expected.message = u"This computer isn't connected to your account yet."_s;
    EXPECT_EQ(EmptyWords::thisMac(notConnected), expected);
}

TEST(EmptyWordsTest, EqualOnlyWhenEveryFieldIs)
{
    const EmptyWords words = EmptyWords::thisMac();
    EmptyWords withoutSecond = words;
    withoutSecond.second.reset();
    EmptyWords otherPrimary = words;
    otherPrimary.primary = u"Set up"_s;
    EXPECT_EQ(words, EmptyWords::thisMac());
    EXPECT_NE(words, withoutSecond);
    EXPECT_NE(words, otherPrimary);
}

} // namespace
