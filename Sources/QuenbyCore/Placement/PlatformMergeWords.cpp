/*
 * Turns merges, conflicts and branch reports into the sentences and labels a person reads. The
 * wording sits in constant tables indexed directly by enum case, and fill() puts names into the
 * patterns. Many texts exist in two voices, one for a fork merge and one for a move, and
 * isMoveMerge() picks between them. Conflict paths and branch reports both get their branch names
 * from branchName(), so a branch reads the same in either place. Nothing is stored between calls,
 * so the functions can be called in any order.
 */
#include "PlatformMergeWords.h"

#include "Platform/PlatformAgent.h"
#include "Support/WordTable.h"

#include <QHash>
#include <QStringList>

#include <array>
#include <cstddef>
#include <initializer_list>

using namespace Qt::Literals::StringLiterals;

namespace quenby::PlatformMergeWords {
namespace {

// ---- Word tables -------------------------------------------------------------------------
// Texts built around names are patterns: %1, %2... stand for the arguments in order.

struct ConflictKindRow
{
    PlatformConflict::Kind::Case value;
    QStringView name;
    QStringView forkExplanation;
    QStringView moveExplanation;
    // Whether the page may settle it with a text edited by hand (when the file is text now).
    bool editable;
    // Whether the person may settle it outside the page (in a terminal, an editor or git).
    bool settledOutside;
};

// `unknown` has a row of its own because conflictRow() indexes without a bounds check. Its two
// flags are false, which leaves such a conflict with just the keep and take choices.
constexpr std::array<ConflictKindRow, 6> kConflictKindRows { {
    { PlatformConflict::Kind::text, u"Text",
        u"Both changed the same lines. The file holds both versions between conflict markers until you choose.",
        u"Both changed the same lines. The file holds both versions between conflict markers until you choose.", true,
        true },
    { PlatformConflict::Kind::binary, u"Binary",
        u"Both changed this file, and it can't be combined line by line. This agent's version was kept.",
        u"You and the agent both changed this file, and it can't be combined line by line. Your version was kept.",
        false, false },
    { PlatformConflict::Kind::other, u"Deleted or moved",
        u"One side deleted, moved or retyped this file while the other changed it. This agent's version was kept.",
        u"One side deleted, moved or retyped this file while the other changed it, or its name is taken on your "
        u"computer. Your version was kept.",
        false, false },
    { PlatformConflict::Kind::instructions, u"Instructions",
        u"The fork changed this agent's instructions or settings. Those are never merged on their own: this agent's "
        u"were kept.",
        u"The agent changed its own instructions or settings, which never merge into your folder on their own. Your "
        u"version was kept.",
        false, false },
    { PlatformConflict::Kind::branch, u"Branch",
        u"Both moved this branch. This agent's is kept; the fork's is beside it in git.",
        u"You and the agent both moved this branch. Yours is kept; the agent's is beside it in git.", false, true },
    { PlatformConflict::Kind::unknown, u"Other", u"This file conflicted. This agent's version was kept.",
        u"This file conflicted. Your version was kept.", false, false },
} };

// Only the move wording is a pattern. The fork wording is returned as it stands, so a placeholder
// added there would be shown literally.
struct ResolutionRow
{
    PlatformResolution::Case value;
    QStringView fork;
    // %1: the agent's name.
    QStringView move;
};

constexpr std::array<ResolutionRow, 4> kResolutionRows { {
    { PlatformResolution::ours, u"Kept this agent's", u"Kept yours" },
    { PlatformResolution::theirs, u"Took the fork's", u"Took %1’s" },
    { PlatformResolution::edited, u"Edited", u"Edited" },
    { PlatformResolution::asIs, u"Fixed by hand", u"Fixed by hand" },
} };

// %1: the agent's name, %2: the fork's name.
struct PanesRow
{
    QStringView ours;
    QStringView theirs;
    QStringView keep;
    QStringView take;
};

// With agent Ada and fork Bo the headings read "Ada · this agent" and "Bo · the fork", and the
// buttons "Keep Ada’s" and "Take Bo’s".
constexpr PanesRow kForkPanes { u"%1 · this agent", u"%2 · the fork", u"Keep %1’s", u"Take %2’s" };
// There is no %2 here: a move has no fork, so the fork name handed to panes() goes unused.
constexpr PanesRow kMovePanes { u"Your folder", u"%1’s", u"Keep yours", u"Take %1’s" };

constexpr QStringView kAsIsBranch = u"I’ll merge it in git";
constexpr QStringView kAsIsMove = u"I fixed it in my editor";
constexpr QStringView kAsIsFork = u"I fixed it in the terminal";

struct BranchOutcomeRow
{
    PlatformMerge::BranchReport::Outcome::Case value;
    // %1: the branch's name, %2: the agent's name, %3: the agent's id, %4: the reference
    // without "refs/heads/", %5: the repository (or the words for the folder's own).
    QStringView pattern;
};

// The `skipped` pattern names the repository instead of a branch, since it speaks of all the
// branches in it.
constexpr std::array<BranchOutcomeRow, 7> kBranchOutcomeRows { {
    { PlatformMerge::BranchReport::Outcome::created, u"%1: arrived from %2" },
    { PlatformMerge::BranchReport::Outcome::advanced, u"%1: moved to %2’s latest" },
    { PlatformMerge::BranchReport::Outcome::beside, u"%1: yours untouched; %2’s is beside it as %3/%4" },
    { PlatformMerge::BranchReport::Outcome::conflict, u"%1: both moved it; yours is kept, %2’s is beside it as %3/%4" },
    { PlatformMerge::BranchReport::Outcome::kept, u"%1: %2 deleted it; yours is kept" },
    { PlatformMerge::BranchReport::Outcome::skipped,
        u"%5: its branches were left alone (its git folder is outside this folder)" },
    { PlatformMerge::BranchReport::Outcome::unknown, u"%1: changed by the merge" },
} };

constexpr QStringView kOwnRepository = u"Your folder's repository";
constexpr QStringView kNoFork = u"the fork";
constexpr QStringView kNoSeen = u"none";
constexpr QStringView kDeletedSide = u"Deleted on this side.";
constexpr QStringView kSideNotShown = u". Not shown here: it's too large, or not text.";

constexpr QStringView kHeadsPrefix = u"refs/heads/";
constexpr QStringView kTagsPrefix = u"refs/tags/";
// A branch conflict's path is the repository folder, this marker and the rest of the reference, as
// in "libs/app/.git:refs/heads/main".
constexpr QStringView kBranchMarker = u".git:refs/";

// The rows are read by case, so each table lists its cases in declaration order.
static_assert(listsCasesInOrder(kConflictKindRows));
static_assert(listsCasesInOrder(kResolutionRows));
static_assert(listsCasesInOrder(kBranchOutcomeRows));

const ConflictKindRow &conflictRow(const PlatformConflict::Kind &kind)
{
    return kConflictKindRows[static_cast<std::size_t>(kind.value())];
}

// A name may hold "%2" itself: the pattern is read once, so what is put in is never read again.
QString fill(QStringView pattern, std::initializer_list<QStringView> arguments)
{
    QString result;
    result.reserve(pattern.size());
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        // The length test must come before at(i + 1), because a pattern may end in "%". A "%" not
        // followed by a digit from 1 to 9 is copied as ordinary text.
        if (c == u'%' && i + 1 < pattern.size() && pattern.at(i + 1) >= u'1' && pattern.at(i + 1) <= u'9') {
            const auto index = static_cast<std::size_t>(pattern.at(i + 1).unicode() - u'1');
            // A placeholder with no matching argument vanishes from the result: with two
            // arguments, "%3" has index 2 and adds nothing.
            if (index < arguments.size())
                result.append(*(arguments.begin() + index));
            // Steps over the digit; the loop's own increment then moves past it to the next
            // character.
            ++i;
            continue;
        }
        result.append(c);
    }
    return result;
}

// Everything that is not a move, an unknown kind included, gets the fork wording.
bool isMoveMerge(const PlatformMerge::Kind &in)
{
    return in == PlatformMerge::Kind::move;
}

QString counted(qsizetype count, QStringView one, QStringView many)
{
    return QString::number(count) + u' ' + (count == 1 ? one : many);
}

// The text's pieces between line feeds, empty ones included.
QStringList pieces(const QString &text)
{
    return text.split(u'\n', Qt::KeepEmptyParts);
}

} // namespace

