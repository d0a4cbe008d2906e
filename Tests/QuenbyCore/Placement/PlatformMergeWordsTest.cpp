/*
 * Pins the exact wording PlatformMergeWords gives for a merge, its conflicts and its branches,
 * along with the small decisions behind the words, such as which choices a conflict offers. Most
 * tests walk a table of raw inputs and expected results, and each call gets its whole input as
 * arguments, so the tests share only three merge kinds and one conflict builder and can run in any
 * order. The merge kind selects the voice: a move speaks of "your" folder, while a fork speaks of
 * "this agent" and "the fork". Kinds, outcomes and paths that are not recognised have expected
 * answers too, so new values must still give readable text. Strings are compared exactly, so a
 * straight and a curly apostrophe are different results.
 */
#include "Placement/PlatformMergeWords.h"

#include "Platform/PlatformAgent.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using ConflictKind = PlatformConflict::Kind;
using MergeKind = PlatformMerge::Kind;
using Outcome = PlatformMerge::BranchReport::Outcome;
using Side = PlatformConflictSides::Side;

// These wrap raw words. The third is a kind without wording of its own, and the tests below expect
// it to read exactly like a fork, so only "move" switches the voice.
const MergeKind kForkMerge(u"fork"_s);
const MergeKind kMoveMerge(u"move"_s);
const MergeKind kOtherMerge(u"squash"_s);

// Path and kind are fixed because the summary depends here only on how many conflicts there are
// and how many have a resolution. An empty optional stands for a conflict that is still open.
PlatformConflict wordsConflict(std::optional<PlatformResolution> resolved)
{
    return PlatformConflict { u"f"_s, ConflictKind(u"text"_s), resolved };
}

TEST(PlatformMergeWordsTest, SummaryCountsFilesAndConflicts)
{
    const std::optional<PlatformResolution> open;
    const std::optional<PlatformResolution> kept = PlatformResolution::ours;
    struct Case
    {
        qint64 changed;
        QString state;
        QList<std::optional<PlatformResolution>> conflicts;
        QString text;
    };
    // The count comes from the conflicts themselves and not from the state: the row with state
    // "open" and one kept conflict still reads as all resolved. With { kept, open } one conflict
    // lacks a resolution, so the text says 1 to resolve, not 2. Once none is open, the total is
    // shown instead. Files and conflicts take their plural separately, and zero files is plural.
    const Case cases[] = {
        { 1, u"open"_s, {}, u"1 file merged. Nothing conflicted."_s },
        { 0, QString(), {}, u"0 files merged. Nothing conflicted."_s },
        { 7, u"resolved"_s, {}, u"7 files merged. Nothing conflicted."_s },
        { 3, u"open"_s, { kept, open }, u"3 files merged. 1 conflict to resolve."_s },
        { 5, u"open"_s, { open, open }, u"5 files merged. 2 conflicts to resolve."_s },
        { 2, u"resolved"_s, { kept, open, kept }, u"2 files merged. All 3 conflicts resolved."_s },
        { 2, u"open"_s, { kept }, u"2 files merged. All 1 conflict resolved."_s },
        { 1, u"open"_s, { kept, PlatformResolution::asIs }, u"1 file merged. All 2 conflicts resolved."_s },
    };
    for (const Case &c : cases) {
        // Puts the row into the failure message. EXPECT_EQ carries on after a mismatch, so one run
        // can report several bad rows.
        SCOPED_TRACE(c.text.toStdString());
        QList<PlatformConflict> conflicts;
        for (const std::optional<PlatformResolution> &resolved : c.conflicts)
            conflicts.append(wordsConflict(resolved));
        const PlatformMerge merge { u"mg-0123456789ab"_s, c.state, c.changed, conflicts, std::nullopt, std::nullopt };
        EXPECT_EQ(PlatformMergeWords::summary(merge), c.text);
    }
}

