/*
 * Checks the addresses of the billing page and its links, first as relative references and then
 * resolved against a base address.
 */
#include "Platform/BillingLink.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(BillingLinkTest, EachLinkHasItsReferenceOnTheBillingPage)
{
    // Buying credits is a query and plans is a fragment; the "?" and "#" must survive resolving
    // unescaped.
    EXPECT_EQ(BillingLinks::path(BillingLink::buyCredits), u"billing?buy=credits"_s);
    EXPECT_EQ(BillingLinks::path(BillingLink::plans), u"billing#plans"_s);
    EXPECT_EQ(BillingLinks::page.toString(), u"billing"_s);
}

TEST(BillingLinkTest, EachLinkResolvesUnderTheBase)
{
    // No link means the billing page itself.
    const QUrl base(u"https://larkwell.example"_s);
    EXPECT_EQ(BillingLinks::url(std::nullopt, base), QUrl(u"https://larkwell.example/billing"_s));
    EXPECT_EQ(BillingLinks::url(BillingLink::plans, base), QUrl(u"https://larkwell.example/billing#plans"_s));
    EXPECT_EQ(
        BillingLinks::url(BillingLink::buyCredits, base), QUrl(u"https://larkwell.example/billing?buy=credits"_s));
}

TEST(BillingLinkTest, TheBaseIsTreatedAsAFolder)
{
    // Without the trailing "/" the base's last segment would be replaced.
    for (const QString &base : { u"https://larkwell.example/app"_s, u"https://larkwell.example/app/"_s }) {
        // Both spellings keep "app" and give /app/billing#plans.
        SCOPED_TRACE(base.toStdString());
        EXPECT_EQ(
            BillingLinks::url(BillingLink::plans, QUrl(base)), QUrl(u"https://larkwell.example/app/billing#plans"_s));
    }
    // Scheme and port are taken over from the base, and the slash is not doubled.
    EXPECT_EQ(
        BillingLinks::url(std::nullopt, QUrl(u"http://127.0.0.1:8080/"_s)), QUrl(u"http://127.0.0.1:8080/billing"_s));
}

TEST(BillingLinkTest, ATrailingSlashOnTheOriginChangesNothing)
{
    for (const QString &base : { u"https://larkwell.example"_s, u"https://larkwell.example/"_s }) {
        SCOPED_TRACE(base.toStdString());
        const std::optional<QUrl> address = BillingLinks::url(BillingLink::buyCredits, QUrl(base));
        // Must stop the test when empty, since the address is dereferenced next.
        ASSERT_TRUE(address);
        EXPECT_EQ(address->toString(), u"https://larkwell.example/billing?buy=credits"_s);
    }
}

TEST(BillingLinkTest, NoAddressWithoutAnAbsoluteBase)
{
    // An empty base and one without a scheme both give no address, rather than a relative one.
    EXPECT_EQ(BillingLinks::url(std::nullopt, QUrl()), std::nullopt);
    EXPECT_EQ(BillingLinks::url(BillingLink::plans, QUrl(u"just/a/path"_s)), std::nullopt);
}

} // namespace
} // namespace quenby
