/*
 * Feeds plan JSON through CreditsMeter into a CreditsMeterView and checks the bar, the share, the
 * note and the button it draws for each scene in one shared table. Most tests look at props and
 * geometry; one samples pixels in both appearances, and the last renders the table to sheets.
 * Meters are computed at a pinned moment, so renewal dates in the expected words stay true. A
 * view's button reaches the sample account's opener, which records addresses, so a test can tell
 * what would have opened.
 */
#include "Shell/Sheets/CreditsMeterView.h"

#include "Account/LarkwellAccount.h"
#include "AgentWorkspace.h"
#include "Design/ScopedAppearance.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitMeter.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/ProfileFooter.h"
#include "Shell/Sheets/CreditsBanner.h"

#include "Quenby/Shell/ShellSidebarFixture.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

const QDateTime kMeterNow(QDate(2026, 2, 20), QTime(9, 0), QTimeZone::utc());

// Takes the path a real plan takes, decoding first and metering second, so a scene's JSON also
// exercises the decoder.
CreditsMeter meterOf(const QByteArray &json)
{
    return CreditsMeter::of(AccountPlan::decode(json), kMeterNow, QTimeZone::utc());
}

// Builds the plan directly because JSON has no way to write a NaN or an infinity.
CreditsMeter meterOfShare(double left)
{
    AccountPlan plan;
    plan.plan = u"pro"_s;
    plan.credits = AccountPlan::Credits { .left = left };
    return CreditsMeter::of(plan, kMeterNow, QTimeZone::utc());
}

// Every state the meter can be in, with what the view shows for it.
struct MeterScene
{
    const char *name;
    QByteArray plan;
    CreditsMeter::State state;
    KitMeter::Fill fill;
    // Empty when the note has no coloured lead. A note can exist without one, as "Renews Mar 4"
    // does.
    std::optional<QString> lead;
    std::optional<WorkspaceTheme::Token> leadColor;
    // The whole line as shown, lead included. An empty string means the view must have no note
    // line at all.
    QString noteLine;
    std::optional<QString> button;
    // Set in the scenes that have a button, since the test reads it without a check once a button
    // was found.
    std::optional<QString> opens;
};

// Four scenes have nothing left and differ only in the plan around the zero. A pro plan with no
// pack must upgrade, and a free plan on monthly credits must choose a plan. A free plan with no
// kind has used its trial, and a team plan with a pack may buy more. The pack's 1250 cents become
// "$12.50" on the button. Every scene needs a share to show, because the tests read the meter's
// value without checking it.
const QList<MeterScene> &meterScenes()
{
    static const QList<MeterScene> scenes {
        { "plenty", R"({"plan":"pro","credits":{"left":0.8}})", CreditsMeter::State::plenty, KitMeter::Fill::glow,
            std::nullopt, std::nullopt, QString(), std::nullopt, std::nullopt },
        { "plenty of added credits", R"({"plan":"pro","credits":{"left":0.8,"kind":"added"}})",
            CreditsMeter::State::plenty, KitMeter::Fill::glow, std::nullopt, std::nullopt, u"Added credits"_s,
            std::nullopt, std::nullopt },
        { "low", R"({"plan":"pro","credits":{"left":0.12,"renewsAt":"2026-03-04T10:00:00Z"}})",
            CreditsMeter::State::low, KitMeter::Fill::warn, std::nullopt, std::nullopt, u"Renews Mar 4"_s, std::nullopt,
            std::nullopt },
        { "trial", R"({"plan":"free","credits":{"left":0.5}})", CreditsMeter::State::trial, KitMeter::Fill::glow,
            std::nullopt, std::nullopt, u"One-time trial credit"_s, std::nullopt, std::nullopt },
        { "out", R"({"plan":"team","credits":{"left":0,"renewsAt":"2026-03-04T10:00:00Z","pack":{"cents":1250}}})",
            CreditsMeter::State::out, KitMeter::Fill::bad, u"Cloud agents are asleep"_s, WorkspaceTheme::Token::bad,
            u"Cloud agents are asleep until Mar 4, or add credits."_s, u"Add $12.50 of credits"_s,
            u"https://larkwell.example/billing?buy=credits"_s },
        { "out needing a plan", R"({"plan":"free","credits":{"left":0,"kind":"monthly"}})",
            CreditsMeter::State::outNeedsPlan, KitMeter::Fill::bad, u"Cloud agents are asleep"_s,
            WorkspaceTheme::Token::bad, u"Cloud agents are asleep until you choose a plan."_s, u"Choose a plan"_s,
            u"https://larkwell.example/billing#plans"_s },
        { "out, to upgrade", R"({"plan":"pro","credits":{"left":0}})", CreditsMeter::State::outUpgrade,
            KitMeter::Fill::bad, u"Cloud agents are asleep"_s, WorkspaceTheme::Token::bad,
            u"Cloud agents are asleep until you upgrade your plan."_s, u"Upgrade your plan"_s,
            u"https://larkwell.example/billing#plans"_s },
        { "trial used", R"({"plan":"free","credits":{"left":0}})", CreditsMeter::State::trialOut, KitMeter::Fill::bad,
            u"Trial credit used."_s, WorkspaceTheme::Token::bad, u"Trial credit used."_s, u"Choose a plan"_s,
            u"https://larkwell.example/billing#plans"_s },
    };
    return scenes;
}

