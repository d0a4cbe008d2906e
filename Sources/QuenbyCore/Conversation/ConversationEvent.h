/*
 * Defines a conversation event as a number plus a variant that holds one payload struct.
 * ConversationClient raises its newest-seen number from number() without looking at the payload,
 * and sends that number in its next greeting. The payloads are plain values, and two events are
 * equal only when number, case and contents all match.
 */
#pragma once

#include "Conversation/ConversationApproval.h"
#include "Conversation/ConversationPlanEntry.h"
#include "Conversation/DeliveredTurn.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace quenby {

// One numbered event of the conversation. A kind this copy does not know is kept as
// `Unknown` with the kind exactly as received.
struct ConversationEvent
{
    struct User
    {
        QString text;
        friend bool operator==(const User &, const User &) = default;
    };
    // Kept apart from User here, although ConversationItem shows both as a User item and marks
    // this one through its delivered member.
    struct Delivered
    {
        DeliveredTurn turn;
        friend bool operator==(const Delivered &, const Delivered &) = default;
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
    struct Tool
    {
        QString id;
        QString tool;
        QString title;
        QString status;
        QString summary;
        std::optional<QString> detail;
        friend bool operator==(const Tool &, const Tool &) = default;
    };
    // Apart from the id each field is optional, so an update can carry a new status alone; Tool
    // has plain strings there and cannot tell a missing value from an empty one.
    struct ToolUpdate
    {
        QString id;
        std::optional<QString> status;
        std::optional<QString> title;
        std::optional<QString> summary;
        std::optional<QString> detail;
        friend bool operator==(const ToolUpdate &, const ToolUpdate &) = default;
    };
    struct Plan
    {
        QList<ConversationPlanEntry> entries;
        friend bool operator==(const Plan &, const Plan &) = default;
    };
    struct Approval
    {
        ConversationApproval approval;
        friend bool operator==(const Approval &, const Approval &) = default;
    };
    struct Answered
    {
        QString id;
        QString option;
        friend bool operator==(const Answered &, const Answered &) = default;
    };
    struct Turn
    {
        // Nothing ties reason or at to this flag: either can be present or absent whichever way it
        // is set.
        bool started = false;
        std::optional<QString> reason;
        // Compared by instant.
        std::optional<QDateTime> at;
        friend bool operator==(const Turn &, const Turn &) = default;
    };
    struct Cleared
    {
        bool fresh = false;
        friend bool operator==(const Cleared &, const Cleared &) = default;
    };
    struct Held
    {
        QString by;
        friend bool operator==(const Held &, const Held &) = default;
    };
    struct Notice
    {
        QString code;
        QString text;
        friend bool operator==(const Notice &, const Notice &) = default;
    };
    struct NotSignedIn
    {
        std::optional<QString> runtime;
        QString text;
        friend bool operator==(const NotSignedIn &, const NotSignedIn &) = default;
    };
    // The number of such an event still counts: after event 41, an unknown event 42 makes the
    // client's next greeting carry 42.
    struct Unknown
    {
        QString kind;
        friend bool operator==(const Unknown &, const Unknown &) = default;
    };

    using Payload = std::variant<User, Delivered, Message, Thought, Tool, ToolUpdate, Plan, Approval, Answered, Turn,
        Cleared, Held, Notice, NotSignedIn, Unknown>;

    qint64 n = 0;
    // Default-built, this holds the first alternative, a User with empty text, so a payload that
    // was never set looks the same as an empty prompt.
    Payload payload;

    [[nodiscard]] qint64 number() const { return n; }

    friend bool operator==(const ConversationEvent &, const ConversationEvent &) = default;
};

} // namespace quenby
