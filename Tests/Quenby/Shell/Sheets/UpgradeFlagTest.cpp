/*
 * Checks a compact Upgrade button by its capsule, which is read through KitOutsetItem::body and
 * not from the widget's rectangle; clicks, hovers and pixel samples are all placed from it. A
 * state is reached either by driving the flag with events and setters, or by passing a fixed look
 * when it is made. Colours are tested as an overlay blended over coral, with motion pinned off
 * wherever a settled overlay is compared.
 */
#include "Shell/Sheets/UpgradeFlag.h"

#include "Account/LarkwellAccount.h"
#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceFont.h"
#include "Platform/BillingLink.h"
#include "Presentation/PlanUpgrade.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitOutsetItem.h"

#include "Quenby/Shell/ShellSidebarFixture.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"

#include <QHoverEvent>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// The flag as the account footer wires it: its press opens the plans through the account.
struct FlagOnPage
{
    // Without a look, the flag's state follows the pointer and the press. A given look fixes the
    // painted state from the start, with no events sent.
    explicit FlagOnPage(LarkwellAccount *account, std::optional<KitLook> look = std::nullopt)
    {
        // The page owns the flag, while the callback borrows the account, which must therefore
        // outlive the page.
        flag = new UpgradeFlag({ .open = [account] { account->openBilling(PlanUpgrade::link); }, .look = look }, &page);
        flag->move(10, 10);
        // The page has no layout to apply the size hint, so the flag is sized by hand.
        flag->resize(flag->sizeHint());
        page.resize(120, 60);
        page.setAttribute(Qt::WA_DontShowOnScreen);
        page.show();
        QApplication::processEvents();
    }

    // In the flag's own coordinates, so the result serves as a click position and as a pixel
    // position in a picture of the flag. The flag's offset of 10 on the page plays no part.
    [[nodiscard]] QRect capsule() const { return KitOutsetItem::body(*flag); }

    QWidget page;
    UpgradeFlag *flag = nullptr;
};

// Delivers one made-up hover event at a point in the widget's coordinates, independent of the real
// pointer. The widget has handled it by the time this returns.
void hover(QWidget &widget, QEvent::Type type, const QPoint &at)
{
    QHoverEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), QPointF(at));
    QApplication::sendEvent(&widget, &event);
}

} // namespace

