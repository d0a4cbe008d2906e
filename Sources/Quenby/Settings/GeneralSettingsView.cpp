/*
 * Builds the General page once and afterwards only reads the models into it again. build() makes
 * the rows for the signed-in and the signed-out account together, and the refresh methods then
 * choose which show and with what text. Control runs in a circle: a press calls the account, the
 * state owner or the appearance binding, and their change signals, connected in the constructor,
 * lead back to a refresh. build() has to run before any refresh, as the refreshes use the widget
 * pointers it sets.
 */
#include "Settings/GeneralSettingsView.h"

#include "Account/LarkwellAccount.h"
#include "AppNotifications.h"
#include "Dictation/AppState.h"
#include "Dictation/Preferences.h"
#include "Design/LarkwellBrand.h"
#include "Onboarding/GuidedTour.h"
#include "Platform/BillingLink.h"
#include "Presentation/PlanUpgrade.h"
#include "Settings/GeneralSettingsWords.h"
#include "Settings/SettingsCompact.h"
#include "Settings/SettingsControlWidth.h"
#include "Settings/SettingsDivider.h"
#include "Settings/SettingsNote.h"
#include "Settings/SettingsRow.h"
#include "Settings/SettingsSection.h"
#include "Settings/SettingsToggle.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitSegmented.h"
#include "Updates/UpdatesPageWords.h"
#include "Desktop/UrlOpener.h"

#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

namespace Words = GeneralSettingsWords;

constexpr qreal themeWidth = 240;
// Kept as a margin inside m_messageArea, so the space goes away together with the message.
constexpr int accountNoteSpaceBelow = 8;

// Gives the page's buttons one size and an object name to find them by. The title is copied into a
// QString, so the view passed in need only last for the call. The button has no parent yet; the
// caller places it in a row.
KitButton *generalButton(
    QStringView title, KitButton::Style style, const QString &identifier, std::function<void()> action)
{
    auto *button = new KitButton(
        { .title = title.toString(), .style = style, .size = KitButton::Size::sm, .action = std::move(action) });
    button->setObjectName(identifier);
    return button;
}

} // namespace

