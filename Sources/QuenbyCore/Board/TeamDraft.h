#pragma once

#include <QSet>
#include <QString>

namespace quenby {

// The team editor's working copy of a team. For now it holds the naming rule that member
// names, rows of a team added to a board, the default name of a board saved as a team and
// copied teams share.
struct TeamDraft
{
    // `name` itself when it is not taken, else the first free of "name 2", "name 3", ...
    // Names are compared exactly, letter case included, and never trimmed.
    [[nodiscard]] static QString numbered(const QString &name, const QSet<QString> &taken);
};

} // namespace quenby