TEST(PlatformMergeWordsTest, NamesAndExplainsEveryKindOfConflictInBothWordings)
{
    struct Case
    {
        QString word;
        QString name;
        QString fork;
        QString move;
    };
    // Shared by the rows whose kind has no explanation of its own. Even then the text must say
    // whose version was kept, and that differs between fork and move.
    const QString unknownFork = u"This file conflicted. This agent's version was kept."_s;
    const QString unknownMove = u"This file conflicted. Your version was kept."_s;
    // Words are matched with their letter case, so "Text" falls through to "Other" just like
    // "symlink" and the empty word. The "text" row has the same sentence twice because the file
    // then holds both versions, so there is no kept side to name.
    const Case cases[] = {
        { u"text"_s, u"Text"_s,
            u"Both changed the same lines. The file holds both versions between conflict markers until you choose."_s,
            u"Both changed the same lines. The file holds both versions between conflict markers until you choose."_s },
        { u"binary"_s, u"Binary"_s,
            u"Both changed this file, and it can't be combined line by line. This agent's version was kept."_s,
            u"You and the agent both changed this file, and it can't be combined line by line. Your version was kept."_s },
        { u"other"_s, u"Deleted or moved"_s,
            u"One side deleted, moved or retyped this file while the other changed it. This agent's version was kept."_s,
            u"One side deleted, moved or retyped this file while the other changed it, or its name is taken on your computer. Your version was kept."_s },
        { u"instructions"_s, u"Instructions"_s,
            u"The fork changed this agent's instructions or settings. Those are never merged on their own: this agent's were kept."_s,
            u"The agent changed its own instructions or settings, which never merge into your folder on their own. Your version was kept."_s },
        { u"branch"_s, u"Branch"_s, u"Both moved this branch. This agent's is kept; the fork's is beside it in git."_s,
            u"You and the agent both moved this branch. Yours is kept; the agent's is beside it in git."_s },
        { u"symlink"_s, u"Other"_s, unknownFork, unknownMove },
        { QString(), u"Other"_s, unknownFork, unknownMove },
        { u"Text"_s, u"Other"_s, unknownFork, unknownMove },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word.toStdString());
        const ConflictKind kind(c.word);
        EXPECT_EQ(PlatformMergeWords::kind(kind), c.name);
        // Leaving out the merge kind has to mean the fork wording. A changed default would alter
        // the text for callers that pass only the conflict kind.
        EXPECT_EQ(PlatformMergeWords::explanation(kind), c.fork);
        EXPECT_EQ(PlatformMergeWords::explanation(kind, kForkMerge), c.fork);
        EXPECT_EQ(PlatformMergeWords::explanation(kind, kOtherMerge), c.fork);
        EXPECT_EQ(PlatformMergeWords::explanation(kind, kMoveMerge), c.move);
    }
}

TEST(PlatformMergeWordsTest, SaysHowEachConflictWasSettled)
{
    struct Case
    {
        PlatformResolution resolution;
        QString fork;
        QString move;
    };
    // Only the two rows that name a side differ by voice. "Edited" and "Fixed by hand" name no
    // side, so they stay the same for a move.
    const Case cases[] = {
        { PlatformResolution::ours, u"Kept this agent's"_s, u"Kept yours"_s },
        { PlatformResolution::theirs, u"Took the fork's"_s, u"Took scout’s"_s },
        { PlatformResolution::edited, u"Edited"_s, u"Edited"_s },
        { PlatformResolution::asIs, u"Fixed by hand"_s, u"Fixed by hand"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.resolution.raw().toStdString());
        // Called without a merge kind or agent name, so this form can't depend on either. The next
        // two calls pass a name and must give the same text, which shows that the fork wording
        // ignores it.
        EXPECT_EQ(PlatformMergeWords::resolved(c.resolution), c.fork);
        EXPECT_EQ(PlatformMergeWords::resolved(c.resolution, kForkMerge, u"scout"_s), c.fork);
        EXPECT_EQ(PlatformMergeWords::resolved(c.resolution, kOtherMerge, u"scout"_s), c.fork);
        // The agent's name shows up only here, and only when its side was taken: theirs with
        // "scout" gives "Took scout’s", while ours gives "Kept yours".
        EXPECT_EQ(PlatformMergeWords::resolved(c.resolution, kMoveMerge, u"scout"_s), c.move);
    }
}

