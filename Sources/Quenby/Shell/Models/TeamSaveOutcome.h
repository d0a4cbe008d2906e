#pragma once

#include <QString>

#include <QtGlobal>

#include <optional>
#include <utility>

namespace quenby {

// The answer to saving a saved team: the version the platform now keeps it at, or why it was
// not saved, as its snake_case code (the platform's own for a refusal, "team_conflict" when
// the platform's copy moved on; the failure's own code otherwise) and its sentence.
struct TeamSaveOutcome
{
    // None when the save did not go through. A sample model keeps no versions and answers 0.
    std::optional<qint64> version;
    // Empty when saved.
    QString code;
    // None when saved.
    std::optional<QString> failure;

    [[nodiscard]] static TeamSaveOutcome savedAt(qint64 version) { return { version, QString(), std::nullopt }; }
    [[nodiscard]] static TeamSaveOutcome refused(QString code, QString sentence)
    {
        return { std::nullopt, std::move(code), std::move(sentence) };
    }

    [[nodiscard]] bool saved() const { return version.has_value(); }

    friend bool operator==(const TeamSaveOutcome &, const TeamSaveOutcome &) = default;
};

} // namespace quenby
