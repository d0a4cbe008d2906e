#include "Credentials/ConnectKeyOption.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(ConnectKeyOptionTest, AProviderOptionIsNamedAfterItsTitle)
{
    const ConnectKeyOption option = ConnectKeyOption::provider(
        u"groq-cloud"_s, u"Groq"_s, QUrl(u"https://console.example.com/keys"_s), u"GROQ_API_KEY"_s);
    EXPECT_EQ(option.provider(), u"groq-cloud"_s);
    EXPECT_EQ(option.id(), u"groq-cloud"_s);
    EXPECT_EQ(option.title(), u"Groq"_s);
    EXPECT_EQ(option.link(), QUrl(u"https://console.example.com/keys"_s));
    EXPECT_EQ(option.credentialName(), u"Groq API key"_s);
    EXPECT_EQ(option.keyName(), u"GROQ_API_KEY"_s);
}

TEST(ConnectKeyOptionTest, WithoutAKeyPageTheLinkIsTheModelCatalogue)
{
    const ConnectKeyOption option = ConnectKeyOption::provider(u"x"_s, u"X"_s, std::nullopt, u"X_KEY"_s);
    EXPECT_EQ(option.link(), ConnectKeyOption::catalogueHome());
    EXPECT_TRUE(option.link().isValid());
    EXPECT_EQ(option.link().scheme(), u"https"_s);
    EXPECT_FALSE(option.link().host().isEmpty());
}

TEST(ConnectKeyOptionTest, TheLinkIsKeptAsItsOwnAbsoluteTextReadsBack)
{
    const ConnectKeyOption option = ConnectKeyOption::provider(
        u"x"_s, u"X"_s, QUrl(u"HTTPS://Console.Example.COM:443/a b/%7Ekeys"_s), u"X_KEY"_s);
    const QUrl again(option.link().toString(QUrl::FullyEncoded), QUrl::StrictMode);
    EXPECT_EQ(option.link(), again);
    EXPECT_EQ(option.link().scheme(), u"https"_s);
    EXPECT_EQ(option.link().host(), u"console.example.com"_s);
}

TEST(ConnectKeyOptionTest, EqualityCoversEveryFieldWhileTheIdentityIsTheProvider)
{
    const ConnectKeyOption a = ConnectKeyOption::provider(u"p"_s, u"P"_s, QUrl(u"https://a.example"_s), u"P_KEY"_s);
    const ConnectKeyOption b = ConnectKeyOption::provider(u"p"_s, u"P"_s, QUrl(u"https://b.example"_s), u"P_KEY"_s);
    const ConnectKeyOption c(u"p"_s, u"P"_s, QUrl(u"https://a.example"_s), u"P"_s, u"P_KEY"_s);
    EXPECT_NE(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(a.id(), b.id());
    EXPECT_EQ(a, ConnectKeyOption::provider(u"p"_s, u"P"_s, QUrl(u"https://a.example"_s), u"P_KEY"_s));

    const QSet<ConnectKeyOption> options { a, b, c, a };
    EXPECT_EQ(options.size(), 3);
}

} // namespace
