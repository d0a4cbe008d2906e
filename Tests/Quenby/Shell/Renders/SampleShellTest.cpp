/*
 * Builds the sample application window inside the test process and checks that it shows what its
 * inputs ask for: page, settings tab, permissions, account, look and clock. A test takes a
 * SampleShellScene, edits the Inputs it hands out, moves them into a SampleShell and reads the
 * shell, state, account or page back. The scene owns the models while the inputs carry plain
 * pointers to them, so the scene is declared first and destroyed last. Look, motion and the seeded
 * time are shared by the whole process, so two tests also check that look and time return to what
 * they were once the window is gone.
 */
#include "Shell/Renders/SampleShell.h"

#include "Account/LarkwellAccount.h"
#include "Account/Renders/AccountMenuRender.h"
#include "AgentWorkspace.h"
#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceTheme.h"
#include "Dictation/AppState.h"
#include "Settings/DictationSettingsWords.h"
#include "Settings/PrivacySettingsView.h"
#include "Settings/SettingsView.h"
#include "Shell/Agents/Renders/AgentsRenderSeed.h"
#include "Shell/AppShell.h"
#include "Shell/AppShellView.h"
#include "Shell/Kit/KitBadge.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Marketplace/Kit/MarketplaceCrumb.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/NeedsYou/NeedsYouCard.h"
#include "Shell/NeedsYou/NeedsYouPage.h"
#include "Shell/ProfileFooter.h"
#include "Shell/Profiles/ProfilesPage.h"
#include "Shell/Renders/PlatformSamples.h"
#include "Shell/ShellPageStack.h"
#include "Shell/SignedInShell.h"
#include "Support/Clock.h"

#include "Quenby/Shell/SampleShellPlatform.h"

#include <QApplication>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

// The sample window's models that outlive it, and the inputs that point at them.
struct SampleShellScene
{
    // The body runs after the member initialisers, so the platform exists when it is filled, and
    // it is filled before inputs() can hand out its address.
    SampleShellScene() { fillSamplePlatform(platform); }

    // The result points into this scene and owns none of it, so the scene must stay where it is
    // while a window uses it. A call builds a fresh value, which a test may change and move from
    // without touching the scene.
    [[nodiscard]] SampleShell::Inputs inputs(bool dark = false)
    {
        // Fields not named here, such as settingsTab, permissions, still and configure, keep their
        // defaults until a test sets them. Designated initialisers must follow the order in which
        // Inputs declares its fields.
        return { .dark = dark,
            .section = AppSection::of(AppSection::Page::platformAgents),
            .platform = &platform,
            .thisMac = &thisMac,
            .plan = R"({"plan":"pro","credits":{"left":0.82}})"_ba,
            .account = account.get(),
            .crumbs = &crumbs };
    }

    PlatformModel platform;
    ThisMacModel thisMac;
    MarketplaceCrumb crumbs;
    // Signed out at the start, so a user found on the account later was put there while the window
    // was made. The case without a plan relies on this when it expects no user.
    std::unique_ptr<LarkwellAccount> account = AccountMenuRender::sampleAccount(AccountMenuSample::signedOut);
};

// Walks from the root view to the signed-in shell, its page stack and the page shown. A missing
// link gives null, which qobject_cast passes on, so a test fails at its own null check instead of
// crashing here.
QWidget *sampleShellPage(const SampleShell &sample)
{
    SignedInShell *shell = sample.root().signedInShell();
    return shell && shell->pages() ? shell->pages()->page() : nullptr;
}

TEST(SampleShellTest, ShowsThePageAndTabAskedWithThePermissionsAsGiven)
{
    // The pin needs a name: an unnamed temporary would be destroyed at the end of this statement
    // and not cover the windows made below.
    const KitMotion::Pin still(false);
    // Trying both values means one of them differs from what the machine running the test has
    // granted, so badges that read the real permissions would fail one pass.
    for (const bool permissions : { true, false }) {
        SCOPED_TRACE(permissions ? "granted" : "missing");
        SampleShellScene scene;
        SampleShell::Inputs inputs = scene.inputs();
        inputs.section = AppSection::of(AppSection::Page::settings);
        inputs.settingsTab = SettingsTab::privacy;
        inputs.permissions = permissions;
        SampleShell sample(std::move(inputs));

        EXPECT_EQ(sample.shell().section(), AppSection::of(AppSection::Page::settings));
        EXPECT_FALSE(sample.shell().remembersSidebar());
        EXPECT_FALSE(sample.state().readsPermissions());
        EXPECT_EQ(sample.state().settingsTab(), SettingsTab::privacy);
        auto *settings = qobject_cast<SettingsView *>(sampleShellPage(sample));
        // ASSERT returns from the test body, so a missing page also ends the loop and the next
        // line does not dereference null.
        ASSERT_NE(settings, nullptr) << "the settings page itself, not a placeholder";
        auto *privacy = settings->findChild<PrivacySettingsView *>();
        ASSERT_NE(privacy, nullptr);
        // One flag stands for both permissions, so the microphone and accessibility badges must
        // carry the same word.
        const QString shown
            = (permissions ? DictationSettingsWords::allowed : DictationSettingsWords::notAllowed).toString();
        EXPECT_EQ(privacy->microphoneBadge()->props().text, shown);
        EXPECT_EQ(privacy->accessibilityBadge()->props().text, shown);
    }
}

