#pragma once

#include "Placement/PlatformMove.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace quenby {

struct PlatformDevice;

// The step list of the move sheet and the agent inspector: the platform's steps shown as a
// few lines a person follows, with the sheet's heading, the time so far and how far along
// the move is. Pure functions of the move, the account's computers, this computer's device
// id and the current time.
namespace MoveSteps {

struct Line
{
    enum class State { done, now, later, failed };

    QString title;
    std::optional<QString> detail;
    std::optional<QString> time;
    State state = State::later;

    friend bool operator==(const Line &, const Line &) = default;
};

// What each line stands for.
enum class Kind { ready, paused, saved, handed, starting, merged, back };

// The line being worked on, with its 1-based place among `of` lines.
struct Current
{
    QString title;
    int step = 0;
    int of = 0;

    friend bool operator==(const Current &, const Current &) = default;
};

// The heading of the step list.
inline constexpr QStringView sheetLabel = u"Steps";

// One line per group of steps: seven for a move into a folder, six for any other. Titles and
// details come with typographic apostrophes, so callers show them as they are.
[[nodiscard]] QList<Line> design(const PlatformMove &move, const QList<PlatformDevice> &devices,
    const std::optional<QString> &thisDevice, const QDateTime &now);
// The first `now` line of `design`; none when no line is being worked on.
[[nodiscard]] std::optional<Current> running(const PlatformMove &move, const QList<PlatformDevice> &devices,
    const std::optional<QString> &thisDevice, const QDateTime &now);
// How far along the lines are: the index of the first `now` line over their count.
[[nodiscard]] std::optional<double> progress(const QList<Line> &lines);
// "Moving to the cloud", "Moving back into <folder>", "Moving to <computer>".
[[nodiscard]] QString title(const PlatformMove &move, const QList<PlatformDevice> &devices);
// The time from the move's start to its end (or to now while it runs); none without a start.
[[nodiscard]] std::optional<QString> total(const PlatformMove &move, const QDateTime &now);
// Seconds as "12 s", "2.5 s" or "3 min"; a running count is never rounded up.
[[nodiscard]] QString duration(double seconds, bool running);

} // namespace MoveSteps
} // namespace quenby
