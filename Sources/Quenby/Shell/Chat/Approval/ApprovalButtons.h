#pragma once

#include "Conversation/ConversationApproval.h"
#include "Shell/Chat/ConversationStyle.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <limits>
#include <memory>

class QAbstractButton;

namespace quenby {

class ConversationStore;

// The answers of an approval as buttons, each sending its option through the agent's store:
// the allowing option filled (the one of kind "allow_once", or the first when it allows), the
// other allowing ones outlined, every other one a quiet "Deny". On the page they are the
// shell's ink and outline buttons in one row; on a board card capsule card buttons that wrap
// onto new lines; elsewhere the kit's small buttons, wrapping. Pressing one changes nothing
// here: the card changes when the store's model does.
class ApprovalButtons final : public QWidget
{
    Q_OBJECT

public:
    enum class Kind { primary, secondary, decline };

    // One option as a button.
    struct Choice
    {
        ConversationApprovalOption option;
        // The option's place in the approval's list, from 0.
        int position = 0;
        Kind kind = Kind::decline;
        // The option's label; "Deny" for a declining option whatever its label.
        QString title;

        friend bool operator==(const Choice &, const Choice &) = default;
    };

    struct Props
    {
        std::shared_ptr<ConversationStore> store;
        ConversationApproval approval;
        ConversationStyle style;
        // How many options show, counted from the first.
        int limit = std::numeric_limits<int>::max();

        friend bool operator==(const Props &, const Props &) = default;
    };

    static constexpr int spacing = 8;
    static constexpr int lineSpacing = 6;

    explicit ApprovalButtons(Props props, QWidget *parent = nullptr);
    ~ApprovalButtons() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The first `limit` options, each classified.
    [[nodiscard]] static QList<Choice> choices(const ConversationApproval &approval, int limit);
    // The probe name of an agent's allow button: "allow:" + the agent id.
    [[nodiscard]] static QString probeName(const QString &agentID);

    // The buttons in option order.
    [[nodiscard]] const QList<QAbstractButton *> &buttons() const { return m_buttons; }
    // Whether the buttons wrap onto new lines (every form but the page's).
    [[nodiscard]] bool wraps() const;

private:
    void rebuild();
    [[nodiscard]] QAbstractButton *button(const Choice &choice);
    void answer(const QString &option) const;

    Props m_props;
    QList<QAbstractButton *> m_buttons;
};

} // namespace quenby
