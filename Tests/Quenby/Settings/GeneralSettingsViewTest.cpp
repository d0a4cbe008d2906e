/*
 * Checks the general settings page against an account from LarkwellAccountFixture, a fake login
 * item service and URL openers that record what they are asked to open. A test makes the account
 * first, then calls page(), which builds the page over that account and lays it out; the helpers
 * look into the page on show. Account work finishes later, so settle() comes between an action and
 * the checks on its result. The appearance is held by the fixture behind a binding, apart from the
 * stored preferences, so the tests can tell which of the two the page uses.
 */
#include "Settings/GeneralSettingsView.h"

#include "AppNotifications.h"
#include "Dictation/AppState.h"
#include "Dictation/Preferences.h"
#include "Design/LarkwellBrand.h"
#include "Quenby/Account/LarkwellAccountFixture.h"
#include "Settings/SettingsDivider.h"
#include "Settings/SettingsNote.h"
#include "Settings/SettingsRow.h"
#include "Settings/SettingsSection.h"
#include "Settings/SettingsToggle.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitSegmented.h"
#include "Shell/Kit/KitToggle.h"
#include "Support/FakeLoginItems.h"
#include "Support/WidgetProbe.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

const QByteArray freePlan = R"({"plan":"free","credits":{"left":0.5}})";
const QByteArray paidPlan = R"({"plan":"pro","status":"active"})";

class GeneralSettingsViewTest : public LarkwellAccountFixture
{
protected:
    GeneralSettingsViewTest()
    {
        AppState::Options options;
        options.preferences = &preferences;
        // The test keeps a share of the fake, so it can read its calls and set a refusal after the
        // state has been built.
        options.loginItem = login;
        options.readsPermissions = false;
        state = std::make_unique<AppState>(std::move(options));
    }

    // The page over the account as it is now, laid out at `width`.
    GeneralSettingsView &page(int width = 640, bool compact = false)
    {
        // Needs an account, so make() has to come first. A page built earlier is replaced, which
        // ends the pointers taken from it.
        shown = std::make_unique<GeneralSettingsView>(*state, preferences,
            KitBinding<AppAppearance> { [this] { return appearance; },
                [this](const AppAppearance &chosen) {
                    // Kept in the fixture and counted, so a test can see both the value chosen and
                    // how many times the page wrote it.
                    appearance = chosen;
                    ++appearanceWrites;
                } },
            *account, websiteOpener);
        shown->setCompact(compact);
        layOut(*shown, width);
        return *shown;
    }

    void settle()
    {
        // A fatal failure here leaves settle() but not the test that called it, so the checks
        // after it still run.
        ASSERT_TRUE(spinFor([this] { return !account->busy(); }));
        // Once the account is idle, events still queued are delivered so that the page can catch
        // up.
        QCoreApplication::processEvents();
    }

    // The rows of the account card on show, top to bottom: a row by its title and detail,
    // a divider as "—".
    QStringList accountRows()
    {
        // Positions and visibility may have changed with the account, and the sort below relies on
        // current positions.
        layOut(*shown, shown->width());
        auto *card = byIdentifier<SettingsSection>(*shown, u"settings-section-account"_s)->card();
        QList<QWidget *> parts;
        for (QWidget *child : card->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            // isVisibleTo leaves out rows that are hidden themselves, without asking whether the
            // card is really on a screen.
            if (child->isVisibleTo(card)
                && (qobject_cast<SettingsRow *>(child) || qobject_cast<SettingsDivider *>(child)))
                parts.append(child);
        }
        // findChildren returns widgets in the order of the object tree, which need not be the
        // order on the page.
        std::sort(parts.begin(), parts.end(), [](QWidget *a, QWidget *b) { return a->y() < b->y(); });
        QStringList rows;
        for (QWidget *part : parts) {
            // A missing detail reads "(none)" and an empty one reads as nothing, so "Signed in / "
            // stands for a detail that is present but empty.
            if (auto *row = qobject_cast<SettingsRow *>(part))
                rows.append(row->props().title + u" / "_s + row->props().detail.value_or(u"(none)"_s));
            else
                rows.append(u"—"_s);
        }
        return rows;
    }

    // Looks the button up afresh on each call, in the page on show, so page() has to come first.
    // The tests check for null where the button may be missing.
    KitButton *button(const QString &identifier) { return byIdentifier<KitButton>(*shown, identifier); }

