#pragma once

#include "Board/BoardEdge.h"
#include "Board/TeamNode.h"
#include "Support/JSONValue.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quenby {

class WholeMatch;

// A team the account keeps on the platform: profiles as members, at most one of them the
// lead, an optional brief, the lines between members (by member key) and a note of the board
// it was saved from. Only the known keys are read; a team read and written again loses every
// other key and every member or line that did not read. The document's version is not part
// of the value: the service calls carry it beside the team.
struct PlatformTeam
{
    struct SavedFrom
    {
        QString board;
        std::optional<QDateTime> at;

        friend bool operator==(const SavedFrom &, const SavedFrom &) = default;
    };

    static constexpr int nodesMax = 24;
    static constexpr int edgesMax = 100;
    // Of UTF-8.
    static constexpr int briefBytes = 4096;

    QString id;
    QString name;
    std::optional<QString> brief;
    std::optional<SavedFrom> savedFrom;
    // In stored order.
    QList<TeamNode> nodes;
    // From one member key to another.
    QList<BoardEdge> edges;

    PlatformTeam() = default;
    // Leaves `savedFrom` empty.
    PlatformTeam(QString id, QString name, std::optional<QString> brief, QList<TeamNode> nodes, QList<BoardEdge> edges);

    // The form of a member key, which is also the form of a team line's ends.
    [[nodiscard]] static const WholeMatch &memberKey();

    // Nothing when the document has no "name" string; every other defect is repaired by
    // leaving the element out or taking the default. The document's "id" string wins over
    // `fallbackID`.
    [[nodiscard]] static std::optional<PlatformTeam> fromJSON(const QString &fallbackID, const JSONValue::Object &json);
    [[nodiscard]] JSONValue json() const;

    // The first member marked as the lead.
    [[nodiscard]] std::optional<TeamNode> lead() const;
    // The first member with exactly this key (letter case counts).
    [[nodiscard]] std::optional<TeamNode> node(const QString &key) const;

    // What is wrong with the team's own written form.
    [[nodiscard]] QStringList problems() const;
    // What is wrong with a raw document, as short English phrases in a fixed order.
    [[nodiscard]] static QStringList problems(const JSONValue::Object &json);

    // Equal ids and equal written forms: an empty brief equals none, and the saved-from
    // date compares by the text it is written as.
    friend bool operator==(const PlatformTeam &a, const PlatformTeam &b);

private:
    // The saved-from "at" text exactly as read, written back unchanged even when it is no
    // date, so a save never rewrites what another client stored.
    std::optional<QString> m_savedAtText;
};

} // namespace quenby