// The view as the account footer wires it: its button opens billing through the account.
struct WiredMeter
{
    // The button's callback keeps a bare account pointer, so the SidebarAccount passed in must
    // outlive this struct. Declaring it first in the test is enough.
    explicit WiredMeter(SidebarAccount &owner, const CreditsMeter &meter, int width = 240)
    {
        LarkwellAccount *account = owner.account.get();
        view = new CreditsMeterView(
            { .meter = meter, .open = [account](BillingLink link) { account->openBilling(link); } }, &page);
        // A meter that draws nothing has height 0 for its width; the floor of 1 keeps the geometry
        // from being empty.
        view->setGeometry(0, 0, width, std::max(view->heightForWidth(width), 1));
        page.resize(width + 20, view->height() + 20);
        // The page counts as shown, so visibility and layout behave as in a window, but nothing
        // appears on the screen.
        page.setAttribute(Qt::WA_DontShowOnScreen);
        page.show();
        QApplication::processEvents();
    }

    // Owns the view as its parent, so the pointer below is good for as long as this struct lives.
    QWidget page;
    CreditsMeterView *view = nullptr;
};

// Counts the pixels of an area that match a colour within a tolerance. QRect's bottom and right
// are the last row and column inside it, so the loops include them; an empty area counts 0.
int countNear(const QImage &image, const QRect &area, const QColor &color, int tolerance)
{
    int found = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (sameColor(image.pixelColor(x, y), color, tolerance))
                ++found;
        }
    }
    return found;
}

} // namespace

TEST(CreditsMeterViewTest, EachStateShowsItsBarLeadNoteAndButtonInOrder)
{
    // Needs a name: a temporary would be destroyed at the end of the line, and the pin with it.
    const KitMotion::Pin still(false);
    for (const MeterScene &scene : meterScenes()) {
        SCOPED_TRACE(scene.name);
        SidebarAccount owner;
        owner.signIn(u"Bo"_s, u"bo@example.com"_s, scene.plan);
        const CreditsMeter meter = meterOf(scene.plan);
        // Fatal, since with the wrong state each check after it would fail for the same reason.
        ASSERT_EQ(meter.state, scene.state);
        WiredMeter shown(owner, meter);
        CreditsMeterView &view = *shown.view;

        ASSERT_TRUE(view.drawn());
        EXPECT_EQ(view.bar()->props().fill, scene.fill);
        EXPECT_TRUE(view.bar()->props().outlined);
        EXPECT_EQ(view.bar()->props().fraction, meter.fraction);
        EXPECT_EQ(view.valueLabel()->text(), *meter.value);

        KitWrapText *note = view.noteLine();
        EXPECT_EQ(note != nullptr, !scene.noteLine.isEmpty());
        if (note) {
            EXPECT_EQ(note->text(), scene.noteLine);
            // With a lead, the first run is the lead in its own colour and weight. Without one,
            // the first run sets no colour and so takes the note's secondary colour.
            const KitWrapText::Run &first = note->props().runs.first();
            if (scene.lead) {
                EXPECT_EQ(first.text, *scene.lead);
                EXPECT_EQ(first.color, scene.leadColor);
                EXPECT_EQ(first.font.weight(), QFont::DemiBold);
            } else {
                EXPECT_EQ(first.color, std::nullopt);
            }
            EXPECT_EQ(note->props().color, WorkspaceTheme::Token::secondary);
            // The gap is a minimum, measured from the last pixel row of the share line.
            EXPECT_GE(note->y(), shown.view->valueLabel()->geometry().bottom() + CreditsMeterView::noteGap);
        }
        // The bar comes first, then the share line under it.
        EXPECT_LT(view.bar()->geometry().bottom(), view.valueLabel()->y());

        KitButton *button = view.button();
        EXPECT_EQ(button != nullptr, scene.button.has_value());
        if (!button)
            continue;
        EXPECT_EQ(button->objectName(), u"shell-credits-button"_s);
        EXPECT_EQ(button->props().title, *scene.button);
        EXPECT_EQ(button->props().style, KitButton::Style::ink);
        EXPECT_EQ(button->props().size, KitButton::Size::sm);
        // Full width, under the note.
        EXPECT_EQ(frameIn(view, *button).width(), frameIn(shown.page, view).width());
        // The note is read without a check here: each scene that has a button also has a note
        // line.
        EXPECT_GT(frameIn(view, *button).top(), note->geometry().bottom());
        button->click();
        // Each scene has its own account, so the opener's list holds just this click's address.
        EXPECT_EQ(owner.opener->opened(), QList<QUrl> { QUrl(*scene.opens) });
    }
}

