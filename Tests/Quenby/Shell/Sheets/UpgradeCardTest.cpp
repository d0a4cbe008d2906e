/*
 * Puts a real card on a hidden page and checks its words, geometry, click, hover state and painted
 * colours. The helper wires the press to the account's openBilling, so what a click opens can be
 * read back from the fixture's opener. KitMotion::Pin and ScopedAppearance hold motion and
 * appearance for the rest of their scope, so where each one is declared decides which card states
 * and paints it governs. The last test renders the states side by side and requires hover and
 * pressed to look different from rest.
 */
#include "Shell/Sheets/UpgradeCard.h"

#include "Account/LarkwellAccount.h"
#include "Design/ScopedAppearance.h"
#include "Platform/BillingLink.h"
#include "Shell/Kit/KitMotion.h"

#include "Quenby/Shell/ShellSidebarFixture.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"

#include <QLabel>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// The card as the account popover's profile view wires it.
struct CardOnPage
{
    // The callback keeps the raw account pointer, so the account has to outlive this object. The
    // tests get that by declaring the account fixture first.
    explicit CardOnPage(LarkwellAccount *account, int width = 260)
    {
        // The page is the card's parent and deletes it. No layout manages the card, so its height
        // is asked for explicitly at the given width.
        card = new UpgradeCard([account] { account->openBilling(BillingLink::plans); }, &page);
        card->setGeometry(0, 0, width, card->heightForWidth(width));
        page.resize(width, card->height());
        // Must be set before show(): the page then goes through showing and layout without a
        // window appearing on the screen.
        page.setAttribute(Qt::WA_DontShowOnScreen);
        page.show();
        // Lets posted layout and show events run, so that the label geometry read by the tests has
        // settled.
        QApplication::processEvents();
    }

    QWidget page;
    UpgradeCard *card = nullptr;
};

} // namespace

TEST(UpgradeCardTest, OffersThePlanWithItsReasonAndOpensThePlans)
{
    const KitMotion::Pin still(false);
    SidebarAccount owner;
    owner.signIn(u"Bo"_s, u"bo@example.com"_s, R"({"plan":"free","credits":{"left":0.5}})");
    CardOnPage shown(owner.account.get());
    UpgradeCard &card = *shown.card;
    EXPECT_EQ(card.objectName(), u"profile-upgrade"_s);
    EXPECT_EQ(card.titleLabel()->text(), u"Upgrade your plan"_s);
    EXPECT_EQ(card.reasonLabel()->text(), u"Cloud credits every month and more dictation time."_s);
    EXPECT_EQ(card.titleLabel()->font().weight(), QFont::DemiBold);
    // Inset 10 at the sides and 8 at the ends, the arrow at the title's trailing end.
    EXPECT_EQ(card.titleLabel()->x(), UpgradeCard::sidePadding);
    EXPECT_EQ(card.titleLabel()->y(), UpgradeCard::endPadding);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. In a card 60 high the
    // reason's last row is 51, and 51 + 1 equals 60 - 8.
    EXPECT_EQ(card.reasonLabel()->geometry().bottom() + 1, card.height() - UpgradeCard::endPadding);
    // The arrow box has fractional coordinates, so its right() is the true edge and needs no + 1:
    // 250 in the 260 wide card.
    EXPECT_EQ(card.arrowBox().right(), card.width() - UpgradeCard::sidePadding);
    // The title's centre is rounded to a whole number and the arrow's is not, so they may differ
    // by a fraction.
    EXPECT_NEAR(card.arrowBox().center().y(), card.titleLabel()->geometry().center().y(), 1);
    // The reason wraps within the card rather than widening it.
    CardOnPage narrow(owner.account.get(), 150);
    EXPECT_GT(narrow.card->reasonLabel()->height(), card.reasonLabel()->height());

    // The whole card takes the click, the reason's words too.
    QTest::mouseClick(&card, Qt::LeftButton, {}, card.reasonLabel()->geometry().center());
    // Comparing the whole list also proves that one click opens the address once.
    EXPECT_EQ(owner.opener->opened(), QList<QUrl> { QUrl(u"https://larkwell.example/billing#plans"_s) });
}

TEST(UpgradeCardTest, WithoutBillingAPressOpensNothing)
{
    // Signs in with the same free plan as the test above, so the fixture's false argument is what
    // makes the press come to nothing.
    SidebarAccount unconfigured(false);
    unconfigured.signIn(u"Bo"_s, u"bo@example.com"_s, R"({"plan":"free","credits":{"left":0.5}})");
    CardOnPage shown(unconfigured.account.get());
    shown.card->click();
    EXPECT_TRUE(unconfigured.opener->opened().isEmpty());
}

