#include "Account/AccountConfiguration.h"
#include "Account/AccountError.h"
#include "Agentd/AgentdLocation.h"

#include "Support/ScopedEnvironment.h"

#include <QtGlobal>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// The text the address normalises to, or none when it is refused as unavailable.
std::optional<QString> checked(const QString &address)
{
    try {
        return AccountConfiguration::fromAddress(address).text();
    } catch (const AccountError &error) {
        EXPECT_EQ(error.kind(), AccountError::Kind::Unavailable);
        return std::nullopt;
    }
}

} // namespace

TEST(AccountConfigurationTest, AcceptsOnlyBareSafeOrigins)
{
    struct Case
    {
        QString address;
        std::optional<QString> text;
    };
    const QList<Case> cases {
        { u"https://platform.example"_s, u"https://platform.example"_s },
        { u"https://platform.example/"_s, u"https://platform.example"_s },
        { u"https://platform.example:8443"_s, u"https://platform.example:8443"_s },
        { u"https://platform.example:8443/"_s, u"https://platform.example:8443"_s },
        { u"http://localhost"_s, u"http://localhost"_s },
        { u"http://localhost:3000"_s, u"http://localhost:3000"_s },
        { u"http://127.0.0.1:8080/"_s, u"http://127.0.0.1:8080"_s },
        { u"http://[::1]:8080"_s, u"http://[::1]:8080"_s },
        // Missing or malformed.
        { QString(), std::nullopt },
        { u"platform.example"_s, std::nullopt },
        { u"https://"_s, std::nullopt },
        { u" https://platform.example"_s, std::nullopt },
        { u"https://platform.example "_s, std::nullopt },
        // Anything beyond scheme, host and port.
        { u"https://platform.example/api"_s, std::nullopt },
        { u"https://platform.example//"_s, std::nullopt },
        { u"https://user@platform.example"_s, std::nullopt },
        { u"https://user:secret@platform.example"_s, std::nullopt },
        { u"https://@platform.example"_s, std::nullopt },
        { u"https://platform.example?x=1"_s, std::nullopt },
        { u"https://platform.example?"_s, std::nullopt },
        { u"https://platform.example#top"_s, std::nullopt },
        // No encryption off the loopback host, and the checks are on the text as written.
        { u"http://platform.example"_s, std::nullopt },
        { u"http://127.0.0.2"_s, std::nullopt },
        { u"http://127.1"_s, std::nullopt },
        { u"http://LOCALHOST"_s, std::nullopt },
        { u"http://localhost.platform.example"_s, std::nullopt },
        { u"HTTPS://platform.example"_s, std::nullopt },
        { u"Https://platform.example"_s, std::nullopt },
        { u"ftp://platform.example"_s, std::nullopt },
        { u"wss://platform.example"_s, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        EXPECT_EQ(checked(c.address), c.text);
    }
}

TEST(AccountConfigurationTest, DerivesEveryAddressFromTheOrigin)
{
    const AccountConfiguration configuration = AccountConfiguration::fromAddress(u"https://platform.example:8443/"_s);

    EXPECT_EQ(configuration.baseURL(), QUrl(u"https://platform.example:8443"_s));
    EXPECT_TRUE(configuration.baseURL().path().isEmpty());
    EXPECT_EQ(configuration.issuer(), u"https://platform.example:8443/api/auth"_s);
    EXPECT_EQ(
        configuration.authorizationURL().toString(), u"https://platform.example:8443/api/auth/oauth2/authorize"_s);
    EXPECT_EQ(configuration.tokenURL().toString(), u"https://platform.example:8443/api/auth/oauth2/token"_s);
    EXPECT_EQ(configuration.revocationURL().toString(), u"https://platform.example:8443/api/auth/oauth2/revoke"_s);
    EXPECT_EQ(
        configuration.userInformationURL().toString(), u"https://platform.example:8443/api/auth/oauth2/userinfo"_s);
}

TEST(AccountConfigurationTest, UnavailableCarriesItsOneSentence)
{
    try {
        (void)AccountConfiguration::fromAddress(u"http://platform.example"_s);
        FAIL() << "the address was accepted";
    } catch (const AccountError &error) {
        EXPECT_EQ(error, AccountError(AccountError::Kind::Unavailable));
        EXPECT_EQ(error.userText(), u"Account sign-in isn\u2019t available in this build."_s);
    }
}

// The test build carries no origin of its own, so the environment's override is the only
// source, and only where overrides are honoured.
class AccountConfigurationCurrentTest : public ::testing::Test
{
protected:
    void SetUp() override { m_environment.unset("LARKWELL_AUTH_URL"); }

private:
    test::ScopedEnvironment m_environment;
};

TEST_F(AccountConfigurationCurrentTest, ReadsTheEnvironmentOnEveryCallWhereHonoured)
{
    qunsetenv("LARKWELL_AUTH_URL");
    EXPECT_THROW((void)AccountConfiguration::current(), AccountError);

    qputenv("LARKWELL_AUTH_URL", "http://localhost:4000/");
    if (AgentdLocation::honoursEnvironment()) {
        EXPECT_EQ(AccountConfiguration::current().text(), u"http://localhost:4000"_s);
        // Read afresh, not remembered; and a bad override is not replaced by anything else.
        qputenv("LARKWELL_AUTH_URL", "http://platform.example");
        EXPECT_THROW((void)AccountConfiguration::current(), AccountError);
    } else {
        EXPECT_THROW((void)AccountConfiguration::current(), AccountError);
    }
}
