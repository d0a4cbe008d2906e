/*
 * Checks how list entries are merged along a chain of parent profiles, and how edits are written
 * back into a profile's own document. The read tests feed JSON documents plus own entries and
 * compare the resulting rows in order, with the parent that gave each row and its dropped flag.
 * The write tests run edits on a draft and compare the whole document afterwards. The last test
 * alternates writes and reads on a single draft, so each of its steps depends on the ones before
 * it.
 */
#include "Profiles/ProfileLists.h"

#include "Platform/PlatformDocument.h"
#include "Profiles/ProfileDraft.h"
#include "Support/JsonText.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>

#include <functional>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

using ProfileLists::LibraryList;
using ProfileLists::SoftwareRow;

// A row the profile gives itself: the middle member stays empty, which tells it apart from a row
// that came from a parent.
SoftwareRow ownRow(const QString &entry, bool dropped = false)
{
    return SoftwareRow { entry, std::nullopt, dropped };
}

// The from text is what the row reports as its giver: the parent's name, or its id when the
// document has no name.
SoftwareRow parentRow(const QString &entry, const QString &from, bool dropped = false)
{
    return SoftwareRow { entry, from, dropped };
}

// The order of the texts carries meaning and is kept: the first document is the nearest parent,
// the last one the farthest.
QList<PlatformDocument> listParents(const QList<QByteArray> &texts)
{
    QList<PlatformDocument> parents;
    for (const QByteArray &text : texts)
        parents.append(test::platformDocument(text));
    return parents;
}

// Turns the draft into text for the write tests. The expected side goes through canonicalJSON
// before the comparison, so both sides have to come out in the same textual form.
QByteArray listDocumentText(const ProfileDraft &draft)
{
    return draft.document.jsonValue().toJSON();
}

// The key decides which entries count as the same thing. Among the lists tried here only languages
// lose their version: node@22 and node share the key node, so one can replace or drop the other.
// In npm, @types/node@20 stays whole, so another version of it would be a separate entry.
TEST(ProfileListsTest, KeyOfAnEntry)
{
    struct Case
    {
        PlatformSoftwareList list;
        QString entry;
        QString key;
    };
    const QList<Case> cases {
        { PlatformSoftwareList::languages, u"node@22"_s, u"node"_s },
        { PlatformSoftwareList::languages, u"node"_s, u"node"_s },
        { PlatformSoftwareList::languages, u"@python@3.12"_s, u"python"_s },
        { PlatformSoftwareList::languages, u"@@"_s, u"@@"_s },
        { PlatformSoftwareList::npm, u"@types/node@20"_s, u"@types/node@20"_s },
        { PlatformSoftwareList::apt, u"git"_s, u"git"_s },
        { PlatformSoftwareList::allow, u"*.example.com"_s, u"*.example.com"_s },
    };
    for (const Case &c : cases)
        EXPECT_EQ(ProfileLists::softwareKey(c.list, c.entry), c.key) << c.entry.toStdString();
}

