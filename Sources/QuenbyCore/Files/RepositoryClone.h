#pragma once

#include "Support/JSONValue.h"

#include <QString>

#include <optional>

namespace quenby {

// One clone still to be done for one new agent: the repository it starts in, where the clone
// stands, the platform operation that runs it and the code of the last failed attempt.
struct RepositoryClone
{
    enum class Phase { waiting, cloning, failed };

    RepositoryClone() = default;
    RepositoryClone(QString repo, Phase phase, std::optional<QString> operation = std::nullopt,
        std::optional<QString> code = std::nullopt);

    // The stored text of a phase, and the phase of a stored text (nothing for any other).
    [[nodiscard]] static QString phaseText(Phase phase);
    [[nodiscard]] static std::optional<Phase> phaseFrom(const QString &text);

    // The stored record: "repo", "phase", and "operation" and "code" only when present.
    [[nodiscard]] JSONValue json() const;
    // Nothing unless "repo" and "phase" are texts and the phase is one of the three; an
    // optional key that is missing or null is absent, one of another kind fails the record.
    // Keys it does not know are ignored.
    [[nodiscard]] static std::optional<RepositoryClone> fromJSON(const JSONValue &value);

    bool operator==(const RepositoryClone &) const = default;

    QString repo;
    Phase phase = Phase::waiting;
    std::optional<QString> operation;
    std::optional<QString> code;
};

} // namespace quenby
