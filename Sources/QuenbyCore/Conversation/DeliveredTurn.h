#pragma once

#include "Conversation/DeliveredSender.h"

#include <QString>

#include <cstddef>
#include <optional>

namespace quenby {

// A message, task or result that another agent of the team delivered into this conversation,
// read from the fixed header line the platform puts before it.
struct DeliveredTurn
{
    enum class Kind { message, task, result };

    Kind kind = Kind::message;
    DeliveredSender from;
    // The task id the line carried, whatever the kind.
    std::optional<QString> task;
    // For a task: its title from the header.
    std::optional<QString> title;
    // For a result: the state word from the header.
    std::optional<QString> state;
    QString body;

    // Always gives a turn: text that fits no header is a message with the whole text as body.
    [[nodiscard]] static DeliveredTurn of(
        const QString &text, const DeliveredSender &from, const std::optional<QString> &task);

    // "Message from ", "Task from " or "Result from " and the sender's name.
    [[nodiscard]] QString label() const;

    friend bool operator==(const DeliveredTurn &, const DeliveredTurn &) = default;
};

[[nodiscard]] inline size_t qHash(DeliveredTurn::Kind kind, size_t seed = 0) noexcept
{
    return seed ^ static_cast<size_t>(kind);
}

} // namespace quenby