TEST(UpgradeCardTest, TheCoralEdgeIsStrongerUnderThePointerAndAtRestInDark)
{
    // The arguments are hovering, then dark. Under the pointer both appearances share 0.7; at rest
    // dark gets 0.4 against 0.35 in light.
    EXPECT_EQ(UpgradeCard::borderOpacity(true, false), 0.7);
    EXPECT_EQ(UpgradeCard::borderOpacity(true, true), 0.7);
    EXPECT_EQ(UpgradeCard::borderOpacity(false, true), 0.4);
    EXPECT_EQ(UpgradeCard::borderOpacity(false, false), 0.35);

    SidebarAccount owner;
    CardOnPage shown(owner.account.get());
    // Motion is pinned on so that the hover change runs as a fade that can be inspected.
    const KitMotion::Pin moving(true);
    // The event is sent straight to the card, so the result doesn't depend on where the real
    // pointer is. sendEvent returns after delivery, which lets the next line read the new state.
    QHoverEvent enter(QEvent::HoverEnter, QPointF(20, 20), shown.card->mapToGlobal(QPointF(20, 20)), QPointF());
    QApplication::sendEvent(shown.card, &enter);
    EXPECT_TRUE(shown.card->hovering());
    // ASSERT rather than EXPECT, because the next line dereferences the fade.
    ASSERT_NE(shown.card->hoverFade(), nullptr);
    EXPECT_EQ(shown.card->hoverFade()->duration(), UpgradeCard::hoverMs);
    QHoverEvent leave(QEvent::HoverLeave, QPointF(), QPointF(), QPointF(20, 20));
    QApplication::sendEvent(shown.card, &leave);
    // No time passes after the leave event, so hovering() has to change with the event and not
    // when a fade ends.
    EXPECT_FALSE(shown.card->hovering());
}

TEST(UpgradeCardTest, ColoursAreReadWhenItPaintsSoAThemeChangeRepaintsRight)
{
    // With motion on, a picture taken right after setHovering could catch a colour partway through
    // the fade.
    const KitMotion::Pin still(false);
    SidebarAccount owner;
    // Held in an optional so that the light pin can be dropped in the middle of the test while the
    // card lives on.
    std::optional<ScopedAppearance> light(std::in_place, Appearance::light);
    // Made in light, painted in each appearance in turn.
    CardOnPage shown(owner.account.get());
    UpgradeCard &card = *shown.card;
    light.reset();
    // Dark comes first, so a card that had kept colours from its making in light would fail on the
    // first pass.
    for (const Appearance appearance : { Appearance::dark, Appearance::light }) {
        for (const bool hovering : { false, true }) {
            SCOPED_TRACE(std::string(appearance == Appearance::light ? "light" : "dark") + (hovering ? " hover" : ""));
            const ScopedAppearance pinned(appearance);
            card.setHovering(hovering);
            // Theme colours are read after the appearance is pinned; read earlier, they could
            // belong to the other appearance.
            const QColor ground = WorkspaceTheme::background();
            const QImage image = picture(card, ground);
            const QColor fill = over(WorkspaceTheme::accentTint(), ground);
            // Below the reason, clear of the words and the edge.
            EXPECT_TRUE(sameColor(image.pixelColor(card.width() / 2, card.height() - 3), fill, 3));
            // The 1-point edge along the top.
            QColor edge = WorkspaceTheme::coral();
            // The edge's own alpha is scaled by the opacity, then blended over the fill, which
            // already lies over the ground. An opaque coral at rest in dark ends up with alpha
            // 0.4.
            edge.setAlphaF(float(edge.alphaF() * UpgradeCard::borderOpacity(hovering, appearance == Appearance::dark)));
            EXPECT_TRUE(sameColor(image.pixelColor(card.width() / 2, 0), over(edge, fill), 3))
                << image.pixelColor(card.width() / 2, 0).name().toStdString();
            // The title's words in ink.
            const QRect title = card.titleLabel()->geometry();
            // Smoothed letter edges mix ink with the fill, so the test counts near matches instead
            // of expecting any given pixel to be ink. Both loops include their end, as QRect's
            // bottom() and right() are still inside.
            int inked = 0;
            for (int y = title.top(); y <= title.bottom(); ++y)
                for (int x = title.left(); x <= title.right(); ++x)
                    inked += sameColor(image.pixelColor(x, y), WorkspaceTheme::ink(), 24) ? 1 : 0;
            EXPECT_GT(inked, 4);
            // The arrow in accent.
            const QRect arrow = card.arrowBox().toAlignedRect();
            // The fractional box is grown to whole pixels. The arrow covers little of it, so a
            // single pixel near the accent is enough.
            int accented = 0;
            for (int y = arrow.top(); y <= arrow.bottom(); ++y)
                for (int x = arrow.left(); x <= arrow.right(); ++x)
                    accented += sameColor(image.pixelColor(x, y), WorkspaceTheme::accent(), 40) ? 1 : 0;
            EXPECT_GT(accented, 0);
        }
    }
}

TEST(UpgradeCardTest, RendersAtRestHoveredAndPressedNarrowAndWide)
{
    for (const int width : { 200, 300 }) {
        RenderSheet sheet(u"upgrade-card-%1"_s.arg(width == 200 ? u"narrow"_s : u"wide"_s), 3);
        // Pressed also sets hovering, as a pointer that presses the card is over it. setDown shows
        // the state without a click.
        for (const auto &[caption, hovering, down] : { std::tuple { u"rest"_s, false, false },
                 std::tuple { u"hover"_s, true, false }, std::tuple { u"pressed"_s, true, true } }) {
            auto *card = new UpgradeCard([] {});
            card->setFixedWidth(width);
            card->setHovering(hovering);
            card->setDown(down);
            sheet.add(caption, card);
        }
        const QImage light = sheet.renderChecked();
        // Hover and pressed are each compared with rest, not with one another.
        sheet.expectCellsDiffer(light, u"rest"_s, u"hover"_s);
        sheet.expectCellsDiffer(light, u"rest"_s, u"pressed"_s);
    }
}
