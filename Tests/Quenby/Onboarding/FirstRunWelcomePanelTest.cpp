/*
 * Checks the welcome card's account row, sign-in button and appearance control. The account
 * sentence is tested as a plain function of user and configuration, while the other tests build a
 * panel on a FirstRunWorld's state, workspace and account. They change the account or click a
 * control, then read the result from both the panel and the world.
 */
#include "Onboarding/FirstRunWelcomePanel.h"

#include "Account/AccountUser.h"
#include "FirstRunFixture.h"
#include "Settings/SettingsRow.h"
#include "Shell/Kit/KitSegmented.h"
#include "Support/WidgetProbe.h"
#include "Shell/Kit/WorkspaceButton.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

// The email wins over the name, and the name over the general wording. Whether sign-in is
// configured matters only when there is no user: the third row is unconfigured and still reads as
// signed in.
TEST(FirstRunWelcomePanelTest, AccountSentenceForEachAccount)
{
    struct Row
    {
        std::optional<AccountUser> user;
        bool configured;
        QString detail;
    };
    const QList<Row> rows {
        { AccountUser { u"1"_s, u"Ada"_s, u"ada@larkwell.example"_s }, true, u"Signed in as ada@larkwell.example."_s },
        { AccountUser { u"1"_s, u"Ada"_s, std::nullopt }, true, u"Signed in as Ada."_s },
        { AccountUser { u"1"_s, std::nullopt, std::nullopt }, false, u"Signed in as your account."_s },
        { std::nullopt, true, u"Agents run on your Larkwell account. You can sign in later."_s },
        { std::nullopt, false, u"Sign-in isn\u2019t available in this build."_s },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.detail.toStdString());
        // The function takes a pointer, with null meaning that nobody is signed in.
        EXPECT_EQ(FirstRunWelcomePanel::accountDetail(row.user ? &*row.user : nullptr, row.configured), row.detail);
    }
}

TEST(FirstRunWelcomePanelTest, SignInIsOffWithoutConfigurationAndWhileBusy)
{
    {
        // The inner scope ends this world before the configured one is made. The panel is declared
        // after the world it points into, so it is destroyed first.
        FirstRunWorld world(false);
        FirstRunWelcomePanel panel({ world.state.get(), &world.workspace, world.account.get() });
        EXPECT_FALSE(panel.signInButton()->isEnabled());
        EXPECT_EQ(panel.accountRow()->props().detail, u"Sign-in isn\u2019t available in this build."_s);
    }
    FirstRunWorld world(true);
    FirstRunWelcomePanel panel({ world.state.get(), &world.workspace, world.account.get() });
    layOut(panel, 544);
    EXPECT_TRUE(panel.signInButton()->isEnabled());
    EXPECT_EQ(panel.signInButton()->props().text, u"Sign in"_s);
    EXPECT_EQ(panel.signInButton()->objectName(), u"first-run-sign-in"_s);
    panel.signInButton()->click();
    EXPECT_TRUE(world.account->busy());
    // The click alone starts the sign-in, and the button locks while the account is busy, so a
    // second click can't start another.
    EXPECT_FALSE(panel.signInButton()->isEnabled());
    EXPECT_EQ(panel.signInButton()->props().text, u"Signing in\u2026"_s);

    // Puts a signed-in user in place without a real sign-in. The same panel has to follow: the
    // sentence changes and the button disappears.
    world.account->showRenderSample(u"Ada"_s, u"ada@larkwell.example"_s, QByteArray());
    EXPECT_EQ(panel.accountRow()->props().detail, u"Signed in as ada@larkwell.example."_s);
    EXPECT_FALSE(shownIn(panel, panel.signInButton()));
}

TEST(FirstRunWelcomePanelTest, ChoosingAnAppearanceSetsThePreferenceAndTheWindow)
{
    FirstRunWorld world;
    FirstRunWelcomePanel panel({ world.state.get(), &world.workspace, world.account.get() });
    layOut(panel, 544);
    KitSegmented *control = panel.appearanceControl();
    ASSERT_EQ(control->count(), 3);
    EXPECT_EQ(control->objectName(), u"first-run-appearance"_s);
    EXPECT_EQ(control->width(), FirstRunWelcomePanel::appearanceWidth);
    QStringList titles;
    for (const KitSegmented::Segment &segment : control->props().segments)
        titles.append(segment.title);
    EXPECT_EQ(titles, (QStringList { u"Light"_s, u"Dark"_s, u"System"_s }));

    // Index 2 is System in the order checked above. One click has to reach the preference, the
    // open window and the stored default.
    control->button(2)->click();
    EXPECT_EQ(world.preferences->appearance(), AppAppearance::system);
    EXPECT_EQ(world.workspace.appearance(), AppAppearance::system);
    EXPECT_EQ(world.defaults->string(u"appearance"_s), Preferences::storedAppearance(AppAppearance::system));
    control->button(1)->click();
    EXPECT_EQ(world.workspace.appearance(), AppAppearance::dark);
    EXPECT_EQ(control->onIndex(), 1);
}
