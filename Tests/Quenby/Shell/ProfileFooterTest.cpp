/*
 * Puts a real ProfileFooter on a page kept off the screen, or in a render sheet, and checks its
 * texts, geometry, pixels and effect on the workspace. Signing a SidebarAccount in again with
 * another JSON plan is how a test moves a live footer from one state to the next, so the footer
 * has to follow the account without being rebuilt. Clicks are read back in two places: the
 * workspace holds the open popover and its anchor, and the account's opener lists the addresses
 * opened. Where motion is pinned off, a change has to be complete by the next line; the fade test
 * steps the animation by hand.
 */
#include "Shell/ProfileFooter.h"

#include "AgentWorkspace.h"
#include "Design/ScopedAppearance.h"
#include "Shell/Sheets/CreditsMeterView.h"
#include "Shell/Kit/DefaultPicture.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Sheets/UpgradeFlag.h"
#include "Design/WorkspaceTheme.h"

#include "ShellSidebarFixture.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"

#include <QAbstractButton>
#include <QGraphicsEffect>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// The field left is a fraction: 0.8 reads as "80% left" in the footer. That is enough for a pro
// account to show neither the meter nor the flag.
const QByteArray proPlenty = R"({"plan":"pro","credits":{"left":0.8,"kind":"monthly"}})";
const QByteArray freeMonthly = R"({"plan":"free","credits":{"left":0.6,"kind":"monthly"}})";
const QByteArray freeTrial = R"({"plan":"free","credits":{"left":0.5}})";
// At 0.1 the meter shows but without its button; at 0, in proOut, the button comes too.
const QByteArray proLow = R"({"plan":"pro","credits":{"left":0.1,"kind":"monthly"}})";
const QByteArray proOut = R"({"plan":"pro","credits":{"left":0,"kind":"monthly"}})";

// A footer on its own at `width`, laid out as the sidebar lays it out.
struct FooterOnPage
{
    // The footer is a child of page and goes with it. The account and workspace are passed by
    // address, so callers declare them before this object and they outlive it.
    FooterOnPage(LarkwellAccount &account, AgentWorkspace &workspace, int width = 208, bool anchors = true)
    {
        footer = new ProfileFooter(
            { .account = &account, .workspace = &workspace, .showsCredits = true, .anchorsPanel = anchors }, &page);
        // Set before show(), so that Qt lays the page out and counts it visible while no window
        // appears.
        page.setAttribute(Qt::WA_DontShowOnScreen);
        page.resize(width, 200);
        page.show();
        footer->setGeometry(0, 0, width, footer->heightForWidth(width));
        QApplication::processEvents();
    }

    QWidget page;
    ProfileFooter *footer = nullptr;
};

// Gives an empty string unless there is exactly one picture, so a missing or a doubled picture
// fails the comparison in the caller, where a letter or "?" is expected.
QString pictureLetter(const ProfileFooter &footer)
{
    const QList<DefaultPicture *> pictures = footer.findChildren<DefaultPicture *>();
    return pictures.size() == 1 ? pictures.first()->props().letter : QString();
}

} // namespace

TEST(ProfileFooterTest, ClickingTheProfileOpensAndClosesTheAccountPanel)
{
    // Held by name for the whole test: an unnamed Pin would be destroyed at the end of its own
    // line.
    const KitMotion::Pin still(false);
    for (const bool signedIn : { true, false }) {
        SCOPED_TRACE(signedIn ? "signed in" : "signed out");
        SidebarAccount owner;
        if (signedIn)
            owner.signIn(u"Ana Lovelace"_s, u"ana@example.com"_s, proPlenty);
        // Made anew in each pass, so the panel left open by the first pass can't turn the second
        // pass's opening click into a closing one.
        AgentWorkspace workspace;
        FooterOnPage shown(*owner.account, workspace);
        QAbstractButton *profile = byIdentifier<QAbstractButton>(shown.page, u"shell-profile"_s);
        ASSERT_NE(profile, nullptr);
        // Far from the picture and the text: the whole row takes the click.
        const QPoint end(profile->width() - 2, profile->height() / 2);

        QTest::mouseClick(profile, Qt::LeftButton, {}, end);
        EXPECT_EQ(workspace.activePopover(), WorkspacePopover::profile);
        QTest::mouseClick(profile, Qt::LeftButton, {}, end);
        EXPECT_EQ(workspace.activePopover(), std::nullopt);
        QTest::mouseClick(profile, Qt::LeftButton, {}, end);
        EXPECT_EQ(workspace.activePopover(), WorkspacePopover::profile);
    }
}

