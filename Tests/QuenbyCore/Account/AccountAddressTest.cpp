/*
 * Runs a table through the function that picks the account address from an environment map, an
 * optional bundled address and a flag. The environment is passed in as a map, so the cases do not
 * depend on the variables of the running process.
 */
#include "Account/AccountAddress.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(AccountAddressTest, ChoosesTheHonouredNonEmptyOverrideThenTheBundledAddress)
{
    const QString bundled = u"https://bundled.example"_s;
    const QMap<QString, QString> overriding { { u"LARKWELL_AUTH_URL"_s, u"https://override.example"_s } };
    struct Case
    {
        const char *name;
        QMap<QString, QString> environment;
        // No bundled address and an empty one are separate inputs, yet both come out as an empty
        // string; QString compares null and empty as equal, so the expected column does not tell
        // them apart.
        std::optional<QString> bundled;
        bool honours;
        QString expected;
    };
    const Case cases[] = {
        { "nothing at all", {}, std::nullopt, false, QString() },
        { "bundled only", {}, bundled, true, bundled },
        { "override wins when honoured", overriding, bundled, true, u"https://override.example"_s },
        { "override used even without a bundled address", overriding, std::nullopt, true,
            u"https://override.example"_s },
        { "override ignored when not honoured", overriding, bundled, false, bundled },
        { "override ignored when not honoured and nothing bundled", overriding, std::nullopt, false, QString() },
        { "empty override falls back", { { u"LARKWELL_AUTH_URL"_s, QString() } }, bundled, true, bundled },
        { "other variables do not count", { { u"HOME"_s, u"/root"_s } }, bundled, true, bundled },
        { "override kept exactly, spaces and all", { { u"LARKWELL_AUTH_URL"_s, u" https://x.example "_s } }, bundled,
            true, u" https://x.example "_s },
        { "empty bundled address stays empty", {}, QString(), true, QString() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The override counts when the flag is set and its text is not empty; it is not trimmed.
        EXPECT_EQ(AccountAddress::address(c.environment, c.bundled, c.honours), c.expected);
    }
}
