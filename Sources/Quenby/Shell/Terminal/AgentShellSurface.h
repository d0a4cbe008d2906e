#pragma once

#include "Design/AppAppearance.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;

namespace quenby {

class AgentTerminal;
class KitButton;
class TerminalSession;

// A shell tab's live terminal. Once its attach command has ended, or could not start, the
// terminal stays as it was and a note at its top-left corner says why (when it is known) and
// offers "Open it again", which attaches anew in a fresh terminal.
class AgentShellSurface final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        // Taken when the view is made; a later value's session is not taken over.
        std::shared_ptr<TerminalSession> session;
        AppAppearance appearance = AppAppearance::system;
        std::function<void()> reconnect;
    };

    static const QString openAgainTitle; // "Open it again"

    explicit AgentShellSurface(Props props, QWidget *parent = nullptr);
    ~AgentShellSurface() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // Whether the attach command has ended or could not start.
    [[nodiscard]] bool lost() const;

    [[nodiscard]] AgentTerminal *terminal() const { return m_terminal; }
    [[nodiscard]] QWidget *overlay() const { return m_overlay; }
    [[nodiscard]] QLabel *problem() const { return m_problem; }
    [[nodiscard]] KitButton *openAgain() const { return m_openAgain; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showLost();
    void place();

    Props m_props;
    AgentTerminal *m_terminal = nullptr;
    QWidget *m_overlay = nullptr;
    QLabel *m_problem = nullptr;
    KitButton *m_openAgain = nullptr;
};

} // namespace quenby
