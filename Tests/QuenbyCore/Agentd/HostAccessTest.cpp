#include "Agentd/HostAccess.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(HostAccessTest, StatesReadExactlyAndDecideAllowedAndWaiting)
{
    struct Case
    {
        std::optional<QString> raw;
        std::optional<HostAccess::State::Case> state;
        bool allowed;
        bool waiting;
    };
    const QList<Case> cases {
        { u"allowed"_s, HostAccess::State::allowed, true, false },
        { u"denied"_s, HostAccess::State::denied, false, false },
        { u"asked"_s, HostAccess::State::asked, false, true },
        { u"Allowed"_s, HostAccess::State::unknown, false, false },
        { u"revoked"_s, HostAccess::State::unknown, false, false },
        { std::nullopt, std::nullopt, false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.raw.value_or(u"(none)"_s).toStdString());
        const HostAccess access { u"agt-0123456789ab"_s,
            c.raw ? std::optional(HostAccess::State(*c.raw)) : std::nullopt, std::nullopt };
        EXPECT_EQ(access.state ? std::optional(access.state->value()) : std::nullopt, c.state);
        if (access.state) {
            EXPECT_EQ(access.state->raw(), *c.raw);
        }
        EXPECT_EQ(access.isAllowed(), c.allowed);
        EXPECT_EQ(access.isWaiting(), c.waiting);
        EXPECT_EQ(access.id(), u"agt-0123456789ab"_s);
    }
    EXPECT_NE(HostAccess::State(u"later"_s), HostAccess::State(u"Later"_s));
}

} // namespace
