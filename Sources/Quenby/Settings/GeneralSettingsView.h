#pragma once

#include "Design/AppAppearance.h"
#include "Shell/Kit/KitBinding.h"

#include <QUrl>
#include <QWidget>

#include <memory>

namespace quenby {

class AppState;
class KitButton;
class KitSegmented;
class LarkwellAccount;
class Preferences;
class SettingsDivider;
class SettingsNote;
class SettingsRow;
class SettingsToggle;
class UrlOpener;

// The General page of the settings: the Larkwell account (sign in and out, the upgrade for
// the free plan, the billing pages), the appearance, Open at login, and the About rows with
// the version, the website and the tour replay. It keeps nothing of its own: every row shows
// what its model holds now and every action asks that model.
class GeneralSettingsView final : public QWidget
{
    Q_OBJECT

public:
    // `appearance` is the window's appearance choice, or the stored preference where there
    // is no window; `opener` opens the website (none: the desktop's).
    GeneralSettingsView(AppState &state, Preferences &preferences, KitBinding<AppAppearance> appearance,
        LarkwellAccount &account, std::shared_ptr<UrlOpener> opener = nullptr, QWidget *parent = nullptr);
    ~GeneralSettingsView() override;

    [[nodiscard]] bool compact() const { return m_compact; }
    void setCompact(bool compact);

    // The product's website.
    [[nodiscard]] static QUrl website();

    // Shows the appearance choice anew; for owners whose choice changed elsewhere.
    void refreshAppearance();

private:
    void build();
    void refreshAccount();
    void refreshLaunchAtLogin();

    AppState &m_state;
    Preferences &m_preferences;
    KitBinding<AppAppearance> m_appearance;
    LarkwellAccount &m_account;
    std::shared_ptr<UrlOpener> m_opener;
    bool m_compact = false;

    SettingsRow *m_userRow = nullptr;
    KitButton *m_signOut = nullptr;
    SettingsDivider *m_upgradeDivider = nullptr;
    SettingsRow *m_upgradeRow = nullptr;
    SettingsDivider *m_billingDivider = nullptr;
    SettingsRow *m_billingRow = nullptr;
    SettingsRow *m_signInRow = nullptr;
    KitButton *m_signIn = nullptr;
    QWidget *m_messageArea = nullptr;
    SettingsNote *m_message = nullptr;
    KitSegmented *m_theme = nullptr;
    SettingsToggle *m_openAtLogin = nullptr;
};

} // namespace quenby
