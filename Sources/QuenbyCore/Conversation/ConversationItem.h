#pragma once

#include "Conversation/ConversationApproval.h"
#include "Conversation/ConversationPlanEntry.h"
#include "Conversation/ConversationTool.h"
#include "Conversation/DeliveredTurn.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace quenby {

// One item the conversation shows. Its id is the number of the event that created it.
struct ConversationItem
{
    // A prompt of the person, or the body of a delivered team turn.
    struct User
    {
        QString text;
        friend bool operator==(const User &, const User &) = default;
    };
    struct Message
    {
        QString text;
        friend bool operator==(const Message &, const Message &) = default;
    };
    struct Thought
    {
        QString text;
        friend bool operator==(const Thought &, const Thought &) = default;
    };
    // One or more tool calls in a row.
    struct Tools
    {
        QList<ConversationTool> tools;
        // The number of the event that added each tool, index for index. Later tool events
        // join an older item, so the item's id alone cannot tell which tools a rollback must
        // drop. Bookkeeping only: not part of equality. A missing entry counts as the item's id.
        QList<qint64> addedBy;

        friend bool operator==(const Tools &a, const Tools &b) { return a.tools == b.tools; }
    };
    struct Plan
    {
        QList<ConversationPlanEntry> entries;
        friend bool operator==(const Plan &, const Plan &) = default;
    };
    struct Approval
    {
        ConversationApproval approval;
        // The id of the option chosen; none while unanswered.
        std::optional<QString> answered;
        friend bool operator==(const Approval &, const Approval &) = default;
    };
    struct Notice
    {
        QString text;
        friend bool operator==(const Notice &, const Notice &) = default;
    };
    // The agent's runtime is not signed in.
    struct NotConnected
    {
        std::optional<QString> runtime;
        friend bool operator==(const NotConnected &, const NotConnected &) = default;
    };
    // An event of a kind this copy does not know; the text is the kind's name.
    struct Unknown
    {
        QString kind;
        friend bool operator==(const Unknown &, const Unknown &) = default;
    };
    // Where the conversation was cleared.
    struct Cleared
    {
        friend bool operator==(const Cleared &, const Cleared &) = default;
    };

    using Kind = std::variant<User, Message, Thought, Tools, Plan, Approval, Notice, NotConnected, Unknown, Cleared>;

    qint64 id = 0;
    Kind kind;
    // Present only on items made from a delivered team turn.
    std::optional<DeliveredTurn> delivered;

    friend bool operator==(const ConversationItem &, const ConversationItem &) = default;
};

} // namespace quenby
