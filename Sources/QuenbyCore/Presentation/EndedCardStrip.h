#pragma once

#include <QString>

#include <optional>

class QDateTime;
class QTimeZone;

namespace quenby {

struct PlatformAgent;

// The strip a zoomed-out board card shows for an ended agent: when it ended, when it last
// saved its work, how long its files are kept, and whether it can still be started.
struct EndedCardStrip
{
    // "Ended", "Ended today" or "Ended " and the day.
    QString lead;
    // "last saved " and a time of day or a day; none when the last save is unknown.
    std::optional<QString> saved;
    // The files-kept sentence.
    QString text;
    // The agent's files still exist, so it can be started again.
    bool canStart = true;

    // Days and times are written in `zone`, and "today" is the calendar day of `now` there.
    [[nodiscard]] static EndedCardStrip of(const PlatformAgent &agent, const std::optional<QDateTime> &lastSaved,
        const QDateTime &now, const QTimeZone &zone);

    // "Ended" without an end time, "Ended today" when it ended on the day of `now` in `zone`,
    // otherwise "Ended " and the day it ended.
    [[nodiscard]] static QString leadOf(const PlatformAgent &agent, const QDateTime &now, const QTimeZone &zone);

    // The files-kept sentence without the invitation to start the agent again.
    [[nodiscard]] QString kept() const;

    // The files are kept for 30 days of seconds after the agent ended; without an end time
    // nothing has started the count, so they are still there.
    [[nodiscard]] static bool filesKept(const PlatformAgent &agent, const QDateTime &now);

    friend bool operator==(const EndedCardStrip &, const EndedCardStrip &) = default;
};

} // namespace quenby