TEST(PlatformMergeWordsTest, TitlesThePanesAndTheirButtonsByMergeKind)
{
    struct Case
    {
        const char *name;
        MergeKind kind;
        QString agent;
        QString fork;
        PlatformMergeWords::Panes panes;
    };
    // In a move the agent is the other side, so its name goes to the second pane and the fork's
    // name, though passed, appears nowhere. The last row guards the way names are filled in: in a
    // pattern with both %1 and %2, two chained QString::arg calls would first insert "a%2" and
    // then replace the %2 inside it, giving "ab%1".
    const Case cases[] = {
        { "fork", kForkMerge, u"scout"_s, u"scout b"_s,
            { u"scout · this agent"_s, u"scout b · the fork"_s, u"Keep scout’s"_s, u"Take scout b’s"_s } },
        { "unknown kind", kOtherMerge, u"scout"_s, u"scout b"_s,
            { u"scout · this agent"_s, u"scout b · the fork"_s, u"Keep scout’s"_s, u"Take scout b’s"_s } },
        { "move", kMoveMerge, u"scout"_s, u"scout b"_s,
            { u"Your folder"_s, u"scout’s"_s, u"Keep yours"_s, u"Take scout’s"_s } },
        // Names are put in as they are, never read again as part of the pattern.
        { "names holding pattern marks", kForkMerge, u"a%2"_s, u"b%1"_s,
            { u"a%2 · this agent"_s, u"b%1 · the fork"_s, u"Keep a%2’s"_s, u"Take b%1’s"_s } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Compares both titles and both button texts at once, so a swapped pair of panes or
        // buttons fails the row.
        EXPECT_EQ(PlatformMergeWords::panes(c.kind, c.agent, c.fork), c.panes);
    }
}

TEST(PlatformMergeWordsTest, TitlesTheAsIsChoice)
{
    struct Case
    {
        QString conflict;
        MergeKind merge;
        QString title;
    };
    // A branch conflict is decided first and reads the same for fork and move. For the other kinds
    // the merge kind decides: a move mentions the editor, anything else the terminal. "Branch"
    // with a capital is not the branch kind, so it gets the terminal text.
    const Case cases[] = {
        { u"branch"_s, kForkMerge, u"I’ll merge it in git"_s },
        { u"branch"_s, kMoveMerge, u"I’ll merge it in git"_s },
        { u"text"_s, kMoveMerge, u"I fixed it in my editor"_s },
        { u"binary"_s, kMoveMerge, u"I fixed it in my editor"_s },
        { u"text"_s, kForkMerge, u"I fixed it in the terminal"_s },
        { u"text"_s, kOtherMerge, u"I fixed it in the terminal"_s },
        { u"Branch"_s, kForkMerge, u"I fixed it in the terminal"_s },
    };
    for (const Case &c : cases) {
        // Both words go into the trace, since "text" and "branch" each occur in more than one row.
        SCOPED_TRACE(c.conflict.toStdString() + " in " + c.merge.raw().toStdString());
        EXPECT_EQ(PlatformMergeWords::asIs(ConflictKind(c.conflict), c.merge), c.title);
    }
}

TEST(PlatformMergeWordsTest, OffersTheChoicesAConflictAllowsAndWhatWasSeen)
{
    // The lists are compared in order, so these also fix the order in which choices are offered:
    // ours, theirs, then edited and asIs where allowed.
    const QList<PlatformResolution> twoSides { PlatformResolution::ours, PlatformResolution::theirs };
    const QList<PlatformResolution> settleOutside { PlatformResolution::ours, PlatformResolution::theirs,
        PlatformResolution::asIs };
    const QList<PlatformResolution> all { PlatformResolution::ours, PlatformResolution::theirs,
        PlatformResolution::edited, PlatformResolution::asIs };
    // A side holds a size in bytes, an optional text and an optional id. This one has all three.
    const std::optional<Side> textual = Side { 3, u"a\nb"_s, u"c0ffee"_s };
    // The side exists but has neither text nor id, unlike the empty optional below, where there is
    // no side at all.
    const std::optional<Side> opaque = Side { 3, std::nullopt, std::nullopt };
    const std::optional<Side> none;
    struct Case
    {
        QString kind;
        std::optional<Side> current;
        QList<PlatformResolution> choices;
        QString seen;
    };
    // Editing is offered only for a text conflict whose current side has a text. An empty text
    // still counts as one, so the zero-byte side gets all four choices, while the side without a
    // text loses "edited" but keeps asIs. Branch conflicts get three choices with or without a
    // side, and the remaining kinds, unknown ones included, get two.
    const Case cases[] = {
        { u"text"_s, textual, all, u"c0ffee"_s },
        { u"text"_s, Side { 0, QString(), std::nullopt }, all, u"none"_s },
        { u"text"_s, opaque, settleOutside, u"none"_s },
        { u"text"_s, none, settleOutside, u"none"_s },
        { u"branch"_s, none, settleOutside, u"none"_s },
        { u"branch"_s, textual, settleOutside, u"c0ffee"_s },
        { u"binary"_s, textual, twoSides, u"c0ffee"_s },
        { u"other"_s, none, twoSides, u"none"_s },
        { u"instructions"_s, textual, twoSides, u"c0ffee"_s },
        { u"mystery"_s, textual, twoSides, u"c0ffee"_s },
        { QString(), Side { 1, std::nullopt, u"beef"_s }, twoSides, u"beef"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        // Only the current side counts; the others hold a text and an id throughout.
        const PlatformConflictSides sides { u"f"_s, ConflictKind(c.kind), textual, textual, textual, c.current };
        EXPECT_EQ(PlatformMergeWords::choices(sides), c.choices);
        // What was seen is the current side's id, whatever the conflict kind. Without a side, or
        // without an id on it, the result is the word "none" and not an empty string.
        EXPECT_EQ(PlatformMergeWords::seen(sides), c.seen);
    }
}

TEST(PlatformMergeWordsTest, TooLargeToEditCountsBytesOfUTF8)
{
    // One UTF-16 unit in a QString but three bytes in UTF-8, so counting characters and counting
    // bytes give different answers.
    const QString threeBytes = u"日"_s;
    struct Case
    {
        const char *name;
        QString text;
        bool tooLarge;
    };
    // The limit itself still passes. 200000 letters make 600000 bytes and are too large, although
    // 200000 is well below the limit as a character count. 174762 letters make 524286 bytes and
    // fit; adding "abc" gives 524289, one byte too many.
    const Case cases[] = {
        { "empty", QString(), false },
        { "exactly the limit", QString(524288, u'a'), false },
        { "one byte over", QString(524289, u'a'), true },
        { "200000 three-byte letters", threeBytes.repeated(200000), true },
        { "174762 three-byte letters", threeBytes.repeated(174762), false },
        { "174762 three-byte letters and three more bytes", threeBytes.repeated(174762) + u"abc"_s, true },
    };
    // Ties the constant to the literal sizes in the table. If the limit changes, this line fails
    // along with the boundary rows and shows why.
    EXPECT_EQ(PlatformMergeWords::editLimit, 524288);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlatformMergeWords::tooLargeToEdit(c.text), c.tooLarge);
    }
}

