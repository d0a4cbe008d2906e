/*
 * Two settings rows, parted by a divider, kept in step with the models behind them in two
 * different ways. The appearance control reads and writes through a pair of callbacks, and a
 * change signal from the preferences asks it to refresh. The account row and its button are pushed
 * instead: a change of user or of busy state reruns one refresh that works out sentence, title,
 * visibility and enabled state afresh. State, workspace and account may each be null, and the
 * panel still builds.
 */
#include "Onboarding/FirstRunWelcomePanel.h"

#include "Account/AccountUser.h"
#include "Account/LarkwellAccount.h"
#include "AgentWorkspace.h"
#include "Design/AppAppearance.h"
#include "Dictation/AppState.h"
#include "Dictation/Preferences.h"
#include "Settings/SettingsDivider.h"
#include "Settings/SettingsRow.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitSegmented.h"
#include "Shell/Kit/WorkspaceButton.h"

#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

FirstRunWelcomePanel::FirstRunWelcomePanel(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(props)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    const auto segment = [](AppAppearance appearance, const QString &title) {
        return KitSegmented::Segment { .value = QVariant::fromValue(int(appearance)), .title = title };
    };
    // The callbacks below capture these two pointers by value and the panel does not own the
    // objects, so both must outlive the control.
    AppState *state = m_props.state;
    AgentWorkspace *workspace = m_props.workspace;
    m_appearance = new KitSegmented(
        { .segments = { segment(AppAppearance::light, u"Light"_s), segment(AppAppearance::dark, u"Dark"_s),
              segment(AppAppearance::system, u"System"_s) },
            .selection = { .get =
                               [state] {
                                   // The same int form as the segments' values above. Without a
                                   // state, Light is reported as the selection.
                                   return QVariant::fromValue(
                                       int(state ? state->preferences()->appearance() : AppAppearance::light));
                               },
                .set =
                    [state, workspace](const QVariant &value) {
                        const auto appearance = AppAppearance(value.toInt());
                        // The preference first, so it is saved; then the window (this sheet
                        // included) takes the new look at once.
                        if (state)
                            state->preferences()->setAppearance(appearance);
                        if (workspace)
                            workspace->setAppearance(appearance);
                    } } },
        this);
    m_appearance->setObjectName(u"first-run-appearance"_s);
    m_appearance->setFixedWidth(appearanceWidth);
    KitOutsetItem::add(
        *column, new SettingsRow({ .title = u"Appearance"_s, .stacksWhenCompact = true }, m_appearance, this));
    column->addWidget(new SettingsDivider(this));

    // Made without a text; refreshAccount() supplies it before the constructor ends.
    m_signIn = new WorkspaceButton({ .prominent = false,
                                       .action =
                                           [this] {
                                               if (m_props.account)
                                                   m_props.account->signIn();
                                           } },
        this);
    m_signIn->setObjectName(u"first-run-sign-in"_s);
    m_account = new SettingsRow({ .title = u"Account"_s, .stacksWhenCompact = true }, m_signIn, this);
    KitOutsetItem::add(*column, m_account);

    // The control itself is the receiver, so the connection ends with whichever of the two is
    // destroyed first.
    if (state)
        connect(state->preferences(), &Preferences::appearanceChanged, m_appearance, &KitSegmented::refresh);
    if (LarkwellAccount *account = m_props.account) {
        connect(account, &LarkwellAccount::userChanged, this, &FirstRunWelcomePanel::refreshAccount);
        connect(account, &LarkwellAccount::busyChanged, this, &FirstRunWelcomePanel::refreshAccount);
    }
    // Comes after both the row and the button exist, since it writes to both. It also runs without
    // an account, which leaves the button disabled.
    refreshAccount();
}

QString FirstRunWelcomePanel::accountDetail(const AccountUser *user, bool hasConfiguration)
{
    // Email wins over name, and a user with neither still gets a whole sentence: a name of "Ada"
    // and no email gives "Signed in as Ada."
    if (user) {
        const QString who = user->email ? *user->email : user->name ? *user->name : u"your account"_s;
        return u"Signed in as "_s + who + u'.';
    }
    return hasConfiguration ? u"Agents run on your Larkwell account. You can sign in later."_s
                            : u"Sign-in isn\u2019t available in this build."_s;
}

QString FirstRunWelcomePanel::signInTitle(bool busy)
{
    return busy ? u"Signing in\u2026"_s : u"Sign in"_s;
}

// Reads the account's whole state rather than what changed, so both signals can share it and it
// may run at any time, in any order.
void FirstRunWelcomePanel::refreshAccount()
{
    const LarkwellAccount *account = m_props.account;
    // Points into what the account holds, so it is used within this call and not kept.
    const AccountUser *user = account && account->user() ? &*account->user() : nullptr;
    const bool configured = account && account->hasConfiguration();
    const bool busy = account && account->busy();
    // A copy is edited and handed back, so the title and stacking chosen in the constructor
    // survive.
    SettingsRow::Props row = m_account->props();
    row.detail = accountDetail(user, configured);
    m_account->setProps(std::move(row));
    m_signIn->setVisible(user == nullptr);
    WorkspaceButton::Props button = m_signIn->props();
    button.text = signInTitle(busy);
    m_signIn->setProps(std::move(button));
    // While a sign-in runs the button stays visible but cannot start a second one.
    m_signIn->setEnabled(configured && !busy);
}

} // namespace quenby