// The tests run from the most specific case down. A merge without conflicts says so even when its
// state is "resolved", and past the isResolved() test at least one conflict is open, so the last
// count is never 0. One changed file with three conflicts, one of them open, gives "1 file merged.
// 1 conflict to resolve."
QString summary(const PlatformMerge &merge)
{
    QString text = QString::number(merge.changed) + (merge.changed == 1 ? u" file"_s : u" files"_s) + u" merged."_s;
    if (merge.conflicts.isEmpty())
        return text + u" Nothing conflicted."_s;
    if (merge.isResolved())
        return text + u" All "_s + counted(merge.conflicts.size(), u"conflict", u"conflicts") + u" resolved."_s;
    return text + u' ' + counted(merge.open().size(), u"conflict", u"conflicts") + u" to resolve."_s;
}

QString kind(const PlatformConflict::Kind &kind)
{
    return conflictRow(kind).name.toString();
}

// Without a merge kind to go by, this answers in the fork voice; for a move, use the overload that
// takes the kind.
QString explanation(const PlatformConflict::Kind &kind)
{
    return conflictRow(kind).forkExplanation.toString();
}

QString explanation(const PlatformConflict::Kind &kind, const PlatformMerge::Kind &in)
{
    const ConflictKindRow &row = conflictRow(kind);
    return (isMoveMerge(in) ? row.moveExplanation : row.forkExplanation).toString();
}