TEST(ProfileFooterTest, ShowsWhoIsSignedInAndFollowsTheAccount)
{
    const KitMotion::Pin still(false);
    SidebarAccount owner;
    AgentWorkspace workspace;
    FooterOnPage shown(*owner.account, workspace);
    // Taken once and read after each sign-in, so the footer has to update this button and not
    // replace it.
    QAbstractButton *profile = shown.footer->profileButton();
    EXPECT_EQ(profile->text(), u"Not signed in"_s);
    EXPECT_EQ(profile->accessibleDescription(), u"Sign in · Settings"_s);
    EXPECT_EQ(pictureLetter(*shown.footer), u"?"_s);
    EXPECT_TRUE(profile->toolTip().isEmpty());

    // The leading spaces stay in the text, but the letter skips them and is raised: "  ada quill"
    // gives "A".
    owner.signIn(u"  ada quill"_s, u"ada@example.com"_s, proPlenty);
    EXPECT_EQ(profile->text(), u"  ada quill"_s);
    EXPECT_EQ(profile->accessibleDescription(), u"Pro plan · 80% left"_s);
    EXPECT_EQ(pictureLetter(*shown.footer), u"A"_s);
    EXPECT_EQ(profile->toolTip(), u"Your account, plan and usage"_s);
    EXPECT_FALSE(shown.footer->upgradeFlag()->isVisibleTo(shown.footer));
    EXPECT_FALSE(shown.footer->meterView()->isVisibleTo(shown.footer));

    // Signed in with no name and an empty address is not the signed-out state: the text is "Your
    // account", though the letter falls back to "?" in both.
    owner.signIn(std::nullopt, QString(), proPlenty);
    EXPECT_EQ(profile->text(), u"Your account"_s);
    EXPECT_EQ(pictureLetter(*shown.footer), u"?"_s);
}

TEST(ProfileFooterTest, TheFlagSitsBesideWhenThereIsRoomElseOverTheBottomTrailingCorner)
{
    const KitMotion::Pin still(false);
    SidebarAccount owner;
    owner.signIn(u"Bo"_s, u"bo@example.com"_s, freeMonthly);
    AgentWorkspace workspace;

    FooterOnPage wide(*owner.account, workspace, 400);
    ASSERT_EQ(wide.footer->flag(), ProfileFooterForm::Flag::beside);
    const QRect profile = frameIn(wide.page, *wide.footer->profileButton());
    const QRect flag = frameIn(wide.page, *wide.footer->upgradeFlag());
    EXPECT_TRUE(wide.footer->upgradeFlag()->isVisibleTo(&wide.page));
    // QRect::right() is the last pixel inside, left + width - 1. Adding 1 gives the first pixel
    // past the button, and 6 is the gap.
    EXPECT_EQ(flag.left(), profile.right() + 1 + 6);
    EXPECT_EQ(flag.right(), 400 - 1 - ProfileFooter::padding);
    EXPECT_NEAR(flag.center().y(), profile.center().y(), 1);

    // The wide footer follows this account too, so its rectangles have to be read before this
    // line.
    owner.signIn(u"Ada Quill-Lovelace of the Long Name"_s, u"ada@example.com"_s, freeMonthly);
    FooterOnPage narrow(*owner.account, workspace, 208);
    ASSERT_EQ(narrow.footer->flag(), ProfileFooterForm::Flag::overCorner);
    const QRect corner = frameIn(narrow.page, *narrow.footer->profileButton());
    const QRect over = frameIn(narrow.page, *narrow.footer->upgradeFlag());
    // Over the corner the flag takes no width from the button, which spans 208 less the padding on
    // both sides.
    EXPECT_EQ(corner.width(), 208 - 2 * ProfileFooter::padding);
    EXPECT_EQ(over.bottomRight(), corner.bottomRight());
    // The title line, 1 point, and the 22-point line kept for the flag.
    EXPECT_GE(corner.height(), 22 + 1 + 17);
}

