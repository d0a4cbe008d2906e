#pragma once

#include "Placement/PlatformConflict.h"
#include "Placement/PlatformConflictSides.h"
#include "Placement/PlatformMerge.h"
#include "Placement/PlatformResolution.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace quenby {

struct PlatformAgent;

// The English texts of the merge page and of an agent page's merge line. Pure: the same
// arguments always give the same text, from any thread.
//
// The wording follows the merge's kind. In a fork merge (and one of a kind this copy does not
// know) the receiving side is "this agent" and the other side "the fork"; in a move merge the
// receiving side is the person's own folder ("yours") and the other side the agent. Fixed
// sentences keep their straight apostrophes; texts built around a name use the typographic
// one (’).
namespace PlatformMergeWords {

// The titles of the two panes of a conflict and the buttons that keep or take a side.
struct Panes
{
    QString ours;
    QString theirs;
    QString keep;
    QString take;

    friend bool operator==(const Panes &, const Panes &) = default;
};

// The largest text, in bytes of UTF-8, the merge page offers to edit by hand.
inline constexpr qint64 editLimit = 524288;

// "3 files merged. 1 conflict to resolve."
[[nodiscard]] QString summary(const PlatformMerge &merge);
// The short name of a kind of conflict ("Text", "Deleted or moved"...).
[[nodiscard]] QString kind(const PlatformConflict::Kind &kind);
// What a kind of conflict means and which version was kept; the first form words a fork merge.
[[nodiscard]] QString explanation(const PlatformConflict::Kind &kind);
[[nodiscard]] QString explanation(const PlatformConflict::Kind &kind, const PlatformMerge::Kind &in);
// How a settled conflict was settled; the first form words a fork merge.
[[nodiscard]] QString resolved(PlatformResolution resolution);
[[nodiscard]] QString resolved(PlatformResolution resolution, const PlatformMerge::Kind &in, const QString &agent);
[[nodiscard]] Panes panes(const PlatformMerge::Kind &in, const QString &agent, const QString &fork);
// The title of the choice that takes the file as it now is.
[[nodiscard]] QString asIs(const PlatformConflict::Kind &kind, const PlatformMerge::Kind &in);
// The choices a conflict offers, in the order they are shown.
[[nodiscard]] QList<PlatformResolution> choices(const PlatformConflictSides &sides);
// What to send as `seen` when resolving: the current side's object id, else "none".
[[nodiscard]] QString seen(const PlatformConflictSides &sides);
// Whether a text is over editLimit bytes of UTF-8.
[[nodiscard]] bool tooLargeToEdit(const QString &text);
// Why an edited text over editLimit is not sent, and what to do instead.
[[nodiscard]] QString editTooLarge();
// "0 bytes", "1 byte", "1.5 KB", "2.0 MB".
[[nodiscard]] QString size(qint64 bytes);
// The line a pane shows for a side: its size, or why there is nothing to show.
[[nodiscard]] QString side(const std::optional<PlatformConflictSides::Side> &side);
// The name of the agent with that id among `agents`; "the fork" when there is none.
[[nodiscard]] QString forkName(const std::optional<QString> &id, const QList<PlatformAgent> &agents);
// "folder ← agent", with " (from place)" when the place the agent came from is named.
[[nodiscard]] QString moveTitle(const QString &folder, const QString &agent, const std::optional<QString> &from);
// The line of a branch conflict, from its path ("tools/cli/.git:refs/heads/main" gives
// "main in tools/cli"); none for a path that does not name a reference that way.
[[nodiscard]] std::optional<QString> branch(const QString &path);
// "main", "tag v2", or the reference whole, followed by " in " and the repository when it
// is not the workspace's own.
[[nodiscard]] QString branchName(const QString &repository, const QString &ref);
// What the merge did to one branch, naming the agent whose work came in.
[[nodiscard]] QString branchReport(
    const PlatformMerge::BranchReport &report, const QString &agent, const QString &agentID);
// The 0-based numbers of the lines of `text` not found in `base`, a repeated line counting
// once for each time the base holds it; with no base, every line.
[[nodiscard]] QSet<qsizetype> changedLines(const QString &text, const std::optional<QString> &base);

} // namespace PlatformMergeWords
} // namespace quenby
