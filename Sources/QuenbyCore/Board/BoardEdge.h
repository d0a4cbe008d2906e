#pragma once

#include "Board/LinePermission.h"
#include "Support/JSONValue.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>

namespace quenby {

class WholeMatch;

// One directed line between two agents of a board (or two members of a team): what its
// source may do to its target.
struct BoardEdge
{
    QString from;
    QString to;
    QSet<LinePermission> may;
    // Permission words of a newer platform that this client does not know, in the order
    // read, each once. Lines are saved as a whole list, so a line dropped for a word it does
    // not understand would be deleted on the platform; it is kept and the words written back.
    QStringList unknownMay;

    // The ends of a board line: "agt-" and 12 lower-case hexadecimal digits.
    [[nodiscard]] static const WholeMatch &agentID();

    // Nothing unless the value is an object whose "from" and "to" are different strings that
    // both match `ids`, and whose "may" is a non-empty array of strings with no word twice.
    // Known words go to `may`, any other word to `unknownMay`.
    [[nodiscard]] static std::optional<BoardEdge> fromJSON(const JSONValue &json, const WholeMatch &ids);
    // {"from", "to", "may"}: the known permissions in `allCases` order, then the unknown words.
    [[nodiscard]] JSONValue json() const;

    friend bool operator==(const BoardEdge &, const BoardEdge &) = default;
};

[[nodiscard]] size_t qHash(const BoardEdge &edge, size_t seed = 0) noexcept;

} // namespace quenby
