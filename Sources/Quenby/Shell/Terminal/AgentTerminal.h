#pragma once

#include "Design/AppAppearance.h"

#include <QWidget>

#include <memory>

class QLabel;

namespace quenby {

class TerminalContainer;
class TerminalSession;

// A session's terminal as pages place it: one container for the session, filling the view,
// in the appearance chosen. When the terminal could not start, the sentence that says why
// lies over the empty terminal at its top-left corner.
class AgentTerminal final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        // Taken when the view is made; a later value's session is not taken over.
        std::shared_ptr<TerminalSession> session;
        AppAppearance appearance = AppAppearance::system;
        // False where the owner shows the launch failure itself, with its own way forward.
        bool showsProblem = true;
    };

    explicit AgentTerminal(Props props, QWidget *parent = nullptr);
    ~AgentTerminal() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] TerminalContainer *container() const { return m_container; }
    // The launch failure on show, when there is one.
    [[nodiscard]] QLabel *problem() const { return m_problem; }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showProblem();

    Props m_props;
    TerminalContainer *m_container = nullptr;
    QLabel *m_problem = nullptr;
};

} // namespace quenby