TEST(CreditsMeterViewTest, TheLeadTakesTheColourOfTheMetersTone)
{
    EXPECT_EQ(CreditsMeterView::leadColor(CreditsMeter::Tone::glow), WorkspaceTheme::Token::ink);
    EXPECT_EQ(CreditsMeterView::leadColor(CreditsMeter::Tone::warn), WorkspaceTheme::Token::warn);
    EXPECT_EQ(CreditsMeterView::leadColor(CreditsMeter::Tone::bad), WorkspaceTheme::Token::bad);
}

// The button comes from the meter and the refusal from the account, so the view may show a button
// that leads nowhere. Two accounts are tried: one without billing configured and one that never
// signed in.
TEST(CreditsMeterViewTest, WithoutBillingTheButtonOpensNothing)
{
    const KitMotion::Pin still(false);
    // No service address: the account opens no page, whatever the meter's button says.
    SidebarAccount unconfigured(false);
    unconfigured.signIn(u"Bo"_s, u"bo@example.com"_s, R"({"plan":"pro","credits":{"left":0}})");
    WiredMeter shown(unconfigured, meterOf(R"({"plan":"pro","credits":{"left":0}})"));
    ASSERT_NE(shown.view->button(), nullptr);
    shown.view->button()->click();
    EXPECT_TRUE(unconfigured.opener->opened().isEmpty());

    // Billing not available (the account never said it was).
    SidebarAccount signedOut;
    // The meter is made from JSON and not from the account, which is how a signed-out account can
    // stand behind a visible button.
    WiredMeter unbilled(signedOut, meterOf(R"({"plan":"pro","credits":{"left":0}})"));
    ASSERT_FALSE(signedOut.account->billingAvailable());
    unbilled.view->button()->click();
    EXPECT_TRUE(signedOut.opener->opened().isEmpty());
}

TEST(CreditsMeterViewTest, AShareThatIsNoNumberDrawsNoMeterAndNoBanner)
{
    const KitMotion::Pin still(false);
    // The three doubles that are not finite. Each must end as the unknown state and not be clamped
    // to an empty or a full bar.
    for (const double left : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
             -std::numeric_limits<double>::infinity() }) {
        SCOPED_TRACE(left);
        const CreditsMeter meter = meterOfShare(left);
        ASSERT_EQ(meter.state, CreditsMeter::State::unknown);
        SidebarAccount owner;
        WiredMeter shown(owner, meter);
        EXPECT_FALSE(shown.view->drawn());
        // A size of zero both ways, so an undrawn meter takes no room in the layout around it.
        EXPECT_EQ(shown.view->sizeHint(), QSize(0, 0));
        EXPECT_EQ(shown.view->heightForWidth(240), 0);
        // Not even the bar.
        EXPECT_FALSE(shown.view->bar()->isVisibleTo(shown.view));
        EXPECT_EQ(shown.view->noteLine(), nullptr);
        EXPECT_EQ(shown.view->button(), nullptr);
    }

    // The same from the account's plan: a share too large for a number, or not a number.
    for (const QByteArray &plan : { QByteArray(R"({"plan":"pro","credits":{"left":1e999}})"),
             QByteArray(R"({"plan":"free","credits":{"left":-1e999,"low":true}})"),
             QByteArray(R"({"plan":"pro","credits":{"left":"NaN"}})") }) {
        // 1e999 is beyond the largest double, about 1.8e308, and "NaN" in quotes is a string. The
        // middle plan also says it is low, which alone must not bring up a banner.
        SCOPED_TRACE(plan.toStdString());
        SidebarAccount owner;
        owner.signIn(u"Bo"_s, u"bo@example.com"_s, plan);
        // Made before the page, so it outlives the footer that holds it.
        AgentWorkspace workspace;
        QWidget page;
        auto *banner
            = new CreditsBanner({ .account = owner.account.get(), .now = kMeterNow, .zone = QTimeZone::utc() }, &page);
        // The footer shows credits only on request, so the flag is set; otherwise a hidden meter
        // would prove nothing.
        auto *footer = new ProfileFooter(
            { .account = owner.account.get(), .workspace = &workspace, .now = kMeterNow, .showsCredits = true }, &page);
        footer->setGeometry(0, 100, 232, footer->heightForWidth(232));
        page.resize(400, 300);
        page.setAttribute(Qt::WA_DontShowOnScreen);
        page.show();
        QApplication::processEvents();
        EXPECT_FALSE(banner->isVisible());
        EXPECT_FALSE(footer->meterView()->isVisibleTo(&page));
    }
}

