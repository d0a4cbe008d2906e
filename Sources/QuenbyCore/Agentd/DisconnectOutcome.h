#pragma once

#include <QString>

#include <optional>

namespace quenby {

// What one disconnect run ended with.
struct DisconnectOutcome
{
    enum class Case {
        // This computer is disconnected; `code` names the first clean-up step that failed,
        // when one did.
        done,
        // The run stopped before the daemon forgot its pairing; `code` names the reason.
        stopped,
    };

    Case kind = Case::done;
    std::optional<QString> code;

    [[nodiscard]] static DisconnectOutcome done(std::optional<QString> failure = std::nullopt)
    {
        return { Case::done, std::move(failure) };
    }
    [[nodiscard]] static DisconnectOutcome stopped(QString code) { return { Case::stopped, std::move(code) }; }

    // "done", "done(code)" or "stopped(code)", for logs and test messages.
    [[nodiscard]] QString description() const;

    friend bool operator==(const DisconnectOutcome &, const DisconnectOutcome &) = default;
};

} // namespace quenby