TEST(UpgradeFlagTest, IsASmallCoralCapsuleTitledUpgradeThatOpensThePlans)
{
    const KitMotion::Pin still(false);
    SidebarAccount owner;
    owner.signIn(u"Bo"_s, u"bo@example.com"_s, R"({"plan":"free","credits":{"left":0.5}})");
    FlagOnPage shown(owner.account.get());
    UpgradeFlag &flag = *shown.flag;
    EXPECT_EQ(flag.objectName(), u"shell-upgrade"_s);
    EXPECT_EQ(flag.text(), u"Upgrade"_s);
    EXPECT_EQ(flag.accessibleName(), u"Upgrade"_s);
    EXPECT_EQ(flag.toolTip(), u"See the paid plans"_s);
    EXPECT_EQ(flag.font(), WorkspaceFont::font(UpgradeFlag::fontSize, QFont::DemiBold));
    EXPECT_EQ(shown.capsule().height(), 22);
    // Text advance is fractional and is rounded up so that the label fits.
    const int label = int(std::ceil(QFontMetricsF(flag.font()).horizontalAdvance(flag.text())));
    // The 18 is 9 on each side of the label. An advance of 51.3 gives 52 + 18 = 70.
    EXPECT_EQ(shown.capsule().width(), label + 18);
    // Fixed both ways, so a layout neither stretches nor squeezes the capsule.
    EXPECT_EQ(flag.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(flag.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);

    QTest::mouseClick(&flag, Qt::LeftButton, {}, shown.capsule().center());
    EXPECT_EQ(owner.opener->opened(), QList<QUrl> { QUrl(u"https://larkwell.example/billing#plans"_s) });
    // Only the capsule takes the pointer: its rounded-off corner does not.
    QTest::mouseClick(&flag, Qt::LeftButton, {}, shown.capsule().topLeft());
    // Still the one address from the first click, so the corner click added nothing.
    EXPECT_EQ(owner.opener->opened().size(), 1);
}

TEST(UpgradeFlagTest, WithoutBillingAPressOpensNothing)
{
    SidebarAccount unconfigured(false);
    unconfigured.signIn(u"Bo"_s, u"bo@example.com"_s, R"({"plan":"free","credits":{"left":0.5}})");
    FlagOnPage shown(unconfigured.account.get());
    shown.flag->click();
    EXPECT_TRUE(unconfigured.opener->opened().isEmpty());

    // The other way to have no billing: the fixture keeps its default setup, but nobody signs in.
    SidebarAccount signedOut;
    FlagOnPage unbilled(signedOut.account.get());
    unbilled.flag->click();
    EXPECT_TRUE(signedOut.opener->opened().isEmpty());
}

TEST(UpgradeFlagTest, ThePointerOverTheCapsuleLightensItAndEasesInWithMotion)
{
    SidebarAccount owner;
    FlagOnPage shown(owner.account.get());
    UpgradeFlag &flag = *shown.flag;
    {
        // Motion stays off for this block only, so each overlay reaches its final value at once.
        const KitMotion::Pin still(false);
        // The corner is inside the widget but outside the rounded shape, so entering there doesn't
        // count as hovering. The later move to the centre does, which means the position must be
        // tested on moves as well as on entry.
        hover(flag, QEvent::HoverEnter, shown.capsule().topLeft());
        EXPECT_FALSE(flag.hovering());
        hover(flag, QEvent::HoverMove, shown.capsule().center());
        EXPECT_TRUE(flag.hovering());
        EXPECT_EQ(flag.overlay(), UpgradeFlag::hoverOverlay());
        hover(flag, QEvent::HoverLeave, QPoint());
        EXPECT_FALSE(flag.hovering());
        // Only the alpha matters here: a fully transparent overlay paints nothing, whatever its
        // colour.
        EXPECT_EQ(flag.overlay().alpha(), 0);
    }
    const KitMotion::Pin moving(true);
    // The block above left the flag unhovered, so this is a real change and starts a fade.
    flag.setHovering(true);
    ASSERT_NE(flag.hoverFade(), nullptr);
    EXPECT_EQ(flag.hoverFade()->duration(), UpgradeFlag::hoverMs);
    // Jumping to the end finishes the fade without waiting for it. hoverFade() is then null, so a
    // pointer to the fade mustn't be kept past this call.
    flag.hoverFade()->setCurrentTime(UpgradeFlag::hoverMs);
    EXPECT_EQ(flag.hoverFade(), nullptr);
}

TEST(UpgradeFlagTest, PaintsCoralWithTheHoverLightAndThePressedShadeOverIt)
{
    const KitMotion::Pin still(false);
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        SCOPED_TRACE(appearance == Appearance::light ? "light" : "dark");
        // Pinned before coral and the overlays are read, so that expected and painted colours
        // belong to the same appearance.
        const ScopedAppearance pinned(appearance);
        SidebarAccount owner;
        const QColor coral = WorkspaceTheme::coral();
        // Each face is what the capsule should show where no label covers it: coral alone, or
        // coral with that state's overlay blended on top.
        const struct
        {
            const char *name;
            std::optional<KitLook> look;
            QColor face;
        } looks[] = {
            { "rest", std::nullopt, coral },
            { "hover", KitLook::hover, over(UpgradeFlag::hoverOverlay(), coral) },
            { "pressed", KitLook::pressed, over(UpgradeFlag::pressedOverlay(), coral) },
        };
        for (const auto &look : looks) {
            SCOPED_TRACE(look.name);
            // The look is given at construction, so each row needs a flag of its own.
            FlagOnPage shown(owner.account.get(), look.look);
            const QImage image = picture(*shown.flag, WorkspaceTheme::sidebar());
            const QRect capsule = shown.capsule();
            // Between the rounded end and the label.
            const QPoint inside(capsule.left() + 6, capsule.center().y());
            // Six in from the left is clear of the smoothed edge and three short of the label,
            // which begins at 9.
            EXPECT_TRUE(sameColor(image.pixelColor(inside), look.face, 3))
                << image.pixelColor(inside).name(QColor::HexArgb).toStdString();
            // The label is drawn in onGlow.
            int labelled = 0;
            // One row through the middle of the capsule is enough to meet the letters. Leaving out
            // 9 at each end keeps the scan to the label's own width.
            for (int x = capsule.left() + 9; x < capsule.right() - 9; ++x)
                labelled += sameColor(image.pixelColor(x, capsule.center().y()), WorkspaceTheme::onGlow(), 40) ? 1 : 0;
            EXPECT_GT(labelled, 0);
        }
        // Held down, the shade wins over the pointer's light.
        FlagOnPage held(owner.account.get());
        // No fixed look here, so the overlay has to be chosen from two live states that are both
        // on.
        held.flag->setHovering(true);
        held.flag->setDown(true);
        EXPECT_EQ(held.flag->overlay(), UpgradeFlag::pressedOverlay());
        const QImage image = picture(*held.flag, WorkspaceTheme::sidebar());
        const QPoint inside(held.capsule().left() + 6, held.capsule().center().y());
        EXPECT_TRUE(sameColor(image.pixelColor(inside), over(UpgradeFlag::pressedOverlay(), coral), 3));
    }
}

TEST(UpgradeFlagTest, RendersAtRestHoveredPressedAndFocused)
{
    SidebarAccount owner;
    RenderSheet sheet(u"upgrade-flag"_s, 4);
    // The fixed look lets the focus cell be drawn without the widget holding keyboard focus.
    for (const auto &[caption, look] :
        { std::pair { u"rest"_s, std::optional<KitLook>() }, std::pair { u"hover"_s, std::optional(KitLook::hover) },
            std::pair { u"pressed"_s, std::optional(KitLook::pressed) },
            std::pair { u"focus"_s, std::optional(KitLook::focus) } })
        sheet.add(caption, new UpgradeFlag({ .open = [] {}, .look = look }));
    const QImage light = sheet.renderChecked();
    // Each state has to stand apart from rest; they aren't compared with each other.
    for (const QString &look : { u"hover"_s, u"pressed"_s, u"focus"_s })
        sheet.expectCellsDiffer(light, u"rest"_s, look);
}
