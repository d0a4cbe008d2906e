/*
 * Signs a sample account in with plan JSON, builds a CreditsBanner over it and checks when the
 * banner shows, what it says, where its button leads and how it sits in a page's column. The
 * expected outcome is either a literal or a CreditsMeter worked out from the same plan and moment.
 * Time and zone are pinned, so a renewal date reads the same on any day and machine. Where a test
 * builds a page, the account is declared first, so the page and its banner are destroyed while the
 * account they point at still exists.
 */
#include "Shell/Sheets/CreditsBanner.h"

#include "Account/LarkwellAccount.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitButton.h"

#include "Quenby/Shell/ShellSidebarFixture.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"

#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// The share left is a fraction of one: 0.1 here is what the trial banner words as "10%".
const QByteArray kTrialLow = R"({"plan":"free","credits":{"left":0.1}})";
const QByteArray kPaidLow
    = R"({"plan":"pro","status":"active","credits":{"left":0.12,"renewsAt":"2026-03-04T10:00:00Z"}})";
const QByteArray kPaidPlenty = R"({"plan":"pro","status":"active","credits":{"left":0.8}})";
const QByteArray kPaidOut = R"({"plan":"pro","status":"active","credits":{"left":0}})";
// No credits object at all, which is a different input from a share of zero; both must leave the
// banner hidden.
const QByteArray kNoCredits = R"({"plan":"pro","status":"active"})";

// Twelve days before the renewal in kPaidLow, so that date still lies ahead.
const QDateTime kNow(QDate(2026, 2, 20), QTime(9, 0), QTimeZone::utc());

CreditsBanner::Props bannerProps(LarkwellAccount *account)
{
    return { .account = account, .now = kNow, .zone = QTimeZone::utc() };
}

} // namespace

TEST(CreditsBannerTest, ShowsOnlyWhileTheMeterHasABannerSentence)
{
    const struct
    {
        const char *name;
        std::optional<QByteArray> plan;
        bool shown;
    } cases[] = {
        { "signed out", std::nullopt, false },
        { "trial running low", kTrialLow, true },
        { "paid plan running low", kPaidLow, true },
        { "plenty left", kPaidPlenty, false },
        { "used up", kPaidOut, false },
        { "no credits on the plan", kNoCredits, false },
    };
    for (const auto &scene : cases) {
        SCOPED_TRACE(scene.name);
        SidebarAccount account;
        // Without a plan the account is never signed in, which is what makes the signed-out case.
        if (scene.plan)
            account.signIn(u"Ada"_s, u"ada@larkwell.example"_s, *scene.plan);
        QWidget page;
        auto *banner = new CreditsBanner(bannerProps(account.account.get()), &page);
        page.show();
        // Same plan, time and zone as the banner was given, so the texts below are compared with
        // the model's words and need no copy here.
        const CreditsMeter meter = CreditsMeter::of(account.account->plan(), kNow, QTimeZone::utc());
        EXPECT_EQ(banner->shown(), scene.shown);
        EXPECT_EQ(banner->isVisible(), scene.shown);
        // A hidden banner holds no inner KitBanner, so banner() has to be checked for null before
        // its props are read.
        EXPECT_EQ(banner->banner() != nullptr, scene.shown);
        if (!scene.shown)
            continue;
        const KitBanner::Props &shown = banner->banner()->props();
        EXPECT_EQ(shown.tone, KitTone::warn);
        EXPECT_EQ(shown.lead, meter.bannerLead);
        EXPECT_EQ(shown.text, meter.banner);
        EXPECT_EQ(shown.button, meter.bannerButton->title);
        EXPECT_EQ(shown.size, 12.5);
        EXPECT_FALSE(shown.isInline);
        EXPECT_EQ(banner->banner()->objectName(), u"credits-banner"_s);
    }
}