    Preferences preferences;
    std::shared_ptr<FakeLoginItems> login = std::make_shared<FakeLoginItems>();
    std::unique_ptr<AppState> state;
    // Takes the website link. Billing pages go to the fixture's own `opener`, so the two kinds of
    // link are checked apart.
    std::shared_ptr<RecordingUrlOpener> websiteOpener = std::make_shared<RecordingUrlOpener>();
    // Starts as dark while the stored preference starts as light, so a page that read the wrong
    // one would show the wrong segment.
    AppAppearance appearance = AppAppearance::dark;
    int appearanceWrites = 0;
    // Declared last and so destroyed first, before the state, the preferences and the binding's
    // value that it uses. The account belongs to the base class and outlives it.
    std::unique_ptr<GeneralSettingsView> shown;
};

} // namespace

TEST_F(GeneralSettingsViewTest, AccountRowsFollowTheAccountState)
{
    struct Case
    {
        const char *state;
        // Called in the loop and not while the table is built, so each case makes its account just
        // before its page.
        std::function<void()> setUp;
        QStringList rows;
        // The identifier of the row's button, its title and whether it takes clicks.
        QString button;
        QString buttonTitle;
        bool enabled;
    };
    const QList<Case> cases {
        { "no configuration", [this] { make(std::nullopt); },
            { u"Larkwell account / Sign-in isn’t available in this build."_s }, u"settings-sign-in"_s, u"Sign in"_s,
            false },
        { "signed out", [this] { make(); }, { u"Larkwell account / Needed for agents and your plan."_s },
            u"settings-sign-in"_s, u"Sign in"_s, true },
        { "signing in", [this] { make().signIn(); }, { u"Larkwell account / Needed for agents and your plan."_s },
            u"settings-sign-in"_s, u"Signing in…"_s, false },
        { "free plan, billing available",
            [this] { make().showRenderSample(u"Ada Quill"_s, u"ada@larkwell.example"_s, freePlan); },
            { u"Ada Quill / ada@larkwell.example"_s, u"—"_s,
                u"Plan / Free. A paid plan has cloud credits every month and more dictation time."_s, u"—"_s,
                u"Plan and usage / Opens in your browser"_s },
            u"settings-sign-out"_s, u"Sign out"_s, true },
        { "paid plan, billing available",
            [this] { make().showRenderSample(u"Ada Quill"_s, u"ada@larkwell.example"_s, paidPlan); },
            { u"Ada Quill / ada@larkwell.example"_s, u"—"_s, u"Plan and usage / Opens in your browser"_s },
            u"settings-sign-out"_s, u"Sign out"_s, true },
        { "billing not available, whatever the plan",
            [this] {
                // A full sign-in through the fixture gives a user but no billing, so the plan rows
                // and their dividers are left out. The two plan cases load their user with
                // showRenderSample instead.
                make();
                signInFully();
            },
            { u"Ada Lovelace / ada@example.com"_s }, u"settings-sign-out"_s, u"Sign out"_s, true },
        { "a user without a name or an e-mail", [this] { make().showRenderSample(std::nullopt, QString(), paidPlan); },
            { u"Signed in / "_s, u"—"_s, u"Plan and usage / Opens in your browser"_s }, u"settings-sign-out"_s,
            u"Sign out"_s, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        c.setUp();
        page();
        EXPECT_EQ(accountRows(), c.rows);
        KitButton *shownButton = button(c.button);
        ASSERT_NE(shownButton, nullptr);
        EXPECT_TRUE(shownIn(*shown, shownButton));
        EXPECT_EQ(shownButton->props().title, c.buttonTitle);
        EXPECT_EQ(shownButton->isEnabled(), c.enabled);
        // The page refers to the account, so it is dropped before the next case sets one up.
        // Cancelling then ends the sign-in that the "signing in" case leaves open, and settle()
        // waits for it.
        shown.reset();
        web.cancelByPerson();
        settle();
    }
}

// Buttons are looked up whether or not they show: the sign-in button is found here although a user
// is signed in. That lets one page cover both account states.
TEST_F(GeneralSettingsViewTest, ButtonsWearTheirKitStyles)
{
    make().showRenderSample(u"Ada Quill"_s, u"ada@larkwell.example"_s, freePlan);
    page();
    const struct
    {
        QString identifier;
        KitButton::Style style;
    } cases[] = {
        { u"settings-sign-out"_s, KitButton::Style::outline },
        { u"settings-upgrade"_s, KitButton::Style::ink },
        { u"settings-billing"_s, KitButton::Style::outline },
        { u"settings-sign-in"_s, KitButton::Style::ink },
        { u"settings-website"_s, KitButton::Style::outline },
        { u"settings-show-tour"_s, KitButton::Style::outline },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.identifier.toStdString());
        KitButton *found = button(c.identifier);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->props().style, c.style);
        EXPECT_EQ(found->props().size, KitButton::Size::sm);
    }
}