TEST(ProfileFooterTest, TheMeterShowsBelowAndOpensBillingOnlyWhereBillingCanOpen)
{
    const KitMotion::Pin still(false);
    for (const bool configured : { true, false }) {
        SCOPED_TRACE(configured ? "configured" : "no service address");
        SidebarAccount owner(configured);
        owner.signIn(u"Bo"_s, u"bo@example.com"_s, proLow);
        AgentWorkspace workspace;
        FooterOnPage shown(*owner.account, workspace);
        CreditsMeterView *meter = shown.footer->meterView();
        ASSERT_TRUE(meter->isVisibleTo(&shown.page));
        EXPECT_EQ(frameIn(shown.page, *meter).top(),
            frameIn(shown.page, *shown.footer->profileButton()).bottom() + 1 + ProfileFooter::meterGap);
        // The share left is dropped from the text while the meter shows: "Pro plan" and not "Pro
        // plan · 10% left".
        EXPECT_EQ(shown.footer->profileButton()->accessibleDescription(), u"Pro plan"_s);

        QAbstractButton *button = byIdentifier<QAbstractButton>(shown.page, u"shell-credits-button"_s);
        ASSERT_NE(button, nullptr);
        // Low credits show without a button; run out, the meter offers the plans.
        EXPECT_FALSE(button->isVisibleTo(&shown.page));
        owner.signIn(u"Bo"_s, u"bo@example.com"_s, proOut);
        ASSERT_TRUE(button->isVisibleTo(&shown.page));
        button->click();
        if (configured) {
            ASSERT_EQ(owner.opener->opened().size(), 1);
            EXPECT_EQ(owner.opener->opened().first().toString(), u"https://larkwell.example/billing#plans"_s);
        } else {
            EXPECT_TRUE(owner.opener->opened().isEmpty());
        }
    }
}

TEST(ProfileFooterTest, TheMeterFadesInAndOutWithMotionAndAtOnceWithout)
{
    SidebarAccount owner;
    owner.signIn(u"Bo"_s, u"bo@example.com"_s, proPlenty);
    AgentWorkspace workspace;
    FooterOnPage shown(*owner.account, workspace);
    ProfileFooter &footer = *shown.footer;
    CreditsMeterView &meter = *footer.meterView();
    {
        const KitMotion::Pin moving(true);
        owner.signIn(u"Bo"_s, u"bo@example.com"_s, proLow);
        ASSERT_NE(footer.meterFade(), nullptr);
        EXPECT_TRUE(meter.isVisibleTo(&footer));
        // Jumping to the end finishes the fade without waiting for the clock. meterFade() is asked
        // again on the next line because it gives null once the fade is over.
        footer.meterFade()->setCurrentTime(footer.meterFade()->duration());
        EXPECT_EQ(footer.meterFade(), nullptr);
        // The effect stays attached but switched off, so the settled meter is painted directly.
        EXPECT_FALSE(meter.graphicsEffect()->isEnabled());

        // Going, it keeps its place until it has faded, then gives it back.
        const int tall = footer.heightForWidth(footer.width());
        owner.signIn(u"Bo"_s, u"bo@example.com"_s, proPlenty);
        ASSERT_NE(footer.meterFade(), nullptr);
        EXPECT_TRUE(meter.isVisibleTo(&footer));
        EXPECT_EQ(footer.heightForWidth(footer.width()), tall);
        footer.meterFade()->setCurrentTime(footer.meterFade()->duration());
        EXPECT_FALSE(meter.isVisibleTo(&footer));
        EXPECT_LT(footer.heightForWidth(footer.width()), tall);
    }
    // The same two changes without motion: no fade is left to run, and the visibility has flipped
    // when signIn() returns.
    const KitMotion::Pin still(false);
    owner.signIn(u"Bo"_s, u"bo@example.com"_s, proLow);
    EXPECT_EQ(footer.meterFade(), nullptr);
    EXPECT_TRUE(meter.isVisibleTo(&footer));
    owner.signIn(u"Bo"_s, u"bo@example.com"_s, proPlenty);
    EXPECT_EQ(footer.meterFade(), nullptr);
    EXPECT_FALSE(meter.isVisibleTo(&footer));
}

TEST(ProfileFooterTest, TheUpgradeFlagOpensThePlansAndGoesWhenTheMeterOffersThem)
{
    const KitMotion::Pin still(false);
    SidebarAccount owner;
    owner.signIn(u"Bo"_s, u"bo@example.com"_s, freeTrial);
    AgentWorkspace workspace;
    FooterOnPage shown(*owner.account, workspace);
    UpgradeFlag *flag = byIdentifier<UpgradeFlag>(shown.page, u"shell-upgrade"_s);
    ASSERT_NE(flag, nullptr);
    EXPECT_TRUE(flag->isVisibleTo(&shown.page));
    flag->click();
    ASSERT_EQ(owner.opener->opened().size(), 1);
    EXPECT_EQ(owner.opener->opened().first().toString(), u"https://larkwell.example/billing#plans"_s);

    // The trial used up: the meter's own button offers the plans.
    owner.signIn(u"Bo"_s, u"bo@example.com"_s, R"({"plan":"free","credits":{"left":0}})");
    EXPECT_FALSE(flag->isVisibleTo(&shown.page));
    EXPECT_TRUE(shown.footer->meterView()->isVisibleTo(&shown.page));
}

