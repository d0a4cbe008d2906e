#include "Credentials/CredentialFormKinds.h"

#include "Platform/PlatformCredentialKind.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

using FormKind = PlatformCredentialKind;

TEST(CredentialFormKindsTest, KindsOfferedByProvider)
{
    struct Case
    {
        QString provider;
        QList<FormKind> kinds;
        bool fixed;
    };
    const QList<FormKind> every { FormKind::apiKey, FormKind::subscriptionToken, FormKind::loginFile, FormKind::token };
    const QList<Case> cases {
        { u"anthropic"_s, { FormKind::subscriptionToken, FormKind::apiKey, FormKind::loginFile }, false },
        { u"openai"_s, { FormKind::apiKey, FormKind::loginFile }, false },
        { u"github"_s, { FormKind::token }, true },
        { u"GitHub"_s, every, false },
        { u"Anthropic"_s, every, false },
        { u"groq"_s, every, false },
        { QString(), every, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.provider.toStdString());
        EXPECT_EQ(CredentialFormKinds::kinds(c.provider), c.kinds);
        EXPECT_EQ(CredentialFormKinds::kindFixed(c.provider), c.fixed);
    }
}

TEST(CredentialFormKindsTest, ChoosingAProviderKeepsAnOfferedKindElseTakesTheFirst)
{
    struct Case
    {
        FormKind kind;
        QString provider;
        FormKind chosen;
    };
    const QList<Case> cases {
        { FormKind::subscriptionToken, u"openai"_s, FormKind::apiKey },
        { FormKind::subscriptionToken, u"github"_s, FormKind::token },
        { FormKind::loginFile, u"openai"_s, FormKind::loginFile },
        { FormKind::apiKey, u"anthropic"_s, FormKind::apiKey },
        { FormKind::token, u"anthropic"_s, FormKind::subscriptionToken },
        { FormKind::token, u"groq"_s, FormKind::token },
        { FormKind::oauth, u"groq"_s, FormKind::apiKey },
        { FormKind::fromRaw(u"api-key"_s), u"openai"_s, FormKind::apiKey },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind.raw().toStdString() + " to " + c.provider.toStdString());
        EXPECT_EQ(CredentialFormKinds::chosen(c.kind, c.provider).raw(), c.chosen.raw());
    }
}

} // namespace
} // namespace quenby