// Merging runs from the farthest parent to the nearest and then through the own list, and a later
// entry with the same key takes the place of an earlier one.
TEST(ProfileListsTest, SoftwareRowsAddUpAlongTheChain)
{
    struct Case
    {
        const char *name;
        PlatformSoftwareList list;
        // Nearest parent first.
        QList<QByteArray> parents;
        // Applied in order, so similar strings can end differently: -a.example followed by
        // a.example leaves a live own row, while x followed by -x leaves x dropped.
        QStringList own;
        // The comparison includes the order: rows of farther parents come first, own rows last.
        QList<SoftwareRow> rows;
    };
    // Markers act differently by who holds them. A parent's -git deletes the grandparent's git,
    // leaving jq and curl. An own -a keeps the inherited row and only sets its dropped flag, so
    // the row can still be shown as taken away. A repeated entry also moves: G gives ruff and
    // black, P gives ruff again, so the result is black from G and then ruff from P.
    const QList<Case> cases {
        { "own marker drops an inherited row, own entry adds one", PlatformSoftwareList::npm,
            { R"({"id":"p","name":"P","software":{"npm":["a","b"]}})" }, { u"-a"_s, u"c"_s },
            { parentRow(u"a"_s, u"P"_s, true), parentRow(u"b"_s, u"P"_s), ownRow(u"c"_s) } },
        { "nearer version of a language replaces the farther one", PlatformSoftwareList::languages,
            { R"({"id":"p","name":"P","software":{"languages":["node@22"]}})",
                R"({"id":"g","name":"G","software":{"languages":["node@20","go@1.22"]}})" },
            {}, { parentRow(u"go@1.22"_s, u"G"_s), parentRow(u"node@22"_s, u"P"_s) } },
        { "own marker of a language name drops the row at any version", PlatformSoftwareList::languages,
            { R"({"id":"p","name":"P","software":{"languages":["node@22"]}})",
                R"({"id":"g","name":"G","software":{"languages":["node@20"]}})" },
            { u"-node"_s }, { parentRow(u"node@22"_s, u"P"_s, true) } },
        { "a parent's marker deletes the grandparent's row outright", PlatformSoftwareList::apt,
            { R"({"id":"p","name":"P","software":{"apt":["-git","curl"]}})",
                R"({"id":"g","name":"G","software":{"apt":["git","jq"]}})" },
            {}, { parentRow(u"jq"_s, u"G"_s), parentRow(u"curl"_s, u"P"_s) } },
        { "an own marker without a matching row shows nothing", PlatformSoftwareList::apt,
            { R"({"id":"p","name":"P","software":{"apt":["git"]}})" }, { u"-vim"_s },
            { parentRow(u"git"_s, u"P"_s) } },
        { "a later definition moves to the end", PlatformSoftwareList::uv,
            { R"({"id":"p","name":"P","software":{"uv":["ruff"]}})",
                R"({"id":"g","name":"G","software":{"uv":["ruff","black"]}})" },
            { u"mypy"_s }, { parentRow(u"black"_s, u"G"_s), parentRow(u"ruff"_s, u"P"_s), ownRow(u"mypy"_s) } },
        { "an own version replaces the inherited one", PlatformSoftwareList::languages,
            { R"({"id":"p","name":"P","software":{"languages":["node@20"]}})" }, { u"node@22"_s },
            { ownRow(u"node@22"_s) } },
        { "an own entry after its own marker comes back", PlatformSoftwareList::allow,
            { R"({"id":"p","name":"P","software":{"allow":["a.example"]}})" }, { u"-a.example"_s, u"a.example"_s },
            { ownRow(u"a.example"_s) } },
        { "an own marker after an own entry marks it", PlatformSoftwareList::npm, {}, { u"x"_s, u"-x"_s },
            { ownRow(u"x"_s, true) } },
        { "a parent without a name is named by its id", PlatformSoftwareList::npm,
            { R"({"id":"base","software":{"npm":["a"]}})" }, {}, { parentRow(u"a"_s, u"base"_s) } },
        { "elements that are not strings are ignored", PlatformSoftwareList::npm,
            { R"({"id":"p","name":"P","software":{"npm":[1,"a",null,{"b":1}]}})" }, {},
            { parentRow(u"a"_s, u"P"_s) } },
        { "a parent whose list is not an array gives nothing", PlatformSoftwareList::npm,
            { R"({"id":"p","name":"P","software":{"npm":"a"}})" }, { u"b"_s }, { ownRow(u"b"_s) } },
        { "other lists are kept apart", PlatformSoftwareList::apt,
            { R"({"id":"p","name":"P","software":{"npm":["git"]}})" }, {}, {} },
    };
    // This overload takes parsed parents and plain own strings, so the merge is tested apart from
    // the place where a draft stores its lists.
    for (const Case &c : cases)
        EXPECT_EQ(ProfileLists::softwareRows(c.list, listParents(c.parents), c.own), c.rows) << c.name;
}