TEST(SampleShellTest, ConfigureRunsOnTheShellOnItsPageBeforeTheWindowIsMade)
{
    const KitMotion::Pin still(false);
    SampleShellScene scene;
    SampleShell::Inputs inputs = scene.inputs();
    // Counted in the test's own frame, because the callback is moved into the shell and a count
    // held inside it could not be read back.
    int calls = 0;
    inputs.configure = [&calls](AppShell &shell) {
        ++calls;
        EXPECT_EQ(shell.section(), AppSection::of(AppSection::Page::platformAgents)) << "the page is set first";
        // The list holds the top-level widgets of the whole process, hidden ones included, so a
        // window left over from an earlier test would fail this as well.
        for (QWidget *window : QApplication::topLevelWidgets())
            EXPECT_EQ(qobject_cast<AppShellView *>(window), nullptr) << "no window is made yet";
        // Differs from the section in the inputs, so finding the profiles page afterwards proves
        // that the callback's change reached the window.
        shell.setSection(AppSection::of(AppSection::Page::profiles));
        // True folds the sidebar, which sidebarCollapsed() reports below.
        shell.setSidebar(true);
    };
    SampleShell sample(std::move(inputs));
    EXPECT_EQ(calls, 1);
    EXPECT_NE(qobject_cast<ProfilesPage *>(sampleShellPage(sample)), nullptr) << "the window shows the scene set";
    EXPECT_TRUE(sample.shell().sidebarCollapsed());
    // Addresses are compared, not contents: the shell must work on the scene's own models and not
    // on copies.
    EXPECT_EQ(&sample.shell().platform(), &scene.platform);
    EXPECT_EQ(&sample.shell().thisMac(), &scene.thisMac);
    // The window draws the same platform samples as every other sample render.
    EXPECT_EQ(sample.shell().platform().agents(), PlatformSamples::agents());
    EXPECT_TRUE(sample.shell().platform().seeded());
}

TEST(SampleShellTest, TheAccountShowsTheSamplePersonWithThePlanAsItDecodes)
{
    // Whether the person appears depends on plan bytes being given, not on their decoding. "not a
    // plan" still signs the sample person in, with no plan held; std::nullopt leaves the account
    // signed out.
    const struct
    {
        const char *name;
        std::optional<QByteArray> plan;
        // The plan word the account holds; none: no plan.
        std::optional<QString> decoded;
        bool person;
    } cases[] = {
        { "a plan", R"({"plan":"pro","credits":{"left":0.82}})"_ba, u"pro"_s, true },
        { "a plan without credits", R"({"plan":"free"})"_ba, u"free"_s, true },
        { "a plan that does not decode", "not a plan"_ba, std::nullopt, true },
        { "a plan with no plan word", R"({"credits":{"left":0.5}})"_ba, std::nullopt, true },
        { "no plan at all", std::nullopt, std::nullopt, false },
    };
    const KitMotion::Pin still(false);
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        SampleShellScene scene;
        SampleShell::Inputs inputs = scene.inputs();
        inputs.plan = each.plan;
        SampleShell sample(std::move(inputs));
        LarkwellAccount &account = sample.account();
        EXPECT_EQ(&account, scene.account.get());
        // Both arms are made optional so that having no plan stays distinct from a plan whose word
        // is empty.
        EXPECT_EQ(account.plan() ? std::optional<QString>(account.plan()->plan) : std::nullopt, each.decoded);
        auto *footer = sample.root().findChild<ProfileFooter *>();
        ASSERT_NE(footer, nullptr);
        if (!each.person) {
            EXPECT_FALSE(account.user().has_value()) << "the account is left as it was";
            EXPECT_FALSE(footer->form().signedIn);
            // Skips the user checks below, which would otherwise read an optional that holds
            // nothing.
            continue;
        }
        ASSERT_TRUE(account.user().has_value());
        EXPECT_TRUE(account.offline()) << "a sample, never a session";
        EXPECT_EQ(account.user()->name, SampleShell::personName.toString());
        EXPECT_EQ(account.user()->email, SampleShell::personEmail.toString());
        // The address is formed from the name.
        EXPECT_EQ(
            SampleShell::personEmail.toString(), SampleShell::personName.toString().toLower() + u"@example.com"_s);
        EXPECT_TRUE(footer->form().signedIn);
        EXPECT_EQ(footer->form().title, SampleShell::personName.toString());
    }
}