TEST(CreditsBannerTest, TheTrialBannerSaysWhatTheCreditIsAndOpensThePlans)
{
    SidebarAccount account;
    account.signIn(u"Ada"_s, u"ada@larkwell.example"_s, kTrialLow);
    QWidget page;
    auto *banner = new CreditsBanner(bannerProps(account.account.get()), &page);
    page.show();
    ASSERT_NE(banner->banner(), nullptr);
    EXPECT_EQ(banner->banner()->shownText(),
        u"10% of your trial credit left. It’s a one-time credit: cloud agents sleep when it runs out; local ones "
        u"don’t. A plan has cloud credits every month."_s);
    ASSERT_NE(banner->banner()->button(), nullptr);
    EXPECT_EQ(banner->banner()->button()->props().title, u"Choose a plan"_s);
    // The click goes through the account to the sample opener, which records the address instead
    // of opening a browser.
    banner->banner()->button()->click();
    EXPECT_EQ(account.opener->opened(), QList<QUrl> { QUrl(u"https://larkwell.example/billing#plans"_s) });
}

TEST(CreditsBannerTest, FollowsThePlanAndTakesNoRoomWhileHidden)
{
    SidebarAccount account;
    account.signIn(u"Ada"_s, u"ada@larkwell.example"_s, kPaidPlenty);
    QWidget page;
    auto *column = new QVBoxLayout(&page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    // Made without a parent, as a page makes it before adding it: no window of its own opens.
    auto *banner = new CreditsBanner(account.account.get(), kNow);
    EXPECT_FALSE(banner->isVisible());
    column->addWidget(banner);
    auto *below = new QLabel(u"Agents"_s);
    column->addWidget(below);
    column->addStretch(1);
    page.resize(700, 400);
    page.show();
    // Runs the pending layout now, so the positions read below are current ones.
    column->activate();
    EXPECT_FALSE(banner->isVisible());
    EXPECT_EQ(below->y(), 0);

    // Signing in again replaces the plan under a living banner, which must notice the change by
    // itself.
    account.signIn(u"Ada"_s, u"ada@larkwell.example"_s, kPaidLow);
    column->activate();
    ASSERT_TRUE(banner->isVisible());
    EXPECT_GT(banner->height(), 20);
    // The label starts after the banner and one spacing: a banner 40 high puts it at 54. Hidden,
    // the banner costs neither its height nor the 14, hence the zero before and after.
    EXPECT_EQ(below->y(), banner->height() + 14);

    account.signIn(u"Ada"_s, u"ada@larkwell.example"_s, kPaidOut);
    column->activate();
    EXPECT_FALSE(banner->isVisible());
    EXPECT_EQ(below->y(), 0);
}

TEST(CreditsBannerTest, ABannerWithoutConfiguredBillingOpensNothing)
{
    // Passing false leaves billing unconfigured. The banner and its button still appear; only the
    // opening of a page falls away.
    SidebarAccount account(false);
    account.signIn(u"Ada"_s, u"ada@larkwell.example"_s, kPaidLow);
    QWidget page;
    auto *banner = new CreditsBanner(bannerProps(account.account.get()), &page);
    page.show();
    ASSERT_NE(banner->banner(), nullptr);
    ASSERT_NE(banner->banner()->button(), nullptr);
    banner->banner()->button()->click();
    EXPECT_TRUE(account.opener->opened().isEmpty());
}

TEST(CreditsBannerTest, RendersLowTrialAndPaid)
{
    for (const auto &[name, plan] : { std::pair { u"trial"_s, kTrialLow }, std::pair { u"paid"_s, kPaidLow } }) {
        for (const int width : { 420, 900 }) {
            SidebarAccount account;
            account.signIn(u"Ada"_s, u"ada@larkwell.example"_s, plan);
            RenderSheet sheet(u"credits-banner-%1-%2"_s.arg(name).arg(width == 420 ? u"narrow"_s : u"wide"_s));
            auto *banner = new CreditsBanner(bannerProps(account.account.get()));
            // Gives the banner at least 388 of the narrow sheet's 420, and 868 of the wide one's
            // 900.
            banner->setMinimumWidth(width - 32);
            sheet.add(u"Credits banner"_s, banner);
            const QImage image = sheet.renderAll(width);
            EXPECT_FALSE(image.isNull());
            EXPECT_TRUE(banner->isVisible());
        }
    }
}
