#pragma once

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <functional>

class QLabel;
class QMenu;

namespace quenby {

class LarkwellAccount;
class ProfileMenuRow;

// The small account menu: signed out it explains why and offers sign-in; signed in it shows
// who is signed in, the upgrade offer, the billing page, settings, feedback and log-out.
// Under both it shows the account's current message. Everything shown comes from the
// account, which it follows through the account's signals; every row calls an account
// operation or one of the actions its owner passes in.
//
// A plain widget, so a QMenu hosts it through a QWidgetAction (`menu`) for the tray and
// for pop-ups alike.
class AccountProfileView final : public QWidget
{
    Q_OBJECT

public:
    // An empty `openSettings` leaves the Settings row disabled. An empty `openFeedback`
    // opens the Send Feedback window for a problem report.
    AccountProfileView(LarkwellAccount &account, std::function<void()> openSettings,
        std::function<void()> openFeedback = {}, QWidget *parent = nullptr);

    // A menu whose one item is a new view; the menu closes when a row is clicked.
    [[nodiscard]] static QMenu *menu(
        LarkwellAccount &account, std::function<void()> openSettings, QWidget *parent = nullptr);

    // Whether showing the view starts the account's restore and billing check (on by
    // default; renders turn it off to keep the state they set up).
    void setRefreshesWhenShown(bool refreshes) { m_refreshesWhenShown = refreshes; }

    [[nodiscard]] bool hasHeightForWidth() const override;
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;

Q_SIGNALS:
    // A row or the upgrade card was clicked; a hosting menu closes.
    void activated();
    // What the view shows changed; its size may have too.
    void contentChanged();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void applyAccount();
    void run(const std::function<void()> &action);
    QCoro::Task<void> refreshAccount();

    QPointer<LarkwellAccount> m_account;
    std::function<void()> m_openSettings;
    std::function<void()> m_openFeedback;
    bool m_refreshesWhenShown = true;

    QWidget *m_header = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_email = nullptr;
    QWidget *m_upgrade = nullptr;
    ProfileMenuRow *m_plan = nullptr;
    QWidget *m_prompt = nullptr;
    QLabel *m_promptText = nullptr;
    ProfileMenuRow *m_signIn = nullptr;
    ProfileMenuRow *m_cancelSignIn = nullptr;
    ProfileMenuRow *m_settings = nullptr;
    ProfileMenuRow *m_feedback = nullptr;
    QWidget *m_rule = nullptr;
    ProfileMenuRow *m_logOut = nullptr;
    QWidget *m_messageBox = nullptr;
    QLabel *m_message = nullptr;
};

} // namespace quenby