TEST(CreditsMeterViewTest, WordsWithMarkupShowAsWritten)
{
    const KitMotion::Pin still(false);
    CreditsMeter meter = meterOf(R"({"plan":"pro","credits":{"left":0}})");
    // The words are overwritten on a finished meter, because the plan's JSON has no field that
    // reaches them.
    meter.value = u"<b>0%</b>"_s;
    meter.noteLead = u"<i>Asleep</i>"_s;
    meter.note = u"until <a href=\"x\">you</a> upgrade."_s;
    meter.button = CreditsMeter::Button { u"<u>Upgrade</u>"_s, BillingLink::plans };
    SidebarAccount owner;
    WiredMeter shown(owner, meter);
    EXPECT_EQ(shown.view->valueLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(shown.view->valueLabel()->text(), u"<b>0%</b>"_s);
    // The view joins the lead and the note with one space, and the tags stay in the text as typed.
    EXPECT_EQ(shown.view->noteLine()->text(), u"<i>Asleep</i> until <a href=\"x\">you</a> upgrade."_s);
    EXPECT_EQ(shown.view->button()->text(), u"<u>Upgrade</u>"_s);
}

TEST(CreditsMeterViewTest, AUsedUpMeterIsEmptyWithItsLeadInBad)
{
    const KitMotion::Pin still(false);
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        SCOPED_TRACE(appearance == Appearance::light ? "light" : "dark");
        // Pinned before the view is built and painted, so the widget and the theme colours it is
        // compared with come from the same appearance.
        const ScopedAppearance pinned(appearance);
        SidebarAccount owner;
        WiredMeter shown(owner, meterOf(R"({"plan":"pro","credits":{"left":0}})"));
        CreditsMeterView &view = *shown.view;
        const QImage image = picture(view, WorkspaceTheme::sidebar());
        const QRect bar = frameIn(view, *view.bar());
        // The track is empty: surface inside its outline, nowhere the bad fill.
        EXPECT_TRUE(sameColor(image.pixelColor(bar.left() + 4, bar.center().y()), WorkspaceTheme::surface(), 3));
        EXPECT_EQ(countNear(image, bar, WorkspaceTheme::bad(), 12), 0);
        // The lead's strokes are in bad.
        const QRect note = view.noteLine()->geometry();
        // Letter edges are blended with the background, so the tolerance is wider than for the bar
        // and a handful of matching pixels is enough.
        EXPECT_GT(countNear(image, note, WorkspaceTheme::bad(), 24), 4);

        // A used-up tone over a share draws that share in bad from the leading edge.
        CreditsMeter forced = view.props().meter;
        // Only the fraction changes; state and tone stay used up. On a bar 200 wide the samples
        // lie at 50, inside the filled half, and at 150, beyond it.
        forced.fraction = 0.5;
        view.setProps({ .meter = forced, .open = view.props().open });
        const QImage filled = picture(view, WorkspaceTheme::sidebar());
        EXPECT_TRUE(
            sameColor(filled.pixelColor(bar.left() + bar.width() / 4, bar.center().y()), WorkspaceTheme::bad(), 3));
        EXPECT_TRUE(sameColor(
            filled.pixelColor(bar.left() + 3 * bar.width() / 4, bar.center().y()), WorkspaceTheme::surface(), 3));
    }
}

TEST(CreditsMeterViewTest, RendersEveryStateNarrowAndWide)
{
    for (const int width : { 200, 320 }) {
        RenderSheet sheet(u"credits-meter-%1"_s.arg(width == 200 ? u"narrow"_s : u"wide"_s), 3);
        QList<CreditsMeterView *> views;
        for (const MeterScene &scene : meterScenes()) {
            // The callback does nothing, as the rendered buttons are not pressed.
            auto *view = new CreditsMeterView({ .meter = meterOf(scene.plan), .open = [](BillingLink) {} });
            view->setFixedWidth(width);
            sheet.add(QString::fromLatin1(scene.name), view);
            views.append(view);
        }
        const QImage image = sheet.renderAll();
        EXPECT_FALSE(image.isNull());
        // Taller than the bar alone means the share line was laid out too. It is checked after
        // rendering, when the views have their final size.
        for (const CreditsMeterView *view : views)
            EXPECT_GT(view->height(), KitMeter::barHeight) << view->props().meter.value->toStdString();
    }
}
