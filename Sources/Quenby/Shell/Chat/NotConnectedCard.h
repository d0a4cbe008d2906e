#pragma once

#include "Credentials/ConnectRuntime.h"
#include "Shell/Chat/ConnectActions.h"
#include "Shell/Chat/ConversationStyle.h"

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

namespace quenby {

class KitButton;

// The thread's card for an agent whose runtime is not signed in: what is missing, that
// connecting it lets the agent continue and, where the surface hosts the connect flow, a
// button to connect that runtime and one to try again. One accessible element,
// "chat-not-connected", holding its words and buttons.
class NotConnectedCard final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        // The runtime to name and connect; none names no runtime and offers only the retry.
        std::optional<ConnectRuntime> runtime;
        ConversationStyle style;
        // The hosted connect flow; without it the card offers no button.
        std::optional<ConnectActions> actions;
    };

    explicit NotConnectedCard(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The runtime an item names when it is one this app connects, else the runtime of the
    // agent in view that the connect flow knows, else none.
    [[nodiscard]] static std::optional<ConnectRuntime> runtime(
        const std::optional<QString> &named, const std::optional<ConnectActions> &actions);
    // "Codex isn’t connected", or "The agent’s runtime isn’t connected" without a runtime.
    [[nodiscard]] static QString title(const std::optional<ConnectRuntime> &runtime);

    [[nodiscard]] QLabel *heading() const { return m_title; }
    [[nodiscard]] KitButton *connectButton() const { return m_connect; }
    [[nodiscard]] KitButton *tryAgainButton() const { return m_tryAgain; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
    QLabel *m_title = nullptr;
    QLabel *m_detail = nullptr;
    QWidget *m_buttons = nullptr;
    KitButton *m_connect = nullptr;
    KitButton *m_tryAgain = nullptr;
    QWidget *m_icon = nullptr;
};

} // namespace quenby