// Software lists are read from the software member, skills and mcps from the capabilities member,
// both in the own document and in the parents.
TEST(ProfileListsTest, DraftRowsReadTheOwnListsWhereTheyLive)
{
    const ProfileDraft draft(test::platformDocument(R"({"id":"c",
            "software":{"languages":["-node","rust@1.80",7]},
            "capabilities":{"skills":["-review","notes"],"mcps":["github"]}})"),
        listParents({ R"({"id":"p","name":"Parent","extends":"g",
                          "software":{"languages":["node@22"]},"capabilities":{"skills":["review"]}})",
            R"({"id":"g","name":"Grand","capabilities":{"skills":["review","lint"],"mcps":["-github","linear"]}})" }));

    // The own marker -node has no version, yet it drops node@22 because both share the key node.
    // The number 7 in the own list is passed over.
    EXPECT_EQ(ProfileLists::softwareRows(draft, PlatformSoftwareList::languages),
        (QList<SoftwareRow> { parentRow(u"node@22"_s, u"Parent"_s, true), ownRow(u"rust@1.80"_s) }));
    // Grand gives review and lint, then Parent gives review again, which moves it behind lint and
    // credits it to Parent. The own -review then drops that row in place, and notes is appended.
    EXPECT_EQ(ProfileLists::libraryRows(draft, LibraryList::skills),
        (QList<SoftwareRow> { parentRow(u"lint"_s, u"Grand"_s), parentRow(u"review"_s, u"Parent"_s, true),
            ownRow(u"notes"_s) }));
    // Grand is the farthest parent, so its -github has nothing to delete and leaves no trace. The
    // own github is then an ordinary own row, not a dropped or inherited one.
    EXPECT_EQ(ProfileLists::libraryRows(draft, LibraryList::mcps),
        (QList<SoftwareRow> { parentRow(u"linear"_s, u"Grand"_s), ownRow(u"github"_s) }));
    // No document in the chain has an apt list, which gives an empty result rather than a failure.
    EXPECT_TRUE(ProfileLists::softwareRows(draft, PlatformSoftwareList::apt).isEmpty());
}

// Each write case starts from an own document and a parent chain, runs one or more writes and
// compares the whole document after them, so a write that touches anything but its own list
// shows.
struct ListWriteCase
{
    const char *name;
    QByteArray own;
    QList<QByteArray> parents;
    // A function instead of a single list and entry, so that a case can run several writes in a
    // row on the same draft.
    std::function<void(ProfileDraft &)> write;
    QByteArray expected;
};

// Every case gets a fresh draft, so a write in one cannot influence the next. A mismatch is
// reported with the case's name and the remaining cases still run.
void checkListWrites(const QList<ListWriteCase> &cases)
{
    for (const ListWriteCase &c : cases) {
        ProfileDraft draft(test::platformDocument(c.own), listParents(c.parents));
        c.write(draft);
        EXPECT_EQ(listDocumentText(draft), test::canonicalJSON(c.expected)) << c.name;
    }
}

