#pragma once

#include "Board/CanvasPoint.h"
#include "Board/CanvasRect.h"
#include "Board/CanvasSize.h"
#include "Board/PlatformTeam.h"

#include <QSet>
#include <QString>

#include <optional>
#include <variant>

namespace quenby {

// A team being edited in the team editor. Every edit is a pure change of `team`; the editor
// applies it, redraws and saves the changed team after a pause. Only `add` can be refused;
// every other edit that cannot be made leaves the draft exactly as it was and says nothing,
// leaving the limits the draft does not enforce (unique names after a rename, key form) to
// the platform's check on save.
struct TeamDraft
{
    // Why an edit was not made, as a sentence for the person.
    struct Refusal
    {
        QString words;

        friend bool operator==(const Refusal &, const Refusal &) = default;
    };

    // The new member's key, or why no member was added.
    using Added = std::variant<QString, Refusal>;

    PlatformTeam team;

    TeamDraft() = default;
    explicit TeamDraft(PlatformTeam team);

    // `name` itself when it is not taken, else the first free of "name 2", "name 3", ...
    // Names are compared exactly, letter case included, and never trimmed.
    [[nodiscard]] static QString numbered(const QString &name, const QSet<QString> &taken);
    // A member key made from a name: lower case, ASCII letters and digits joined by single
    // hyphens, at most 36 characters, "agent" when nothing is left, then numbered "-2", "-3"...
    // past the taken keys.
    [[nodiscard]] static QString key(const QString &name, const QSet<QString> &taken);

    // Appends a member (not the lead) whose card's top-left corner is `at`; the name is
    // numbered past the members' names, used as given otherwise.
    [[nodiscard]] Added add(const QString &profile, const QString &name, CanvasPoint at);
    // Both lines of a new pair, or the one missing direction, as the board's line rules draw
    // them, as long as the team keeps at most `PlatformTeam::edgesMax` lines.
    void connect(const QString &from, const QString &to);
    // Exactly the member with the key leads; an unknown key leaves no lead.
    void setLead(const QString &key);
    // The first member with the key takes the new name trimmed of blanks (not of line
    // breaks) and cut to 80 characters; a blank name changes nothing.
    void rename(const QString &key, const QString &name);
    // The first member with the key takes the point. A point that is not finite would be
    // written as no number and the member lost on the next read, so it changes nothing.
    void move(const QString &key, CanvasPoint to);
    // Every member with the key and every line to or from it.
    void remove(const QString &key);

    // The top-left corner of the first free card place in the area, row by row, one place
    // per `gap` around every member's card; with no area, a band `columns` cards wide at the
    // canvas origin.
    [[nodiscard]] CanvasPoint freeSpot(
        const std::optional<CanvasRect> &area, CanvasSize card, double gap, int columns) const;

    friend bool operator==(const TeamDraft &, const TeamDraft &) = default;
};

} // namespace quenby
