#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace quenby {

class JSONValue;

// What a stop, end or remove of a team run did to one of its agents. A run action can go
// through for some agents and not for others; the platform answers one result per agent
// rather than failing the whole call.
struct TeamRunResult
{
    QString agent;
    bool ok = false;
    // The platform's failure code for this agent.
    std::optional<QString> code;

    // The past participles callers give `words` for what was tried.
    static constexpr QStringView stopped = u"stopped";
    static constexpr QStringView ended = u"ended";
    static constexpr QStringView removed = u"removed";
    static constexpr QStringView started = u"started";
    static constexpr QStringView takenOff = u"taken off the board";

    // The "results" array of a reply object, in order. An element is kept only when it is an
    // object with a string "agent" and a bool "ok"; "code" is kept when it is a string. A
    // missing or non-array "results", or a value that is not an object, gives an empty list.
    [[nodiscard]] static QList<TeamRunResult> list(const JSONValue &object);

    // None when no result failed (an empty list included); otherwise one sentence giving how
    // many of how many could not be `done` and naming each failed agent by `names` (agent id
    // to display name), by its id when the map has no usable name for it.
    [[nodiscard]] static std::optional<QString> words(
        const QList<TeamRunResult> &results, QStringView done, const QHash<QString, QString> &names);
    // The same with "stopped" when `stopping`, else "ended".
    [[nodiscard]] static std::optional<QString> words(
        const QList<TeamRunResult> &results, bool stopping, const QHash<QString, QString> &names);

    friend bool operator==(const TeamRunResult &, const TeamRunResult &) = default;
};

} // namespace quenby