TEST(PlatformMergeWordsTest, WordsSizesAndSides)
{
    // Units step by 1024, with one decimal from KB upwards. The unit is chosen from the byte count
    // before rounding: 1048575 is still below 1048576, so it stays in KB and rounds up to "1024.0
    // KB". MB is the largest unit, so 5368709120 bytes read as 5120.0 MB. That value doesn't fit
    // in 32 bits and needs the qint64.
    const std::pair<qint64, QString> sizes[] = {
        { 0, u"0 bytes"_s },
        { 1, u"1 byte"_s },
        { 2, u"2 bytes"_s },
        { 1023, u"1023 bytes"_s },
        { 1024, u"1.0 KB"_s },
        { 1536, u"1.5 KB"_s },
        { 2048, u"2.0 KB"_s },
        { 1048575, u"1024.0 KB"_s },
        { 1048576, u"1.0 MB"_s },
        { 1572864, u"1.5 MB"_s },
        { 5368709120, u"5120.0 MB"_s },
    };
    for (const auto &[bytes, text] : sizes) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(PlatformMergeWords::size(bytes), text);
    }

    // No side means the file was deleted there. A side with a text shows just its size, even when
    // the text is empty, and a side without one adds the note that it isn't shown. The id has no
    // influence: the last two rows differ in it and get the same note.
    const std::pair<std::optional<Side>, QString> sides[] = {
        { std::nullopt, u"Deleted on this side."_s },
        { Side { 1, u"a"_s, std::nullopt }, u"1 byte"_s },
        { Side { 0, QString(), u"e69de29"_s }, u"0 bytes"_s },
        { Side { 2048, std::nullopt, u"abc"_s }, u"2.0 KB. Not shown here: it's too large, or not text."_s },
        { Side { 3145728, std::nullopt, std::nullopt }, u"3.0 MB. Not shown here: it's too large, or not text."_s },
    };
    for (const auto &[side, text] : sides) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(PlatformMergeWords::side(side), text);
    }
}

