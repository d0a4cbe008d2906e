#pragma once

#include "Presentation/PlatformWaiting.h"
#include "Shell/Chat/ConversationStyle.h"

#include <QWidget>

#include <memory>

class QBoxLayout;

namespace quenby {

class ChatStyledText;
class ConversationStore;
class KitButton;

// Stands in for an approval the platform recorded for an agent that sleeps while it waits,
// whose conversation cannot show it: "Needs your OK · " and the recorded title, a note that
// the agent must be woken to answer, and "Wake to answer", which asks the agent's store to
// take hold of the conversation in the chat (that wakes the agent). Tinted with a coral
// border, as a waiting approval is. One containing element, "chat-recorded-approval".
class RecordedApprovalCard final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        std::shared_ptr<ConversationStore> store;
        PlatformWaiting waiting;
        ConversationStyle style;

        friend bool operator==(const Props &, const Props &) = default;
    };

    explicit RecordedApprovalCard(Props props, QWidget *parent = nullptr);
    ~RecordedApprovalCard() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] int padding() const;
    [[nodiscard]] int partSpacing() const;
    [[nodiscard]] qreal radius() const;

    [[nodiscard]] ChatStyledText *headline() const { return m_headline; }
    [[nodiscard]] ChatStyledText *note() const { return m_note; }
    [[nodiscard]] KitButton *wakeButton() const { return m_wake; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void apply();
    void wake() const;

    Props m_props;
    QBoxLayout *m_column = nullptr;
    ChatStyledText *m_headline = nullptr;
    ChatStyledText *m_note = nullptr;
    KitButton *m_wake = nullptr;
};

} // namespace quenby