// The state, the preferences and the account are held by reference and used by the button actions
// later, so they must outlive this widget. A null `opener` is replaced here, which lets the
// website button use m_opener without a check.
GeneralSettingsView::GeneralSettingsView(AppState &state, Preferences &preferences,
    KitBinding<AppAppearance> appearance, LarkwellAccount &account, std::shared_ptr<UrlOpener> opener, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_preferences(preferences)
    , m_appearance(std::move(appearance))
    , m_account(account)
    , m_opener(opener ? std::move(opener) : UrlOpener::system())
{
    setObjectName(u"general-settings"_s);
    build();
    // Five signals share one full refresh because the rows depend on several facts at once: the
    // billing row, for example, needs both a user and available billing.
    for (auto changed : { &LarkwellAccount::userChanged, &LarkwellAccount::planChanged, &LarkwellAccount::busyChanged,
             &LarkwellAccount::messageChanged, &LarkwellAccount::billingAvailableChanged })
        connect(&m_account, changed, this, &GeneralSettingsView::refreshAccount);
    connect(&m_state, &AppState::launchAtLoginChanged, this, &GeneralSettingsView::refreshLaunchAtLogin);
    connect(&m_preferences, &Preferences::appearanceChanged, this, &GeneralSettingsView::refreshAppearance);
    // build() leaves the rows of both account forms unhidden. Without this first pass they would
    // stand together until the account next sent a signal.
    refreshAccount();
}

GeneralSettingsView::~GeneralSettingsView() = default;

QUrl GeneralSettingsView::website()
{
    // webHost holds the host alone, which the version row also shows as its detail, so the scheme
    // is added here.
    return QUrl(u"https://"_s + LarkwellBrand::webHost);
}

// Runs once, from the constructor. Widgets that change later are kept in members; the others stay
// local and keep the words they get here.
void GeneralSettingsView::build()
{
    // Account: the rows of both forms are made once and shown as the account changes.
    m_signOut = generalButton(Words::signOut, KitButton::Style::outline, u"settings-sign-out"_s, [this] {
        // Nothing waits for the task. The page learns of the outcome through the account's
        // signals.
        auto task = m_account.signOut();
        Q_UNUSED(task);
    });
    // These words only fill the row until refreshAccount() puts in the user's name and email.
    m_userRow = new SettingsRow({ Words::signedIn.toString(), QString(), true }, m_signOut);
    m_userRow->setObjectName(u"settings-account-user"_s);

    auto *upgrade = generalButton(PlanUpgrade::title, KitButton::Style::ink, u"settings-upgrade"_s,
        [this] { m_account.openBilling(PlanUpgrade::link); });
    // The dividers are members too, as each must be hidden with its row or a stray line would
    // remain.
    m_upgradeDivider = new SettingsDivider;
    m_upgradeRow = new SettingsRow(
        { PlanUpgrade::settingsTitle.toString(), PlanUpgrade::settingsDetail.toString(), true }, upgrade);
    m_upgradeRow->setObjectName(u"settings-account-plan"_s);

    // The same call as the upgrade button makes, but naming no link.
    auto *billing = generalButton(
        Words::open, KitButton::Style::outline, u"settings-billing"_s, [this] { m_account.openBilling(std::nullopt); });
    m_billingDivider = new SettingsDivider;
    m_billingRow = new SettingsRow({ Words::planAndUsage.toString(), Words::opensInBrowser.toString(), true }, billing);
    m_billingRow->setObjectName(u"settings-account-billing"_s);

    m_signIn
        = generalButton(Words::signIn, KitButton::Style::ink, u"settings-sign-in"_s, [this] { m_account.signIn(); });
    m_signInRow = new SettingsRow({ Words::larkwellAccount.toString(), std::nullopt, true }, m_signIn);
    m_signInRow->setObjectName(u"settings-account-signed-out"_s);

    m_message = new SettingsNote({});
    m_message->setObjectName(u"settings-account-message"_s);
    m_messageArea = new QWidget;
    auto *messageColumn = new QVBoxLayout(m_messageArea);
    messageColumn->setContentsMargins(0, 0, 0, accountNoteSpaceBelow);
    messageColumn->addWidget(m_message);

    auto *accountSection = new SettingsSection({ Words::account.toString() },
        { m_userRow, m_upgradeDivider, m_upgradeRow, m_billingDivider, m_billingRow, m_signInRow, m_messageArea });
    accountSection->setObjectName(u"settings-section-account"_s);

    // Appearance.
    m_theme = new KitSegmented({ { { .value = int(AppAppearance::light), .title = Words::light.toString() },
                                     { .value = int(AppAppearance::dark), .title = Words::dark.toString() },
                                     { .value = int(AppAppearance::system), .title = Words::system.toString() } },
        { [this] { return QVariant(int(m_appearance.value())); },
            [this](const QVariant &chosen) { m_appearance.write(AppAppearance(chosen.toInt())); } } });
    m_theme->setObjectName(u"settings-appearance"_s);
    auto *themeRow = new SettingsRow(
        { Words::theme.toString(), Words::themeDetail.toString(), true }, settingsControlWidth(m_theme, themeWidth));
    themeRow->setObjectName(u"settings-theme"_s);
    auto *appearanceSection = new SettingsSection({ Words::appearance.toString() }, { themeRow });
    appearanceSection->setObjectName(u"settings-section-appearance"_s);

    // Startup: the switch shows what the login item is; a change asks the state owner,
    // which reports a refusal in the settings banner.
    m_openAtLogin = new SettingsToggle({ Words::openAtLogin.toString(), std::nullopt,
        { [this] { return m_state.launchAtLogin(); },
            [this](bool on) {
                // Not awaited either: launchAtLoginChanged brings the switch up to date through
                // refreshLaunchAtLogin().
                auto task = m_state.setLaunchAtLogin(on);
                Q_UNUSED(task);
            } } });
    auto *startupSection = new SettingsSection({ Words::startup.toString() }, { m_openAtLogin });
    startupSection->setObjectName(u"settings-section-startup"_s);

    // About.
    auto *websiteLink = generalButton(
        Words::website, KitButton::Style::outline, u"settings-website"_s, [this] { m_opener->open(website()); });
    auto *versionRow = new SettingsRow(
        { UpdatesPageWords::product(LarkwellBrand::version()), LarkwellBrand::webHost.toString(), true }, websiteLink);
    versionRow->setObjectName(u"settings-version"_s);
    // The window's tour layer answers, as it does for the tray's tour item; posting while
    // the tour already shows is its concern.
    auto *showTour = generalButton(GuidedTour::settingsButton, KitButton::Style::outline, u"settings-show-tour"_s,
        [] { AppNotifications::post(AppNotifications::replayTour); });
    auto *tourRow = new SettingsRow(
        { GuidedTour::settingsTitle.toString(), GuidedTour::settingsDetail.toString(), true }, showTour);
    tourRow->setObjectName(u"settings-tour"_s);
    auto *aboutSection = new SettingsSection({ Words::about.toString() }, { versionRow, new SettingsDivider, tourRow });
    aboutSection->setObjectName(u"settings-section-about"_s);

    // Adding the sections to a layout installed on this widget makes them its children, so Qt
    // deletes them with the page.
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(accountSection);
    page->addWidget(appearanceSection);
    page->addWidget(startupSection);
    page->addWidget(aboutSection);
}

// Applies the change on every call, even when the value is the same as before.
void GeneralSettingsView::setCompact(bool compact)
{
    m_compact = compact;
    SettingsCompact::apply(*this, compact);
}

// Works out the whole account section from the account's present state, so it may run after any of
// the signals, in any order and more than once. Signed out, only the sign-in row shows, even if
// billing is available. Signed in with billing available but no upgrade offered, the user row and
// the billing row show.
void GeneralSettingsView::refreshAccount()
{
    const std::optional<AccountUser> &user = m_account.user();
    const bool signedIn = user.has_value();
    const bool billing = m_account.billingAvailable();
    // The plan is looked at only when there is a user.
    const bool upgrade = signedIn && PlanUpgrade::offered(m_account.plan(), billing);

    // `user` may be dereferenced only when it holds a value. Signed out, the row keeps its old
    // text but is hidden below. A user without a name appears as "Signed in", one without an email
    // has an empty detail.
    if (signedIn) {
        m_userRow->setProps({ user->name.value_or(Words::signedIn.toString()), user->email.value_or(QString()), true });
    }
    m_signOut->setEnabled(!m_account.busy());
    m_userRow->setVisible(signedIn);
    m_upgradeDivider->setVisible(upgrade);
    m_upgradeRow->setVisible(upgrade);
    m_billingDivider->setVisible(signedIn && billing);
    m_billingRow->setVisible(signedIn && billing);

    const bool configured = m_account.hasConfiguration();
    m_signInRow->setProps({ Words::larkwellAccount.toString(),
        (configured ? Words::signInNeeded : Words::signInUnavailable).toString(), true });
    // Starts from the button's present props and changes the title alone; fresh props would lose
    // the style, the size and the action set in build().
    KitButton::Props signIn = m_signIn->props();
    signIn.title = (m_account.busy() ? Words::signingIn : Words::signIn).toString();
    m_signIn->setProps(std::move(signIn));
    // Configured and busy gives a disabled "Signing in…"; not configured and idle gives a disabled
    // "Sign in", with the row's detail telling why.
    m_signIn->setEnabled(configured && !m_account.busy());
    m_signInRow->setVisible(!signedIn);

    // Does not depend on being signed in, so a message can stand under either form. Presence
    // decides, not length.
    const std::optional<QString> &message = m_account.message();
    m_message->setProps({ message.value_or(QString()) });
    m_messageArea->setVisible(message.has_value());
}

void GeneralSettingsView::refreshLaunchAtLogin()
{
    m_openAtLogin->refresh();
}

// The choice travels as an int inside a QVariant in both directions, so the option values in
// build() must stay the casts of the AppAppearance values.
void GeneralSettingsView::refreshAppearance()
{
    m_theme->refresh();
}

} // namespace quenby
