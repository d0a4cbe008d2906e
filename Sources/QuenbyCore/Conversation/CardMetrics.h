#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace quenby {

struct ConversationModel;
struct ConversationRunningModel;

// How much an agent's current turn changed, how long its turn ran and how full its context
// is, for the card header and the agent page.
struct CardMetrics
{
    // How long the one-line text is, longest first, so a narrow view can fall back.
    enum class Words { all, contextShort, numbers };

    // Short name of the model the agent runs.
    std::optional<QString> model;
    qint64 files = 0;
    qint64 added = 0;
    qint64 removed = 0;
    // The timed turn: the running one (no end yet), else the last finished one.
    std::optional<QDateTime> startedAt;
    std::optional<QDateTime> endedAt;
    // Share of the context window in use, 0 to 100.
    std::optional<int> context;

    [[nodiscard]] static CardMetrics of(const ConversationModel &model);

    // "Sonnet 4.5" for "Claude Sonnet 4.5 (new)"; a plain name without its parenthesised
    // note otherwise; none for "default".
    [[nodiscard]] static std::optional<QString> name(const ConversationRunningModel &runningModel);

    // "3 files · +40 −7"; none below one file.
    [[nodiscard]] std::optional<QString> changes() const;
    // "2m 5s · 41% context", or "2m 5s · 41%" when short.
    [[nodiscard]] std::optional<QString> timing(const QDateTime &now, bool shortForm) const;
    // The changes and the long timing.
    [[nodiscard]] std::optional<QString> text(const QDateTime &now) const;
    // The card header line in the chosen length.
    [[nodiscard]] std::optional<QString> row(const QDateTime &now, Words words) const;

    friend bool operator==(const CardMetrics &, const CardMetrics &) = default;
};

} // namespace quenby