// Keeps one page through a whole sign-in and sign-out, where the table above builds a new page for
// each state. It shows that the rows follow the account's changes by themselves.
TEST_F(GeneralSettingsViewTest, RowsFollowTheAccountAsItChanges)
{
    make();
    page();
    button(u"settings-sign-in"_s)->click();
    EXPECT_EQ(web.started(), 1);
    EXPECT_EQ(button(u"settings-sign-in"_s)->props().title, u"Signing in…"_s);
    EXPECT_FALSE(button(u"settings-sign-in"_s)->isEnabled());

    // Plays the browser's part: the sign-in address is visited, and the address it leads back to
    // completes the session.
    const QString returned = visit(web.lastAddress());
    keepSecret(callbackCode(returned));
    web.completeWith(returned);
    settle();
    EXPECT_EQ(accountRows(), QStringList { u"Ada Lovelace / ada@example.com"_s });

    button(u"settings-sign-out"_s)->click();
    // Signing out is still running right after the click, and the disabled button keeps it from
    // being asked for twice.
    EXPECT_TRUE(account->busy());
    EXPECT_FALSE(button(u"settings-sign-out"_s)->isEnabled());
    settle();
    EXPECT_FALSE(account->user());
    EXPECT_EQ(accountRows(), QStringList { u"Larkwell account / Needed for agents and your plan."_s });
}

TEST_F(GeneralSettingsViewTest, UpgradeAndOpenGoToTheBillingPagesOfTheSignInAddress)
{
    // A free plan is needed here, as the paid one has no Plan row to upgrade from.
    make().showRenderSample(u"Ada Quill"_s, u"ada@larkwell.example"_s, freePlan);
    page();
    button(u"settings-upgrade"_s)->click();
    button(u"settings-billing"_s)->click();
    // Stops the test if a link is missing, since the lines below index the list. Entries are in
    // click order: upgrade, then billing.
    ASSERT_EQ(opener->opened().size(), 2);
    // The origin is written without a trailing slash; the slash comes before the path.
    EXPECT_EQ(opener->opened()[0].toString(), origin() + u"/billing#plans"_s);
    EXPECT_EQ(opener->opened()[1].toString(), origin() + u"/billing"_s);
}

TEST_F(GeneralSettingsViewTest, AccountMessageIsANoteUnderTheRowsWithEightPointsBelow)
{
    make();
    page();
    EXPECT_FALSE(shownIn(*shown, byIdentifier(*shown, u"settings-account-message"_s)));
    // The sign-in is started on the account itself and then fails, so the page has to pick up the
    // message without a click of its own.
    account->signIn();
    web.failWith(u"The browser could not be opened."_s);
    settle();
    ASSERT_TRUE(account->message().has_value());
    // The note has just appeared, so the page is laid out again before frames are measured.
    layOut(*shown, 640);
    auto *note = byIdentifier<SettingsNote>(*shown, u"settings-account-message"_s);
    ASSERT_TRUE(shownIn(*shown, note));
    EXPECT_EQ(note->props().text, *account->message());
    EXPECT_FALSE(note->props().warning);
    const QRect signedOut = frameIn(*shown, *byIdentifier(*shown, u"settings-account-signed-out"_s));
    const QRect noteFrame = frameIn(*shown, *note);
    EXPECT_GE(noteFrame.top(), signedOut.bottom());
    // QRect::bottom() is one less than the true lower edge, hence the extra 1: in a parent 100
    // high, a note filling down to 92 has bottom() 91, and 100 - 91 - 1 = 8.
    EXPECT_EQ(note->parentWidget()->height() - note->geometry().bottom() - 1, 8);
}

TEST_F(GeneralSettingsViewTest, ThemeShowsAndWritesTheAppearanceBinding)
{
    make();
    page();
    auto *theme = byIdentifier<KitSegmented>(*shown, u"settings-appearance"_s);
    ASSERT_NE(theme, nullptr);
    ASSERT_EQ(theme->count(), 3);
    EXPECT_EQ(theme->button(0)->text(), u"Light"_s);
    EXPECT_EQ(theme->button(1)->text(), u"Dark"_s);
    EXPECT_EQ(theme->button(2)->text(), u"System"_s);
    // Dark, as the binding says; the stored preference is still light.
    EXPECT_EQ(theme->onIndex(), 1);
    theme->button(2)->click();
    EXPECT_EQ(appearance, AppAppearance::system);
    EXPECT_EQ(appearanceWrites, 1);
    // The stored preference is not the page's to write when a binding is given.
    EXPECT_EQ(preferences.appearance(), AppAppearance::light);
    // 240 points wide beside its words.
    EXPECT_EQ(theme->width(), 240);

    // A choice made elsewhere shows as the preferences change.
    appearance = AppAppearance::light;
    // The two are set apart on purpose: the preference changes to dark while the binding says
    // light. Index 0 shows that the change makes the page read again, and that it reads the
    // binding.
    preferences.setAppearance(AppAppearance::dark);
    EXPECT_EQ(theme->onIndex(), 0);
}