TEST(PlatformMergeWordsTest, NamesTheForkAndTitlesAMove)
{
    // Two agents share an id on purpose. The lookup has to return the first match, "scout b", and
    // not the later copy.
    const QList<PlatformAgent> agents {
        PlatformAgent { .id = u"agt-00000000000a"_s, .name = u"scout"_s },
        PlatformAgent { .id = u"agt-00000000000b"_s, .name = u"scout b"_s },
        PlatformAgent { .id = u"agt-00000000000b"_s, .name = u"a later copy"_s },
    };
    // An id that is not in the list and a missing id both give the general words "the fork", so
    // the result can go into a sentence without a further check.
    const std::pair<std::optional<QString>, QString> forks[] = {
        { u"agt-00000000000b"_s, u"scout b"_s },
        { u"agt-00000000000a"_s, u"scout"_s },
        { u"agt-00000000000c"_s, u"the fork"_s },
        { std::nullopt, u"the fork"_s },
    };
    for (const auto &[id, name] : forks) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(PlatformMergeWords::forkName(id, agents), name);
    }
    EXPECT_EQ(PlatformMergeWords::forkName(u"agt-00000000000a"_s, {}), u"the fork"_s);

    // Without an origin the brackets are left out entirely.
    EXPECT_EQ(PlatformMergeWords::moveTitle(u"site"_s, u"scout"_s, std::nullopt), u"site ← scout"_s);
    EXPECT_EQ(PlatformMergeWords::moveTitle(u"site"_s, u"scout"_s, u"the cloud"_s), u"site ← scout (from the cloud)"_s);
    // An origin that is present but empty still gets its brackets. Only the missing optional drops
    // them, so callers have to pass nullopt when there is nothing to name.
    EXPECT_EQ(PlatformMergeWords::moveTitle(u"site"_s, u"scout"_s, QString()), u"site ← scout (from )"_s);
}

TEST(PlatformMergeWordsTest, NamesBranchesAndReadsBranchConflictPaths)
{
    // The refs/heads/ prefix is removed, refs/tags/ becomes the word "tag", and other refs stay
    // whole. Slashes inside a branch name are kept. An empty repository adds no "in" part. The
    // bare prefix leaves an empty name, which compares equal to a null QString.
    const std::tuple<QString, QString, QString> names[] = {
        { QString(), u"refs/heads/main"_s, u"main"_s },
        { QString(), u"refs/heads/feature/x"_s, u"feature/x"_s },
        { QString(), u"refs/tags/v2"_s, u"tag v2"_s },
        { u"tools/cli"_s, u"refs/heads/main"_s, u"main in tools/cli"_s },
        { u"lib"_s, u"refs/tags/v1.0"_s, u"tag v1.0 in lib"_s },
        { QString(), u"refs/notes/commits"_s, u"refs/notes/commits"_s },
        { u"lib"_s, u"HEAD"_s, u"HEAD in lib"_s },
        { QString(), u"refs/heads/"_s, QString() },
    };
    for (const auto &[repository, ref, name] : names) {
        SCOPED_TRACE(ref.toStdString());
        EXPECT_EQ(PlatformMergeWords::branchName(repository, ref), name);
    }

    // A branch conflict path is a repository folder, then ".git:", then the ref. The .git must be
    // a whole path component, so "x.git:" and "a/b.git:" are ordinary files and give nullopt, as
    // does ".GIT:". The first marker splits the path: ".git:refs/heads/a.git:refs/b" has an empty
    // repository and the ref refs/heads/a.git:refs/b, which reads "a.git:refs/b".
    const std::pair<QString, std::optional<QString>> paths[] = {
        { u"tools/cli/.git:refs/heads/main"_s, u"main in tools/cli"_s },
        { u".git:refs/tags/v2"_s, u"tag v2"_s },
        { u".git:refs/heads/a.git:refs/b"_s, u"a.git:refs/b"_s },
        { u"x/.git:refs/remotes/origin/main"_s, u"refs/remotes/origin/main in x"_s },
        { u"x.git:refs/heads/main"_s, std::nullopt },
        { u"a/b.git:refs/heads/x"_s, std::nullopt },
        { u"src/main.c"_s, std::nullopt },
        { u".GIT:refs/heads/main"_s, std::nullopt },
        { QString(), std::nullopt },
    };
    for (const auto &[path, line] : paths) {
        SCOPED_TRACE(path.toStdString());
        // The words match what branchName gives for the same repository and ref, so the two
        // functions need to change together.
        EXPECT_EQ(PlatformMergeWords::branch(path), line);
    }
}

