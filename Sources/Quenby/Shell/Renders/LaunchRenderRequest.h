#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace quenby {

// What every design render shares: a run started with "--render-launch-<lane>[-<state>]-dark"
// (or "-light") and a PNG path draws one view of the application, filled with fixed sample
// data, into that file and ends. The request is read from the arguments alone, before any
// application object exists, so the start can tell which lane a run belongs to without the
// window's module.
namespace LaunchRender {

// One parsed render request; all of it is fixed when it is made.
struct Request
{
    // The lane the caller asked for, never taken from the flag.
    QString lane;
    // The scene within the lane; empty when the flag names none.
    QString state;
    bool dark = false;
    // The PNG file, a relative path resolved against the working folder when parsed.
    QUrl output;

    // The lane, or the lane, "-" and the state: the render's name in every message.
    [[nodiscard]] QString name() const;

    bool operator==(const Request &) const = default;
};

// The prefix every render flag starts with.
inline constexpr QStringView flagPrefix = u"--render-launch-";

// The request `arguments` (the whole argument list, program first) make for `lane`; none when
// they are not a render of that lane: not exactly program, flag and PNG path, no "-dark" or
// "-light" at the end, or a flag naming another (or a longer) lane.
[[nodiscard]] std::optional<Request> request(const QStringList &arguments, const QString &lane);

} // namespace LaunchRender
} // namespace quenby