// The own list should hold only what differs from the parents. Adding clears own entries and
// markers of the same key and stores the entry only if the parents do not already give exactly
// that one. Removing an own override just deletes it; a marker is written when the entry comes
// from a parent.
TEST(ProfileListsTest, SoftwareWritesKeepTheOwnListMinimal)
{
    // Makes a, git and node@20 inherited in the cases that use it. Cases with an empty parent list
    // check the own list alone.
    const QByteArray parentA = R"({"id":"p","name":"P","software":{"npm":["a"],"apt":["git"],"languages":["node@20"]}})";
    // List and entry are captured by value because the returned lambda runs later, inside
    // checkListWrites, when the parameters of add are gone.
    const auto add = [](PlatformSoftwareList list, QString entry) {
        return [list, entry](ProfileDraft &d) { ProfileLists::addSoftware(d, list, entry); };
    };
    // The repeat count shows that a removal does not pile up markers: removing git three times
    // still leaves a single -git.
    const auto remove = [](PlatformSoftwareList list, QString entry, int times = 1) {
        return [list, entry, times](ProfileDraft &d) {
            for (int i = 0; i < times; ++i)
                ProfileLists::removeSoftware(d, list, entry);
        };
    };
    checkListWrites({
        { "adding an inherited entry drops the own marker and the emptied list",
            R"({"id":"c","software":{"npm":["-a"]}})", { parentA }, add(PlatformSoftwareList::npm, u"a"_s),
            R"({"id":"c"})" },
        { "adding another version of an inherited language stores it",
            R"({"id":"c"})", { parentA }, add(PlatformSoftwareList::languages, u"node@22"_s),
            R"({"id":"c","software":{"languages":["node@22"]}})" },
        { "adding replaces own entries and markers of the same key",
            R"({"id":"c","software":{"languages":["node@18","go@1.22","-node"]}})", { parentA },
            add(PlatformSoftwareList::languages, u"node@22"_s),
            R"({"id":"c","software":{"languages":["go@1.22","node@22"]}})" },
        { "adding the inherited version drops the own override",
            R"({"id":"c","software":{"languages":["node@22"]}})", { parentA },
            add(PlatformSoftwareList::languages, u"node@20"_s), R"({"id":"c"})" },
        { "adding a new entry appends it once",
            R"({"id":"c","software":{"npm":["b"]}})", {},
            [&](ProfileDraft &d) {
                // The outer lambda holds add by reference, which works because checkListWrites
                // runs the cases while this test is still on the stack.
                add(PlatformSoftwareList::npm, u"c"_s)(d);
                add(PlatformSoftwareList::npm, u"c"_s)(d);
            },
            R"({"id":"c","software":{"npm":["b","c"]}})" },
        { "removing an own override brings the inherited version back",
            R"({"id":"c","software":{"languages":["node@22"]}})", { parentA },
            remove(PlatformSoftwareList::languages, u"node@22"_s), R"({"id":"c"})" },
        { "removing an inherited entry adds its marker once",
            R"({"id":"c"})", { parentA }, remove(PlatformSoftwareList::apt, u"git"_s, 3),
            R"({"id":"c","software":{"apt":["-git"]}})" },
        { "removing an inherited language marks its name",
            R"({"id":"c","software":{"languages":["go@1.22"]}})", { parentA },
            remove(PlatformSoftwareList::languages, u"node@20"_s),
            R"({"id":"c","software":{"languages":["go@1.22","-node"]}})" },
        { "removing an entry nobody gives leaves no marker",
            R"({"id":"c","software":{"apt":["-vim"]}})", { parentA }, remove(PlatformSoftwareList::apt, u"curl"_s),
            R"({"id":"c","software":{"apt":["-vim"]}})" },
        { "removing an own entry keeps the other markers",
            R"({"id":"c","software":{"npm":["-z","b"]}})", {}, remove(PlatformSoftwareList::npm, u"b"_s),
            R"({"id":"c","software":{"npm":["-z"]}})" },
        { "a grandparent's entry counts as inherited",
            R"({"id":"c"})", { R"({"id":"p","name":"P"})", parentA }, remove(PlatformSoftwareList::npm, u"a"_s),
            R"({"id":"c","software":{"npm":["-a"]}})" },
        { "an entry a parent took back is not inherited",
            R"({"id":"c"})", { R"({"id":"p2","name":"P2","software":{"npm":["-a"]}})", parentA },
            [&](ProfileDraft &d) {
                // P2 takes back the a that P gives, so a does not reach the child and removing it
                // writes no marker. The git entry does reach it, so adding git stores nothing. If
                // either write misjudged what is inherited, a software member would appear.
                remove(PlatformSoftwareList::npm, u"a"_s)(d);
                add(PlatformSoftwareList::apt, u"git"_s)(d);
            },
            R"({"id":"c"})" },
        { "writes replace only their own list and drop elements that are not strings",
            R"({"id":"c","name":"Child","x":{"y":1},"software":{"apt":["jq"],"npm":[1,"b",null]}})", { parentA },
            [&](ProfileDraft &d) {
                // Writing npm rebuilds that list from its strings, so 1 and null go while b stays
                // and d follows. Removing jq then empties apt, and only apt disappears because npm
                // still has entries.
                add(PlatformSoftwareList::npm, u"d"_s)(d);
                remove(PlatformSoftwareList::apt, u"jq"_s)(d);
            },
            R"({"id":"c","name":"Child","x":{"y":1},"software":{"npm":["b","d"]}})" },
    });
}