QString resolved(PlatformResolution resolution)
{
    return kResolutionRows[static_cast<std::size_t>(resolution.value())].fork.toString();
}

QString resolved(PlatformResolution resolution, const PlatformMerge::Kind &in, const QString &agent)
{
    const ResolutionRow &row = kResolutionRows[static_cast<std::size_t>(resolution.value())];
    return isMoveMerge(in) ? fill(row.move, { agent }) : row.fork.toString();
}

Panes panes(const PlatformMerge::Kind &in, const QString &agent, const QString &fork)
{
    const PanesRow &row = isMoveMerge(in) ? kMovePanes : kForkPanes;
    return Panes { fill(row.ours, { agent, fork }), fill(row.theirs, { agent, fork }), fill(row.keep, { agent, fork }),
        fill(row.take, { agent, fork }) };
}

QString asIs(const PlatformConflict::Kind &kind, const PlatformMerge::Kind &in)
{
    // Tested before the merge kind, because a branch is settled in git in both kinds of merge.
    if (kind == PlatformConflict::Kind::branch)
        return kAsIsBranch.toString();
    return (isMoveMerge(in) ? kAsIsMove : kAsIsFork).toString();
}

// The order of the result is fixed: ours, theirs, edited, asIs. A text conflict whose current file
// has text offers all four, the same conflict with the file gone offers three, and a binary one
// just the first two.
QList<PlatformResolution> choices(const PlatformConflictSides &sides)
{
    const ConflictKindRow &row = conflictRow(sides.kind);
    QList<PlatformResolution> result { PlatformResolution::ours, PlatformResolution::theirs };
    // Editing starts from the file as it is now, so there must be a text to start from.
    if (row.editable && sides.current && sides.current->text)
        result.append(PlatformResolution::edited);
    if (row.settledOutside)
        result.append(PlatformResolution::asIs);
    return result;
}

// A deleted file and a current side without an object id give the same word, so a caller can't
// tell them apart from the result.
QString seen(const PlatformConflictSides &sides)
{
    if (sides.current && sides.current->oid)
        return *sides.current->oid;
    return kNoSeen.toString();
}

bool tooLargeToEdit(const QString &text)
{
    // The limit counts UTF-8 bytes, not characters, so an "é" weighs two. A text of exactly
    // editLimit bytes is still accepted.
    return text.toUtf8().size() > editLimit;
}

QString editTooLarge()
{
    // The end of this sentence quotes kAsIsFork word for word, so the two must be changed
    // together.
    return u"This file is too large to edit here. Fix it in the terminal, then choose I fixed it in the terminal."_s;
}

// Units step at powers of 1024, and whole bytes are shown without a decimal: 1023 gives "1023
// bytes", 1536 gives "1.5 KB" and 1048576 gives "1.0 MB".
QString size(qint64 bytes)
{
    constexpr qint64 kibibyte = 1024;
    constexpr qint64 mebibyte = 1048576;
    if (bytes < kibibyte)
        return QString::number(bytes) + (bytes == 1 ? u" byte"_s : u" bytes"_s);
    if (bytes < mebibyte)
        return QString::asprintf("%.1f KB", double(bytes) / double(kibibyte));
    return QString::asprintf("%.1f MB", double(bytes) / double(mebibyte));
}

