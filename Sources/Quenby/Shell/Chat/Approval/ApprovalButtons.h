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
// other allowing ones outlined, the refusing ones a quiet "Deny" and those of a kind this
// application does not know a quiet "Other answer" (such a kind may allow, so it is never
// called "Deny"). Every button says what its option's kind does in this application's own
// words, never the agent's label. Where the request cannot be read whole (a board card's one
// line of a longer title or detail) only the refusals are offered: a filled "Review in chat"
// opens the agent's page instead. On the page they are the
// shell's ink and outline buttons in one row; on a board card capsule card buttons that wrap
// onto new lines; elsewhere the kit's small buttons, wrapping. Pressing one changes nothing
// here: the card changes when the store's model does.
class ApprovalButtons final : public QWidget
{
    Q_OBJECT

public:
    enum class Kind { primary, secondary, decline, other, review };

    // One option as a button.
    struct Choice
    {
        ConversationApprovalOption option;
        // The option's place in the approval's list, from 0.
        int position = 0;
        Kind kind = Kind::decline;
        // What the option's kind does in this application's words; "Review in chat" for the
        // button that stands in for the allowing options (its option is empty, its position -1).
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
        // The person cannot see all the request here: allowing options give way to one button
        // that asks for the agent's page (openPage).
        bool review = false;

        friend bool operator==(const Props &, const Props &) = default;
    };

    static constexpr int spacing = 8;
    static constexpr int lineSpacing = 6;

    explicit ApprovalButtons(Props props, QWidget *parent = nullptr);
    ~ApprovalButtons() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The first `limit` options, each classified; with `review` all but the refusing ones are
    // left out and a review choice leads.
    [[nodiscard]] static QList<Choice> choices(const ConversationApproval &approval, int limit, bool review = false);
    // An option's kind in this application's words: "Allow once", "Always allow", "Allow" for
    // another allowing kind, "Deny" for a refusing one ("reject…", "deny…"), "Other answer" for
    // any other kind.
    [[nodiscard]] static QString kindTitle(const ConversationApprovalOption &option);
    // The probe name of an agent's allow button: "allow:" + the agent id.
    [[nodiscard]] static QString probeName(const QString &agentID);

    // The buttons in option order.
    [[nodiscard]] const QList<QAbstractButton *> &buttons() const { return m_buttons; }
    // Whether the buttons wrap onto new lines (every form but the page's).
    [[nodiscard]] bool wraps() const;

Q_SIGNALS:
    // The review button was pressed: the agent's page should open.
    void openPage();

private:
    void rebuild();
    [[nodiscard]] QAbstractButton *button(const Choice &choice);
    void answer(const QString &option) const;

    Props m_props;
    QList<QAbstractButton *> m_buttons;
};

} // namespace quenby
