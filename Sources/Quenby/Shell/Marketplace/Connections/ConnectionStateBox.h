#pragma once

#include "Library/Marketplace.h"
#include "Library/PlatformMcp.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <stop_token>

class QMenu;

namespace quenby {

class KitBanner;
class KitDialog;
class PlatformModel;
class TokenSignIn;

// Where one saved connection stands with its sign-in or its keys, and the one action that
// moves it on: sign in through the browser, stop waiting, reconnect, sign out (after asking),
// paste a missing key, or type a token when the platform offers no browser sign-in. The
// state is read from the platform model on every change; the box keeps only the last answer
// of a sign-in or sign-out (shown as a banner), the sign-in it started, and whether the
// sign-out question is open.
//
// Only one sign-in runs for the box: starting again stops the one before, and hiding the box
// stops it. A stopped sign-in still hands its answer (none) to the banner. A confirmed
// sign-out runs to its end, whether or not the box is still there.
class ConnectionStateBox final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        PlatformMcp server;
        QPointer<PlatformModel> platform;
        // Offered as "Paste a key" while a key is missing; none offers nothing.
        std::function<void()> keyAction;
    };

    static constexpr int spacing = 10;

    explicit ConnectionStateBox(Props props, QWidget *parent = nullptr);
    ~ConnectionStateBox() override;

    [[nodiscard]] const Props &props() const { return m_props; }

    // The connection as the model now lists it (its sign-in named, a key header added), else
    // as given.
    [[nodiscard]] PlatformMcp server() const;
    [[nodiscard]] Marketplace::ConnectionState state() const;
    [[nodiscard]] const std::optional<QString> &failure() const { return m_failure; }
    // The sign-in under way that the box started; none when there is none.
    [[nodiscard]] std::optional<std::stop_token> asking() const;
    [[nodiscard]] bool confirmingSignOut() const { return m_confirm != nullptr; }

    // Whether the optional key may be typed under a no-sign-in state.
    [[nodiscard]] bool offersOptionalKey() const;

    [[nodiscard]] KitBanner *banner() const { return m_banner; }
    // The token form, while the platform refuses the browser sign-in; else null.
    [[nodiscard]] TokenSignIn *tokenEntry() const { return m_tokenEntry; }
    // The states area as drawn now.
    [[nodiscard]] QWidget *states() const { return m_states; }
    // Opens the signed-in state's "Switch" menu, as its button does; null in other states.
    QMenu *openSwitchMenu();
    [[nodiscard]] KitDialog *signOutDialog() const;

    // For renders and checks: the banner's sentence, and the sign-out question open.
    void forceFailure(std::optional<QString> failure);
    void forceConfirmingSignOut(bool open);

protected:
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Drawn
    {
        Marketplace::ConnectionState state;
        bool optionalKey = false;
        bool operator==(const Drawn &) const = default;
    };

    void draw();
    void drawBanner();
    void buildStates(const Drawn &drawn);
    void start();
    void cancelWaiting();
    void stopAsking();
    void askSignOut();
    void closeSignOut();
    void signOut();
    void placeSignOut();

    Props m_props;
    std::optional<QString> m_failure;
    std::optional<std::stop_source> m_asking;
    QPointer<QWidget> m_confirm;
    KitDialog *m_dialog = nullptr;

    KitBanner *m_banner = nullptr;
    TokenSignIn *m_tokenEntry = nullptr;
    QWidget *m_states = nullptr;
    std::optional<Drawn> m_drawn;
    bool m_ending = false;
    bool m_holdDraws = false;
    bool m_drawLater = false;
    // The open Switch menu.
    QPointer<QWidget> m_menu;
};

} // namespace quenby
