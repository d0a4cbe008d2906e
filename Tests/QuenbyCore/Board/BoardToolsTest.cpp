#include "Board/BoardTools.h"

#include "Board/PlatformPort.h"
#include "Cloud/CloudWords.h"
#include "Platform/PlatformTerminalMessage.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(BoardToolsTest, PortLabelIsTheNumberThenTheProcessAfterAMiddleDot)
{
    const std::pair<PlatformPort, QString> cases[] = {
        { { 3000, u"node"_s }, u"3000 \u00B7 node"_s },
        { { 8080, std::nullopt }, u"8080"_s },
        { { 1, std::nullopt }, u"1"_s },
        { { 65535, u"python3 -m http.server"_s }, u"65535 \u00B7 python3 -m http.server"_s },
        // Thousands are never grouped, whatever the locale.
        { { 12345, u"vite"_s }, u"12345 \u00B7 vite"_s },
    };
    for (const auto &[port, label] : cases) {
        SCOPED_TRACE(label.toStdString());
        EXPECT_EQ(BoardTools::portLabel(port), label);
    }
}

TEST(BoardToolsTest, NoPortsLineSaysWhyByTheMachinesSleep)
{
    EXPECT_EQ(BoardTools::noPorts(true), u"Asleep. Message it or open its terminal to wake it, then refresh."_s);
    EXPECT_EQ(
        BoardTools::noPorts(false), u"Nothing is being served yet. Start a server in its terminal, then refresh."_s);
}

TEST(BoardToolsTest, RefusalsOfAPortStreamHaveTheirOwnSentences)
{
    const std::pair<QString, QString> cases[] = {
        { u"port_not_allowed"_s, u"Larkwell can\u2019t open that port. Choose another one."_s },
        { u"port_closed"_s,
            u"Nothing is listening on that port in this agent\u2019s machine yet. Start the server, then try again."_s },
        { u"no_ports"_s, u"This agent\u2019s machine can\u2019t open its ports."_s },
        { u"invalid_request"_s,
            u"This copy of Larkwell and the cloud disagree about this card. Update Larkwell, then try again."_s },
        { u"unreachable"_s, u"This agent\u2019s machine didn\u2019t answer. Try again in a moment."_s },
        { u"moving"_s, u"This agent is moving. It opens again once the move is done."_s },
        { u"too_many_streams"_s,
            u"Too many web pages from your agents are open at once. Close some, then try again."_s },
    };
    for (const auto &[code, sentence] : cases) {
        SCOPED_TRACE(code.toStdString());
        EXPECT_EQ(BoardTools::refusal(code), sentence);
        // Where the terminal words the same code, a web card must not borrow its sentence.
        EXPECT_NE(BoardTools::refusal(code), PlatformTerminalMessage::words(code));
        EXPECT_FALSE(BoardTools::refusal(code).contains(u'\''));
    }
}

TEST(BoardToolsTest, PlanRefusalsReadAsTheFailureTableSaysThem)
{
    const QString codes[] = {
        u"credits_exhausted"_s,
        u"subscription_required"_s,
        u"billing_review_required"_s,
        u"hosted_test_access_required"_s,
    };
    for (const QString &code : codes) {
        SCOPED_TRACE(code.toStdString());
        EXPECT_EQ(BoardTools::refusal(code), CloudWords::sentence(code));
        EXPECT_NE(BoardTools::refusal(code), CloudWords::defaultSentence());
        EXPECT_NE(BoardTools::refusal(code), PlatformTerminalMessage::words(code));
    }
}

TEST(BoardToolsTest, OtherRefusalsFallToTheTerminalsWording)
{
    const std::pair<QString, QString> cases[] = {
        { u"not_started"_s, u"This agent hasn't started yet. Start it in Larkwell, then try again."_s },
        { u"archived"_s,
            u"This agent was archived after a long time asleep. Restore it in Larkwell, then try again."_s },
        { u"no_terminal"_s, u"This agent's machine has no terminal."_s },
        // Codes match exactly: another letter case is another code.
        { u"PORT_CLOSED"_s, u"This agent's terminal can't be opened right now (PORT_CLOSED)."_s },
        { u"port_closed "_s, u"This agent's terminal can't be opened right now (port_closed )."_s },
        { u"Credits_Exhausted"_s, u"This agent's terminal can't be opened right now (Credits_Exhausted)."_s },
        { u"unavailable"_s, u"This agent's terminal can't be opened right now (unavailable)."_s },
        { QString(), u"This agent's terminal can't be opened right now ()."_s },
    };
    for (const auto &[code, sentence] : cases) {
        SCOPED_TRACE(code.toStdString());
        EXPECT_EQ(BoardTools::refusal(code), sentence);
        EXPECT_EQ(BoardTools::refusal(code), PlatformTerminalMessage::words(code));
    }
}

} // namespace
