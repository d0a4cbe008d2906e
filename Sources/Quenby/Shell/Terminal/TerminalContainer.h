#pragma once

#include "Design/AppAppearance.h"
#include "Design/Appearance.h"

#include <QWidget>

#include <memory>

namespace quenby {

class TerminalSession;

// The place a page gives a terminal: it takes the session's terminal view as its only child
// while it is on screen, keeps it at its own size, starts the session on the next turn of the
// loop after it is shown and gives the terminal the keyboard. Leaving the screen it lets the
// view go, and the program keeps running for the next container of the same session.
class TerminalContainer final : public QWidget
{
    Q_OBJECT

public:
    explicit TerminalContainer(std::shared_ptr<TerminalSession> session, QWidget *parent = nullptr);
    ~TerminalContainer() override;

    [[nodiscard]] const std::shared_ptr<TerminalSession> &session() const { return m_session; }

    // Applies the choice to the session; `system` follows the appearance in force, also when it
    // changes later.
    void applyAppearance(AppAppearance appearance);
    // The scheme of a choice when `inForce` is the application's appearance.
    [[nodiscard]] static bool isDark(AppAppearance appearance, Appearance inForce);

    // Whether the terminal view is this container's child now.
    [[nodiscard]] bool holdsTerminal() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void adopt();
    void deferredStart();
    void placeTerminal();

    std::shared_ptr<TerminalSession> m_session;
    AppAppearance m_appearance = AppAppearance::system;
};

} // namespace quenby
