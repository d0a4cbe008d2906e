#pragma once

#include <QString>

#include <optional>

namespace quenby {

// The one-line summary of a tool call on a board card, split into a verb, a subject and an
// aside (a count of changed lines or a result), with how the aside is coloured.
struct CardToolLine
{
    enum class AsideKind { count, result, failed };

    std::optional<QString> verb;
    QString subject;
    std::optional<QString> aside;
    std::optional<AsideKind> asideKind;

    // `status` is the tool call's status word; "failed" colours any aside as a failure.
    [[nodiscard]] static CardToolLine of(const QString &line, const QString &status);

    friend bool operator==(const CardToolLine &, const CardToolLine &) = default;
};

} // namespace quenby