TEST_F(GeneralSettingsViewTest, OpenAtLoginAsksTheStateOwnerAndShowsWhatTheSystemSays)
{
    make();
    page();
    auto *toggle = byIdentifier<KitToggle>(*shown, u"setting-Open at login"_s);
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->accessibleName(), u"Open at login"_s);
    EXPECT_FALSE(toggle->isChecked());
    toggle->click();
    // The change is not made by the time click() returns, so the test waits for the state to
    // report it.
    ASSERT_TRUE(spinFor([this] { return state->launchAtLogin(); }));
    EXPECT_EQ(login->calls().first(), u"register"_s);
    EXPECT_TRUE(toggle->isChecked());

    // A refusal goes to the state owner's banner and the switch keeps what the system says.
    login->unregisterRefusal = std::make_exception_ptr(std::runtime_error("not allowed"));
    toggle->click();
    ASSERT_TRUE(spinFor([this] { return state->error().has_value(); }));
    EXPECT_EQ(*state->error(), u"Could not change Open at Login: not allowed"_s);
    // The click asked for off and was refused, so the switch has to stand at on again, in line
    // with the system.
    EXPECT_TRUE(toggle->isChecked());
}

TEST_F(GeneralSettingsViewTest, AboutShowsTheVersionOpensTheWebsiteAndAsksForTheTour)
{
    make();
    page();
    auto *version = byIdentifier<SettingsRow>(*shown, u"settings-version"_s);
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->props().title, u"Larkwell "_s + LarkwellBrand::version());
    EXPECT_EQ(version->props().detail, LarkwellBrand::webHost.toString());
    EXPECT_EQ(button(u"settings-website"_s)->props().title, u"Website ↗"_s);
    button(u"settings-website"_s)->click();
    ASSERT_EQ(websiteOpener->opened().size(), 1);
    EXPECT_EQ(websiteOpener->opened()[0], QUrl(u"https://"_s + LarkwellBrand::webHost));
    EXPECT_EQ(websiteOpener->opened()[0].scheme(), u"https"_s);

    auto *tour = byIdentifier<SettingsRow>(*shown, u"settings-tour"_s);
    EXPECT_EQ(tour->props().title, u"Show the tour again"_s);
    EXPECT_EQ(tour->props().detail, u"A short tour of the window."_s);
    // The notifications object is shared, so the spy is made just before the clicks and counts
    // from here.
    QSignalSpy posted(&AppNotifications::shared(), &AppNotifications::posted);
    button(u"settings-show-tour"_s)->click();
    button(u"settings-show-tour"_s)->click();
    // Two clicks post two requests: asking for the tour once does not use the button up.
    ASSERT_EQ(posted.size(), 2);
    EXPECT_EQ(posted.at(0).at(0).toString(), u"larkwellReplayTour"_s);
}

// Checks the compact layout at a width of 460, with a free plan so that the billing rows are there
// too.
TEST_F(GeneralSettingsViewTest, NarrowLayoutStacksEveryRowButTheSwitch)
{
    make().showRenderSample(u"Ada Quill"_s, u"ada@larkwell.example"_s, freePlan);
    page(460, true);
    const QList<SettingsRow *> rows = shown->findChildren<SettingsRow *>();
    ASSERT_GE(rows.size(), 7);
    for (SettingsRow *row : rows) {
        SCOPED_TRACE(row->props().title.toStdString());
        // A toggle row is also a SettingsRow, so it turns up in this list; the cast picks it out
        // as the one kind that keeps its control beside the words.
        EXPECT_EQ(row->stacked(), qobject_cast<SettingsToggle *>(row) == nullptr);
    }
    // The theme control spans the card's inner width: the section's 12-point sides.
    auto *theme = byIdentifier<KitSegmented>(*shown, u"settings-appearance"_s);
    // 460 - 24 = 436, against the fixed 240 of the wide layout, where the control sits beside its
    // words.
    EXPECT_EQ(theme->width(), 460 - 2 * 12);
    for (SettingsSection *section : shown->findChildren<SettingsSection *>())
        EXPECT_TRUE(section->compact());
}