TEST(PlatformMergeWordsTest, ReportsWhatTheMergeDidToEachBranch)
{
    struct Case
    {
        QString repository;
        QString ref;
        QString outcome;
        QString line;
    };
    // The copy placed beside a branch is named by the agent's id, a slash and the short branch
    // name, but a tag keeps its full ref after the id. A skipped report speaks of the repository
    // and leaves out the ref, with "Your folder's repository" when the repository is empty. The
    // unknown outcome "rebased" gets a neutral line that claims nothing more than a change.
    const Case cases[] = {
        { QString(), u"refs/heads/dev"_s, u"created"_s, u"dev: arrived from scout"_s },
        { u"tools"_s, u"refs/heads/main"_s, u"advanced"_s, u"main in tools: moved to scout’s latest"_s },
        { QString(), u"refs/heads/main"_s, u"beside"_s,
            u"main: yours untouched; scout’s is beside it as agt-0123456789ab/main"_s },
        { QString(), u"refs/tags/v1"_s, u"beside"_s,
            u"tag v1: yours untouched; scout’s is beside it as agt-0123456789ab/refs/tags/v1"_s },
        { u"lib"_s, u"refs/heads/x/y"_s, u"conflict"_s,
            u"x/y in lib: both moved it; yours is kept, scout’s is beside it as agt-0123456789ab/x/y"_s },
        { QString(), u"refs/heads/old"_s, u"kept"_s, u"old: scout deleted it; yours is kept"_s },
        { QString(), u"refs/heads/main"_s, u"skipped"_s,
            u"Your folder's repository: its branches were left alone (its git folder is outside this folder)"_s },
        { u"vendor/lib"_s, u"refs/heads/main"_s, u"skipped"_s,
            u"vendor/lib: its branches were left alone (its git folder is outside this folder)"_s },
        { QString(), u"refs/heads/main"_s, u"rebased"_s, u"main: changed by the merge"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const PlatformMerge::BranchReport report { c.repository, c.ref, Outcome(c.outcome) };
        // Name and id are separate arguments: the name is for reading, the id forms the ref beside
        // the branch.
        EXPECT_EQ(PlatformMergeWords::branchReport(report, u"scout"_s, u"agt-0123456789ab"_s), c.line);
    }
}

TEST(PlatformMergeWordsTest, FindsTheLinesAnEditAdded)
{
    struct Case
    {
        const char *name;
        QString text;
        std::optional<QString> base;
        // Zero-based line numbers in the new text, without order.
        QSet<qsizetype> changed;
    };
    const Case cases[] = {
        { "repeated line counted once per base copy", u"a\nb\na\n"_s, u"a\nc\n"_s, { 1, 2 } },
        { "no base", u"a\nb\na\n"_s, std::nullopt, { 0, 1, 2 } },
        { "empty text, no base", QString(), std::nullopt, { 0 } },
        { "empty text, base ending in a line feed", QString(), u"a\n"_s, {} },
        { "empty text, base without an empty piece", QString(), u"a"_s, { 0 } },
        { "same text", u"x\ny\n"_s, u"x\ny\n"_s, {} },
        { "reordered lines", u"y\nx"_s, u"x\ny"_s, {} },
        { "blank line kept from the base", u"a\n\nb"_s, u"a\n\nb\n"_s, {} },
        { "new blank line", u"a\n\n\nb"_s, u"a\n\nb"_s, { 2 } },
        { "final line feed makes no line", u"a\n"_s, std::nullopt, { 0 } },
        { "letter case counts", u"A\na"_s, u"a"_s, { 0 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Empty text is one empty line, number 0. It counts as unchanged only if the base has an
        // empty piece as well: "a\n" splits into "a" and an empty piece, while "a" has none. In a
        // text that isn't empty, the piece after a final line feed is not a line, so "a\n" without
        // a base gives only { 0 }.
        EXPECT_EQ(PlatformMergeWords::changedLines(c.text, c.base), c.changed);
    }
}

} // namespace
