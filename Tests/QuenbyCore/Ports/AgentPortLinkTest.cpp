/*
 * Feeds sample text frames to AgentPortLink::refusal and compares the reason it returns, where
 * nullopt means the frame is no refusal.
 */
#include "Ports/AgentPortLink.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(AgentPortLinkTest, RefusalReadsOnlyRefusedFrames)
{
    const struct
    {
        QString text;
        // An empty reason and nullopt are different results. A refused frame whose reason is ""
        // yields an empty string, while one whose reason is missing, 5 or null yields
        // "unreachable". The type must be exactly the string "refused" in a whole JSON object, so
        // "Refused", ["refused"] and a cut-off object yield nullopt.
        std::optional<QString> reason;
    } cases[] = {
        { u"{\"type\":\"refused\",\"reason\":\"port_closed\"}"_s, u"port_closed"_s },
        { u"{\"reason\":\"moving\",\"type\":\"refused\",\"extra\":1}"_s, u"moving"_s },
        { u"{\"type\":\"refused\"}"_s, u"unreachable"_s },
        { u"{\"type\":\"refused\",\"reason\":5}"_s, u"unreachable"_s },
        { u"{\"type\":\"refused\",\"reason\":null}"_s, u"unreachable"_s },
        { u"{\"type\":\"refused\",\"reason\":\"\"}"_s, QString() },
        { u"{\"type\":\"hello\",\"reason\":\"port_closed\"}"_s, std::nullopt },
        { u"{\"type\":\"Refused\"}"_s, std::nullopt },
        { u"{\"type\":[\"refused\"]}"_s, std::nullopt },
        { u"{\"reason\":\"port_closed\"}"_s, std::nullopt },
        { u"[{\"type\":\"refused\"}]"_s, std::nullopt },
        { u"\"refused\""_s, std::nullopt },
        { u"refused"_s, std::nullopt },
        { u"{\"type\":\"refused\""_s, std::nullopt },
        { QString(), std::nullopt },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.text.toStdString());
        EXPECT_EQ(AgentPortLink::refusal(each.text), each.reason);
    }
}