// Library lists part from software lists in one case: when the own list and a parent give the same
// name, a single removal deletes the own copy and also writes the marker, so x becomes -x. Merely
// deleting the copy would let the parent's x show through again.
TEST(ProfileListsTest, LibraryWritesKeepTheOwnListMinimal)
{
    // Makes x and github inherited; y, z, linear and slack are not given by this parent.
    const QByteArray parentX = R"({"id":"p","name":"P","capabilities":{"skills":["x"],"mcps":["github"]}})";
    const auto add = [](LibraryList list, QString name) {
        return [list, name](ProfileDraft &d) { ProfileLists::addLibrary(d, list, name); };
    };
    const auto remove = [](LibraryList list, QString name, int times = 1) {
        return [list, name, times](ProfileDraft &d) {
            for (int i = 0; i < times; ++i)
                ProfileLists::removeLibrary(d, list, name);
        };
    };
    // An emptied list is removed, but capabilities stays as long as it holds something else, such
    // as tools. Where skills was its sole member, as when the inherited x is added again,
    // capabilities goes too and only the id is left.
    checkListWrites({
        { "removing a skill the own list and a parent both give leaves a marker",
            R"({"id":"c","capabilities":{"skills":["x"]}})", { parentX }, remove(LibraryList::skills, u"x"_s),
            R"({"id":"c","capabilities":{"skills":["-x"]}})" },
        { "removing an inherited connection twice marks it once",
            R"({"id":"c"})", { parentX }, remove(LibraryList::mcps, u"github"_s, 2),
            R"({"id":"c","capabilities":{"mcps":["-github"]}})" },
        { "removing an own skill nobody else gives empties the list and keeps the rest",
            R"({"id":"c","capabilities":{"skills":["y"],"tools":{"shell":"ask"}}})", { parentX },
            remove(LibraryList::skills, u"y"_s), R"({"id":"c","capabilities":{"tools":{"shell":"ask"}}})" },
        { "adding an inherited skill back drops its marker",
            R"({"id":"c","capabilities":{"skills":["-x","y"]}})", { parentX }, add(LibraryList::skills, u"x"_s),
            R"({"id":"c","capabilities":{"skills":["y"]}})" },
        { "adding an inherited skill listed again drops the copy",
            R"({"id":"c","capabilities":{"skills":["x"]}})", { parentX }, add(LibraryList::skills, u"x"_s),
            R"({"id":"c"})" },
        { "adding a new connection appends it once and leaves the skills alone",
            R"({"id":"c","capabilities":{"skills":["-x"],"mcps":["linear"]}})", { parentX },
            [&](ProfileDraft &d) {
                // The repeated add must leave a single slack behind linear, and the own marker -x
                // in skills has to survive both writes to mcps.
                add(LibraryList::mcps, u"slack"_s)(d);
                add(LibraryList::mcps, u"slack"_s)(d);
            },
            R"({"id":"c","capabilities":{"skills":["-x"],"mcps":["linear","slack"]}})" },
        { "removing a name nobody gives changes nothing",
            R"({"id":"c","capabilities":{"skills":["y"]}})", { parentX }, remove(LibraryList::skills, u"z"_s),
            R"({"id":"c","capabilities":{"skills":["y"]}})" },
    });
}

// Rows are read back after each write, so this covers what the document comparisons do not: that
// the merged view follows the draft at once.
TEST(ProfileListsTest, AddedAndRemovedRowsShowAsInheritedAgain)
{
    ProfileDraft draft(test::platformDocument(R"({"id":"c","software":{"npm":["-a"]}})"),
        listParents({ R"({"id":"p","name":"P","software":{"npm":["a"],"languages":["node@20"]}})" }));
    // This removes the own marker and stores nothing, since P already gives a. The row is
    // therefore credited to P and not shown as an own one.
    ProfileLists::addSoftware(draft, PlatformSoftwareList::npm, u"a"_s);
    EXPECT_EQ(ProfileLists::softwareRows(draft, PlatformSoftwareList::npm), QList<SoftwareRow> { parentRow(u"a"_s, u"P"_s) });

    // The version differs from the inherited node@20, so it is stored and hides the parent's row:
    // one row results, not two.
    ProfileLists::addSoftware(draft, PlatformSoftwareList::languages, u"node@22"_s);
    EXPECT_EQ(ProfileLists::softwareRows(draft, PlatformSoftwareList::languages), QList<SoftwareRow> { ownRow(u"node@22"_s) });
    // Deleting the override uncovers node@20 without marking it.
    ProfileLists::removeSoftware(draft, PlatformSoftwareList::languages, u"node@22"_s);
    EXPECT_EQ(ProfileLists::softwareRows(draft, PlatformSoftwareList::languages),
        QList<SoftwareRow> { parentRow(u"node@20"_s, u"P"_s) });
    // With the override gone, the same kind of call now hits the inherited entry, so a marker is
    // written and the row stays with its dropped flag set. Run before the previous removal, it
    // would meet a different own list.
    ProfileLists::removeSoftware(draft, PlatformSoftwareList::languages, u"node@20"_s);
    EXPECT_EQ(ProfileLists::softwareRows(draft, PlatformSoftwareList::languages),
        QList<SoftwareRow> { parentRow(u"node@20"_s, u"P"_s, true) });
}

} // namespace
} // namespace quenby