QString side(const std::optional<PlatformConflictSides::Side> &side)
{
    if (!side)
        return kDeletedSide.toString();
    if (side->text)
        return size(side->bytes);
    // The appended text opens with a full stop because it continues the size, as in "2.0 KB. Not
    // shown here: ...".
    return size(side->bytes) + kSideNotShown;
}

// An absent id and an id that no listed agent has both fall back to the general words, so the
// result can always stand in a sentence.
QString forkName(const std::optional<QString> &id, const QList<PlatformAgent> &agents)
{
    if (id) {
        for (const PlatformAgent &agent : agents) {
            if (agent.id == *id)
                return agent.name;
        }
    }
    return kNoFork.toString();
}

QString moveTitle(const QString &folder, const QString &agent, const std::optional<QString> &from)
{
    QString title = folder + u" ← "_s + agent;
    if (from)
        title += u" (from "_s + *from + u')';
    return title;
}

// Reads a branch name out of a conflict's path, or gives none when the path is an ordinary file's.
// "libs/app/.git:refs/heads/main" has its marker at 9, which leaves "libs/app/" before it and
// gives "main in libs/app".
std::optional<QString> branch(const QString &path)
{
    const qsizetype marker = path.indexOf(kBranchMarker);
    if (marker < 0)
        return std::nullopt;
    const QStringView before = QStringView(path).left(marker);
    // The marker must begin a path component. In "site.git:refs/heads/main" the text before it is
    // "site", with no slash at the end, so the path is not taken for a branch.
    if (!before.isEmpty() && !before.endsWith(u'/'))
        return std::nullopt;
    const QStringView repository = before.isEmpty() ? before : before.chopped(1);
    // The marker already swallowed "refs/", so it is put back: branchName() recognises heads and
    // tags by their full prefix.
    const QString ref = u"refs/"_s + QStringView(path).mid(marker + kBranchMarker.size());
    return branchName(repository.toString(), ref);
}

// Heads lose their prefix, tags become "tag v1", and any other reference is shown in full so that
// it can't pass for a branch. An empty repository adds no "in ..." part.
QString branchName(const QString &repository, const QString &ref)
{
    QString name;
    if (ref.startsWith(kHeadsPrefix))
        name = ref.mid(kHeadsPrefix.size());
    else if (ref.startsWith(kTagsPrefix))
        name = u"tag "_s + QStringView(ref).mid(kTagsPrefix.size());
    else
        name = ref;
    return repository.isEmpty() ? name : name + u" in "_s + repository;
}

QString branchReport(const PlatformMerge::BranchReport &report, const QString &agent, const QString &agentID)
{
    const QString name = branchName(report.repository, report.ref);
    // Only the heads prefix is cut, so a tag keeps its full reference in %4. These views point
    // into `report` and the constant tables, which outlive the fill() call that copies from them.
    const QStringView shortRef = report.ref.startsWith(kHeadsPrefix) ? QStringView(report.ref).mid(kHeadsPrefix.size())
                                                                     : QStringView(report.ref);
    const QStringView repository = report.repository.isEmpty() ? kOwnRepository : QStringView(report.repository);
    const QStringView pattern = kBranchOutcomeRows[static_cast<std::size_t>(report.outcome.value())].pattern;
    return fill(pattern, { name, agent, agentID, shortRef, repository });
}

// Gives the zero-based numbers of the lines in `text` that `base` can't account for. Lines are
// matched by content and count, not by position, so a line that merely moved is not marked. With
// base "b\na" and text "a\nb\nb", the first "b" uses up the only one available and the second is
// marked, giving {2}. Without a base every line is marked.
QSet<qsizetype> changedLines(const QString &text, const std::optional<QString> &base)
{
    QStringList lines = pieces(text);
    // A closing line feed ends the last line and starts no new one, yet the split leaves an empty
    // piece after it, which would be numbered as a line.
    if (text.endsWith(u'\n'))
        lines.removeLast();

    QHash<QString, qsizetype> available;
    if (base) {
        for (const QString &line : pieces(*base))
            ++available[line];
    }

    QSet<qsizetype> changed;
    for (qsizetype number = 0; number < lines.size(); ++number) {
        // Looking up a line the base lacks inserts it with a count of 0, which sends it to the
        // changed branch. The reference is taken anew on each pass because a later insertion may
        // move the entries.
        qsizetype &count = available[lines.at(number)];
        if (count > 0)
            --count;
        else
            changed.insert(number);
    }
    return changed;
}

} // namespace quenby::PlatformMergeWords
