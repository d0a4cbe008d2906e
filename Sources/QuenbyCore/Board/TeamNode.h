#pragma once

#include <QString>

#include <optional>

namespace quenby {

class JSONValue;

// One member of a saved team: the profile its agent is started from, the name that agent
// gets, and where its card sits on the team editor's canvas.
struct TeamNode
{
    // Meant to be unique within the team and of the form [a-z0-9-]{1,40}; reading keeps
    // repeats and other forms so the check can name them.
    QString key;
    QString profile;
    QString name;
    bool lead = false;
    // Left and top edge of the member's card, in canvas units.
    double x = 0;
    double y = 0;

    // Nothing unless the value is an object whose "key", "profile" and "name" are strings and
    // whose "x" and "y" are numbers. "lead" counts only as a bool; anything else reads false.
    [[nodiscard]] static std::optional<TeamNode> fromJSON(const JSONValue &json);
    // {"key", "profile", "name", "x", "y"}, and "lead": true for the lead only.
    [[nodiscard]] JSONValue json() const;

    friend bool operator==(const TeamNode &, const TeamNode &) = default;
};

} // namespace quenby
