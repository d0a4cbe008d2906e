#pragma once

#include <QPointF>
#include <QWidget>

#include <QCoroTask>

#include <memory>
#include <optional>

class QAbstractButton;
class QLabel;
class QStackedWidget;

namespace quenby {

class AgentWorkspace;
class AppShell;
class AppState;
class Clock;
class KitButton;
class LarkwellAccount;
class SettingsView;
class SignedOutPods;
class TerminalPreferences;

// What the workspace window shows while nobody is signed in. The welcome page invites the
// person to sign in over the animated pods, which follow the pointer anywhere over the page;
// the settings page offers the application's settings without an account, under a header
// with a way back and the same sign-in button. Opening the shell's settings section shows the
// settings page. Each time the view comes into view it asks the account to bring back a
// stored sign-in; once a user is present the root view puts the signed-in shell in its place.
//
// The onboarding sheets need nothing from this view: the application attaches them to the
// window, over whatever the window shows.
class SignedOutView final : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        // None means LarkwellAccount::shared().
        LarkwellAccount *account = nullptr;
        // Times the pods; none takes the system's clock.
        std::shared_ptr<const Clock> clock;
        // Whether coming into view restores the account (off in renders).
        bool restoresWhenShown = true;
        // The terminal settings every terminal reads, for the settings page's Terminal tab.
        TerminalPreferences *terminal = nullptr;
    };

    // The header of the settings page, and the inset at either end of it.
    static constexpr int headerHeight = 48;
    static constexpr int headerInset = 16;
    // The widest the welcome page's note runs before it wraps.
    static constexpr int noteWidth = 320;

    SignedOutView(AppShell &shell, AppState &dictation, Services services, QWidget *parent = nullptr);
    // With the process's account and the system's clock.
    SignedOutView(AppShell &shell, AppState &dictation, QWidget *parent = nullptr);
    ~SignedOutView() override;

    // The settings page is shown (else the welcome page).
    [[nodiscard]] bool settingsShown() const { return m_settingsShown; }
    // The pointer over the welcome page, in the page's coordinates; none when elsewhere.
    [[nodiscard]] const std::optional<QPointF> &pointer() const { return m_pointer; }
    [[nodiscard]] SignedOutPods &pods() const { return *m_pods; }
    // The settings page's settings; none until the page was first shown.
    [[nodiscard]] SettingsView *settings() const { return m_settings; }

    // The back button's action: the welcome page, and the agents section when the shell was
    // on its settings section.
    void back();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    [[nodiscard]] QWidget *makeWelcome();
    [[nodiscard]] QWidget *makeSettingsPage();
    void setSettingsShown(bool shown);
    void setPointer(std::optional<QPointF> pointer);
    void sectionChanged();
    void applyAccount();
    QCoro::Task<void> restoreAccount();

    AppShell &m_shell;
    AppState &m_dictation;
    AgentWorkspace &m_workspace;
    LarkwellAccount &m_account;
    Services m_services;
    bool m_settingsShown = false;
    std::optional<QPointF> m_pointer;

    QStackedWidget *m_pages = nullptr;
    QWidget *m_welcome = nullptr;
    SignedOutPods *m_pods = nullptr;
    KitButton *m_signIn = nullptr;
    QWidget *m_noteArea = nullptr;
    QLabel *m_note = nullptr;
    QWidget *m_settingsPage = nullptr;
    KitButton *m_headerSignIn = nullptr;
    SettingsView *m_settings = nullptr;
};

} // namespace quenby