TEST(ProfileFooterTest, SelectedFillWinsOverHover)
{
    const KitMotion::Pin still(false);
    // Pinned before any colour is read, so that the expected colours and the painted ones come
    // from the same palette.
    const ScopedAppearance pinned(Appearance::light);
    SidebarAccount owner;
    owner.signIn(u"Bo"_s, u"bo@example.com"_s, proPlenty);
    AgentWorkspace workspace;
    FooterOnPage shown(*owner.account, workspace);
    ProfileFooter &footer = *shown.footer;
    const QColor ground = WorkspaceTheme::sidebar();
    // Inside the frame's padding, clear of the corner's rounding.
    const QPoint sample(footer.width() / 2, 3);
    // The theme's fills are laid over the sidebar colour to get the pixel expected. The last case
    // expects the selected fill alone, with no hover laid on top of it.
    const struct
    {
        const char *name;
        bool selected;
        bool hovering;
        QColor fill;
    } cases[] = {
        { "at rest", false, false, ground },
        { "hovered", false, true, over(WorkspaceTheme::hover(), ground) },
        { "selected", true, false, over(WorkspaceTheme::selected(), ground) },
        { "selected and hovered", true, true, over(WorkspaceTheme::selected(), ground) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // setProps() takes the whole set, so a copy of the current one is changed in a single
        // field and the account and workspace pointers carry over.
        ProfileFooter::Props props = footer.props();
        props.selected = c.selected;
        footer.setProps(props);
        footer.setHovering(c.hovering);
        EXPECT_TRUE(sameColor(picture(footer, ground).pixelColor(sample), c.fill));
    }
}

TEST(ProfileFooterTest, OnlyAnAnchoringFooterIsWhatThePanelPointsAt)
{
    SidebarAccount owner;
    AgentWorkspace workspace;
    FooterOnPage anchoring(*owner.account, workspace, 208, true);
    EXPECT_EQ(workspace.popoverAnchor(WorkspacePopover::profile), anchoring.footer);

    ProfileFooter::Props props = anchoring.footer->props();
    props.anchorsPanel = false;
    anchoring.footer->setProps(props);
    EXPECT_EQ(workspace.popoverAnchor(WorkspacePopover::profile), nullptr);

    // Not anchoring, a click still opens the panel; nothing points at the footer meanwhile.
    anchoring.footer->profileButton()->click();
    EXPECT_EQ(workspace.activePopover(), WorkspacePopover::profile);
    EXPECT_EQ(workspace.popoverAnchor(WorkspacePopover::profile), nullptr);

    // The panel is still open from the click, so the anchor has to come back under an open panel
    // as well.
    props.anchorsPanel = true;
    anchoring.footer->setProps(props);
    EXPECT_EQ(workspace.popoverAnchor(WorkspacePopover::profile), anchoring.footer);
}

TEST(ProfileFooterTest, RendersTheFlagAndTheMeterInPlace)
{
    const struct
    {
        QString name;
        std::optional<QString> person;
        QByteArray plan;
    } scenes[] = {
        { u"flag"_s, u"Bo"_s, freeTrial },
        { u"flag-over-corner"_s, u"Ada Quill-Lovelace of the Long Name"_s, freeMonthly },
        { u"low"_s, u"Bo"_s, proLow },
        { u"out"_s, u"Bo"_s, proOut },
        { u"trial-used"_s, u"Bo"_s, R"({"plan":"free","credits":{"left":0}})" },
    };
    AgentWorkspace workspace;
    for (const int width : { 208, 280 }) {
        // Declared before the sheet, so the accounts are destroyed after it; the footers are given
        // plain pointers to them. unique_ptr keeps each account at its address when the vector
        // grows.
        std::vector<std::unique_ptr<SidebarAccount>> owners;
        RenderSheet sheet(u"profile-footer-%1"_s.arg(width == 208 ? u"narrow"_s : u"wide"_s), 5);
        for (const auto &scene : scenes) {
            owners.push_back(std::make_unique<SidebarAccount>());
            owners.back()->signIn(scene.person, u"bo@example.com"_s, scene.plan);
            auto *footer = new ProfileFooter(
                { .account = owners.back()->account.get(), .workspace = &workspace, .showsCredits = true });
            footer->setFixedWidth(width);
            sheet.add(scene.name, footer);
        }
        const QImage light = sheet.renderChecked();
        // The plan's state shows in the footer: the flag, a low meter and an empty one each look their own.
        sheet.expectCellsDiffer(light, u"flag"_s, u"low"_s);
        sheet.expectCellsDiffer(light, u"low"_s, u"out"_s);
    }
}
