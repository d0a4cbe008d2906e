#pragma once

#include <QWidget>

namespace quenby {

class AgentWorkspace;
class AppState;
class KitSegmented;
class LarkwellAccount;
class SettingsRow;
class WorkspaceButton;
struct AccountUser;

// The welcome card's two choices: the window's appearance, applied at once, and the account,
// with a way to sign in that turns into who is signed in as soon as the account knows.
class FirstRunWelcomePanel final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        AppState *state = nullptr;
        AgentWorkspace *workspace = nullptr;
        LarkwellAccount *account = nullptr;
    };

    explicit FirstRunWelcomePanel(Props props, QWidget *parent = nullptr);

    // The Account row's sentence for the account as it is.
    [[nodiscard]] static QString accountDetail(const AccountUser *user, bool hasConfiguration);
    // "Sign in", or "Signing in…" while a sign-in runs.
    [[nodiscard]] static QString signInTitle(bool busy);

    [[nodiscard]] SettingsRow *accountRow() const { return m_account; }
    [[nodiscard]] KitSegmented *appearanceControl() const { return m_appearance; }
    [[nodiscard]] WorkspaceButton *signInButton() const { return m_signIn; }

    static constexpr int appearanceWidth = 220;

private:
    void refreshAccount();

    Props m_props;
    KitSegmented *m_appearance = nullptr;
    SettingsRow *m_account = nullptr;
    WorkspaceButton *m_signIn = nullptr;
};

} // namespace quenby
