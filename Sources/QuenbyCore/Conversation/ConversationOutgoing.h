/*
 * Models an outgoing message as a variant with one small struct per kind, so a value holds exactly
 * one kind with just its own data. The static functions build the wrapped value, and the defaulted
 * comparisons compare first by kind and then by content.
 */
#pragma once

#include <QString>

#include <variant>

namespace quenby {

// One message to the conversation service.
struct ConversationOutgoing
{
    // Greets the service with the newest event number already held.
    struct Hello
    {
        // Matches the starting value of ConversationModel::last, when no event has been applied.
        qint64 since = 0;
        friend bool operator==(const Hello &, const Hello &) = default;
    };
    struct Prompt
    {
        QString text;
        friend bool operator==(const Prompt &, const Prompt &) = default;
    };
    // Text handed into the running turn.
    struct Steer
    {
        QString text;
        friend bool operator==(const Steer &, const Steer &) = default;
    };
    struct Answer
    {
        QString approval;
        QString option;
        friend bool operator==(const Answer &, const Answer &) = default;
    };
    // Hands the agent to a surface ("chat").
    struct Hold
    {
        QString to;
        friend bool operator==(const Hold &, const Hold &) = default;
    };
    struct Cancel
    {
        // Has no data, so any two are equal.
        friend bool operator==(const Cancel &, const Cancel &) = default;
    };

    using Payload = std::variant<Hello, Prompt, Steer, Answer, Hold, Cancel>;

    // Hello comes first in the variant, so a default-made message is a Hello since 0.
    Payload payload;

    [[nodiscard]] static ConversationOutgoing hello(qint64 since) { return { Hello { since } }; }
    [[nodiscard]] static ConversationOutgoing prompt(QString text) { return { Prompt { std::move(text) } }; }
    [[nodiscard]] static ConversationOutgoing steer(QString text) { return { Steer { std::move(text) } }; }
    // Both arguments are strings, so swapping them would still compile.
    [[nodiscard]] static ConversationOutgoing answer(QString approval, QString option)
    {
        return { Answer { std::move(approval), std::move(option) } };
    }
    [[nodiscard]] static ConversationOutgoing hold(QString to) { return { Hold { std::move(to) } }; }
    [[nodiscard]] static ConversationOutgoing cancel() { return { Cancel {} }; }

    friend bool operator==(const ConversationOutgoing &, const ConversationOutgoing &) = default;
};

} // namespace quenby
