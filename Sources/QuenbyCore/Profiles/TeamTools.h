#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace quenby {

struct PlatformDocument;

// The tools through which an agent reaches the agents it has a line to. A profile grants
// them under "capabilities" → "platformTools"; the grant is inherited along the parent
// chain, and a child takes an inherited tool back by listing "-" and its name.
namespace TeamTools {

// The switch in the profile editor and the line under it.
inline constexpr QStringView title = u"Work with other agents";
inline constexpr QStringView help =
    u"Lets it message the agents it has a line to on its board, and give them tasks. Without a line, it can’t reach anyone.";

// The seven tools, in the order the switch writes them.
[[nodiscard]] const QStringList &names();
// The key path of the list inside a profile document.
[[nodiscard]] const QStringList &path();

// The names granted by entry lists given farthest parent first and the profile itself
// last: a "-" entry removes its name from what the earlier entries granted, any other
// entry adds itself, so a later entry can take back a grant and a later one still can
// grant it again.
[[nodiscard]] QSet<QString> granted(const QList<QStringList> &lists);
// True when `granted` holds every one of the seven tools.
[[nodiscard]] bool grantsAll(const QSet<QString> &granted);

// A new profile document with the seven tools as its own list: new profiles start able to
// work with other agents.
[[nodiscard]] PlatformDocument newProfile(PlatformDocument document);

} // namespace TeamTools
} // namespace quenby