TEST(SampleShellTest, PinsItsLookAndStillnessForItsLifeAndShutsTheStateDownOnce)
{
    // Fixes the look outside the window to light, so the last check has a known value to return
    // to. The dark pass is the one that shows the look being put back.
    const ScopedAppearance outside(Appearance::light);
    for (const bool dark : { true, false }) {
        SCOPED_TRACE(dark ? "dark" : "light");
        SampleShellScene scene;
        {
            // The braces around this end the window's life before the look is read again.
            SampleShell sample(scene.inputs(dark));
            EXPECT_EQ(WorkspaceTheme::appearance() == WorkspaceTheme::Appearance::dark, dark);
            EXPECT_EQ(sample.workspace().appearance(), dark ? AppAppearance::dark : AppAppearance::light);
            // This test takes no KitMotion::Pin of its own, since a pin would hold motion off
            // whatever the window did.
            EXPECT_FALSE(KitMotion::allowed());
            EXPECT_FALSE(sample.state().isShutDown());
            sample.finish();
            EXPECT_TRUE(sample.state().isShutDown());
            // A second call must be harmless: the state simply stays shut down.
            sample.finish();
            EXPECT_TRUE(sample.state().isShutDown());
        }
        EXPECT_EQ(WorkspaceTheme::appearance(), WorkspaceTheme::Appearance::light) << "the look before is back";
    }
}

TEST(SampleShellTest, APicturesTimesReadFromTheSamplesInstantUnlessItsLaneFixedOneAndOnlyForItsLife)
{
    AgentsRenderSeed::reset();
    // Three days off the samples' instant, so a time that was kept can be told from one that was
    // filled in.
    const QDateTime lanes = PlatformSamples::now().addDays(-3);
    // With still set, an empty time becomes PlatformSamples::now() while the window lives, and a
    // time already there is kept. With still false nothing is filled in.
    const struct
    {
        const char *name;
        bool still;
        std::optional<QDateTime> before;
        std::optional<QDateTime> during;
    } cases[] = {
        { "a picture", true, std::nullopt, PlatformSamples::now() },
        { "a picture whose lane fixed its time", true, lanes, lanes },
        { "a window a person uses", false, std::nullopt, std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the window is built, because the value present at that moment decides whether
        // the samples' instant is used and is what must be there again afterwards.
        AgentsRenderSeed::current().now = c.before;
        SampleShellScene scene;
        SampleShell::Inputs inputs = scene.inputs();
        inputs.still = c.still;
        {
            SampleShell sample(std::move(inputs));
            EXPECT_EQ(AgentsRenderSeed::current().now, c.during);
        }
        EXPECT_EQ(AgentsRenderSeed::current().now, c.before) << "as it was before the window";
        AgentsRenderSeed::reset();
    }
}

// The Needs you cards of a picture say how long ago each agent asked from the samples' own
// instant ("2 min ago"), not from the day the picture is drawn ("84 d ago").
TEST(SampleShellTest, TheNeedsYouCardsWordTheirTimesFromTheSamplesInstant)
{
    // A time left in the seed would be kept in place of the samples' instant, and the cards would
    // then read from that one.
    AgentsRenderSeed::reset();
    SampleShellScene scene;
    SampleShell::Inputs inputs = scene.inputs();
    inputs.section = AppSection::of(AppSection::Page::needsYou);
    SampleShell sample(std::move(inputs));
    auto *page = qobject_cast<NeedsYouPage *>(sampleShellPage(sample));
    ASSERT_NE(page, nullptr);
    // Without this an empty page would pass, as the loop below would check nothing.
    ASSERT_FALSE(page->cards().isEmpty());
    for (const NeedsYouCard *card : page->cards()) {
        ASSERT_NE(card->props().clock, nullptr) << card->props().agent.name.toStdString();
        EXPECT_EQ(card->props().clock->now(), PlatformSamples::now());
    }
    AgentsRenderSeed::reset();
}

} // namespace
} // namespace quenby::test
