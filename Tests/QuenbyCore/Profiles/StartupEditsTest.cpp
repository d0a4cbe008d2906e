/*
 * Drives the editing calls of ProfileDraft on small JSON documents and compares the document that
 * comes out. A test builds a draft, looks up a row by its id, passes that row to an add, edit,
 * remove, restore, move or run-as call, and reads the JSON back. Row ids carry an index or a
 * package name, so a row describes the draft as it was when looked up and is usually fetched anew
 * after a change. Calls that must have no effect are checked against a copy of the draft or
 * through changed().
 */
#include "Profiles/StartupEdits.h"

#include "Platform/PlatformDocument.h"
#include "Profiles/ProfileDraft.h"
#include "Profiles/StartupProblem.h"
#include "Profiles/StartupRow.h"
#include "Support/JsonText.h"

#include <QByteArray>
#include <QList>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

const StartupRunAs editsRoot = StartupRunAs::root();
const StartupRunAs editsAgent = StartupRunAs::agent();

// The version 1 marks the document as already saved, so changed() stays false until an edit really
// alters something. The parents keep the order in which they are given.
ProfileDraft editsDraft(const QByteArray &own, const QList<QByteArray> &parents = {})
{
    QList<PlatformDocument> ancestors;
    for (const QByteArray &parent : parents)
        ancestors.append(test::platformDocument(parent));
    return ProfileDraft(test::platformDocument(own), 1, ancestors);
}

// Takes in the whole document, so a comparison also catches keys that an edit left behind or
// touched by mistake.
QByteArray editsText(const ProfileDraft &draft)
{
    return draft.document.jsonValue().toJSON();
}

// The row of that id in the draft's current rows.
StartupRow editsRow(const ProfileDraft &draft, const QString &id)
{
    for (const StartupRow &row : draft.startupRows()) {
        if (row.id == id)
            return row;
    }
    // The ASSERT macros need a function returning void, so a missing row is recorded as a failure
    // here and the test goes on with an empty row.
    ADD_FAILURE() << "no row " << id.toStdString();
    return StartupRow {};
}

TEST(StartupEditsTest, APackageLineGoesToItsListAndOnlyOnce)
{
    ProfileDraft draft = editsDraft(R"({"id": "c", "software": {"setup": ["ls"]}})");
    // Packages install as root, so the run-as chosen for the line plays no part.
    EXPECT_TRUE(draft.addStartup(u"  apt-get install -y jq  "_s, editsAgent));
    EXPECT_EQ(editsText(draft), test::canonicalJSON(R"({"id": "c", "software": {"apt": ["jq"], "setup": ["ls"]}})"));
    const StartupRow jq = editsRow(draft, u"package:apt:jq"_s);
    // Packages are numbered ahead of setup commands, so jq takes 1 and the existing ls moves to 2.
    EXPECT_EQ(jq.number, 1);

    // Comparing whole drafts covers more than the JSON text, so a refused add may not alter the
    // draft in any way that equality sees.
    const ProfileDraft before = draft;
    EXPECT_EQ(draft.startupProblem(u"apt-get install -y jq"_s, editsRoot), StartupProblem::duplicate(1));
    // One name already in the list makes the whole line a duplicate.
    EXPECT_EQ(draft.startupProblem(u"apt install git jq"_s, editsRoot), StartupProblem::duplicate(1));
    EXPECT_FALSE(draft.addStartup(u"apt-get install -y jq"_s, editsRoot));
    EXPECT_EQ(draft, before);

    // Same name, other manager: no duplicate.
    EXPECT_EQ(draft.startupProblem(u"npm install -g jq"_s, editsRoot), std::nullopt);
    // One line can name several packages; they are appended to the list in the order typed, behind
    // jq.
    EXPECT_TRUE(draft.addStartup(u"apt install ripgrep fd-find"_s, editsRoot));
    EXPECT_EQ(editsText(draft),
        test::canonicalJSON(R"({"id": "c", "software": {"apt": ["jq", "ripgrep", "fd-find"], "setup": ["ls"]}})"));
}

TEST(StartupEditsTest, ProblemsOfATypedLine)
{
    const QByteArray parent
        = R"({"id": "p", "software": {"setup": ["make", "bash /tmp/inherited.sh"], "apt": ["git"]}})";
    const ProfileDraft draft = editsDraft(
        R"({"id": "c", "software": {"setup": [{"skip": "make"}, "echo own"], "apt": ["-git"]}})", { parent });
    struct Case
    {
        QString text;
        StartupRunAs runAs;
        std::optional<StartupProblem> problem;
    };
    // The text is trimmed before it is compared, and the comparison minds case, so "Make" is no
    // duplicate of "make". The path in a refusal is the one found in the command, and a run-as
    // other than agent, such as "operator", is treated like root.
    const Case cases[] = {
        { u""_s, editsRoot, StartupProblem::empty() },
        { u" \t\n "_s, editsAgent, StartupProblem::empty() },
        // Skipped and dropped rows still hold their lines.
        { u"make"_s, editsAgent, StartupProblem::duplicate(2) },
        { u"apt-get install -y git"_s, editsRoot, StartupProblem::duplicate(1) },
        { u"\n echo own \n"_s, editsRoot, StartupProblem::duplicate(4) },
        // A duplicate is told before a refusal.
        { u"bash /tmp/inherited.sh"_s, editsRoot, StartupProblem::duplicate(3) },
        { u"bash /tmp/x.sh"_s, editsRoot, StartupProblem::refused(u"/tmp/x.sh"_s) },
        { u"bash /tmp/x.sh"_s, editsAgent, std::nullopt },
        { u"bash /tmp/x.sh"_s, StartupRunAs { u"operator"_s }, StartupProblem::refused(u"/tmp/x.sh"_s) },
        { u"Make"_s, editsRoot, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(draft.startupProblem(c.text, c.runAs), c.problem);
    }
}

TEST(StartupEditsTest, AddingALine)
{
    ProfileDraft draft = editsDraft(R"({"id": "c"})");
    // Neither attempt may leave an empty "software" or "setup" behind, which is why the whole
    // document is compared afterwards.
    EXPECT_FALSE(draft.addStartup(u"bash /tmp/x.sh"_s, editsRoot));
    EXPECT_FALSE(draft.addStartup(u"   "_s, editsRoot));
    EXPECT_EQ(editsText(draft), test::canonicalJSON(R"({"id": "c"})"));

    // The same command that was refused as root is accepted as agent, and it is stored without the
    // spaces around it.
    EXPECT_TRUE(draft.addStartup(u" bash /tmp/x.sh "_s, editsAgent));
    EXPECT_TRUE(draft.addStartup(u"make all"_s, editsRoot));
    // Added lines are always written as objects, root ones too.
    EXPECT_EQ(editsText(draft), test::canonicalJSON(R"({"id": "c", "software": {"setup": [
        {"command": "bash /tmp/x.sh", "runAs": "agent"}, {"command": "make all", "runAs": "root"}]}})"));

    // A line refused on a row because it was saved before is still refused when typed anew.
    ProfileDraft saved = editsDraft(R"({"id": "c", "software": {"setup": ["bash /tmp/x.sh"]}})");
    // The saved line itself does not block saving, so the list of refused rows is empty.
    EXPECT_EQ(saved.startupRefused(), QList<qsizetype> {});
    // The added "--again" matters: typed exactly as stored, the line would be reported as a
    // duplicate of row 1 before the refusal was looked at.
    EXPECT_EQ(saved.startupProblem(u"bash /tmp/x.sh --again"_s, editsRoot), StartupProblem::refused(u"/tmp/x.sh"_s));
}

TEST(StartupEditsTest, EditingAnOwnCommand)
{
    ProfileDraft draft = editsDraft(R"({"id": "c", "software": {"setup": [
        "make", {"command": "sync", "runAs": "agent", "machine": true}]}})");

    // Its own row is left out of the duplicate check.
    const StartupRow make = editsRow(draft, u"own:0"_s);
    // The third argument names the row being edited. Without it, "make" would be found in the list
    // and reported as a duplicate of row 1.
    EXPECT_EQ(draft.startupProblem(u"make"_s, editsAgent, &make), std::nullopt);
    // The text stays the same and the run-as changes, which is enough to turn the stored plain
    // string into an object.
    draft.editStartup(make, u"make"_s, editsAgent);

    // The machine flag stays with the line.
    draft.editStartup(editsRow(draft, u"own:1"_s), u"sync --all"_s, editsRoot);
    EXPECT_EQ(editsText(draft), test::canonicalJSON(R"({"id": "c", "software": {"setup": [
        {"command": "make", "runAs": "agent"}, {"command": "sync --all", "runAs": "root", "machine": true}]}})"));

    // A text that has a problem changes nothing.
    const ProfileDraft before = draft;
    // This text already belongs to the second row, so it is a duplicate; the next call fails for
    // the other reason, a root line that runs a file under /tmp.
    draft.editStartup(editsRow(draft, u"own:0"_s), u"sync --all"_s, editsRoot);
    draft.editStartup(editsRow(draft, u"own:0"_s), u"bash /tmp/x.sh"_s, editsRoot);
    EXPECT_EQ(draft, before);

    // Into a package: the line goes and the package joins its list.
    draft.editStartup(editsRow(draft, u"own:0"_s), u"npm install -g typescript"_s, editsRoot);
    EXPECT_EQ(editsText(draft), test::canonicalJSON(R"({"id": "c", "software": {"npm": ["typescript"], "setup": [
        {"command": "sync --all", "runAs": "root", "machine": true}]}})"));

    // Cleared, it is removed.
    draft.editStartup(editsRow(draft, u"own:0"_s), u" \n"_s, editsRoot);
    // With make gone, the sync line moved up from own:1 to own:0, so this cleared the last
    // command. The "setup" key goes with it, while "software" stays because it still holds npm.
    EXPECT_EQ(editsText(draft), test::canonicalJSON(R"({"id": "c", "software": {"npm": ["typescript"]}})"));
}

TEST(StartupEditsTest, EditingAPackageRow)
{
    const QByteArray parent = R"({"id": "p", "software": {"apt": ["jq"]}})";
    ProfileDraft draft = editsDraft(R"({"id": "c", "software": {"apt": ["curl"]}})", { parent });

    // The opposite direction, from package to command. Here the chosen run-as does count, and the
    // "apt" list that became empty is removed.
    draft.editStartup(editsRow(draft, u"package:apt:curl"_s), u"make"_s, editsAgent);
    EXPECT_EQ(editsText(draft),
        test::canonicalJSON(R"({"id": "c", "software": {"setup": [{"command": "make", "runAs": "agent"}]}})"));

    // The parent's jq is taken over by an own jq, then edited into a line naming jq and git:
    // jq is the parent's again and git is added, although the parent's jq would count as a
    // duplicate of the new line once the own one is gone.
    draft = editsDraft(R"({"id": "c", "software": {"apt": ["jq"]}})", { parent });
    // A package named by both the parent and the child gives one row, and that row is the editable
    // own one.
    EXPECT_EQ(draft.startupRows().size(), 1);
    draft.editStartup(editsRow(draft, u"package:apt:jq"_s), u"apt-get install -y jq git"_s, editsRoot);
    // Of the two typed names only git is written. The own jq has been taken out, and the parent's
    // jq already covers that name.
    EXPECT_EQ(editsText(draft), test::canonicalJSON(R"({"id": "c", "software": {"apt": ["git"]}})"));

    // Inherited rows are not edited in place.
    draft = editsDraft(R"({"id": "c"})", { parent });
    // The copy shows that the edit neither adds yq nor writes a "-jq" to drop the parent's
    // package.
    const ProfileDraft before = draft;
    draft.editStartup(editsRow(draft, u"package:apt:jq"_s), u"apt-get install -y yq"_s, editsRoot);
    EXPECT_EQ(draft, before);
}

TEST(StartupEditsTest, RemovingAndRestoringInheritedRows)
{
    const QByteArray parent = R"({"id": "p", "software": {"setup": ["make", "ls"], "apt": ["git"]}})";
    ProfileDraft draft = editsDraft(R"({"id": "c", "software": {"setup": ["own"]}})", { parent });
    // This row is fetched once and used for the whole test. It stays usable because nothing here
    // changes the parent, so profile:0 keeps meaning the parent's make.
    const StartupRow make = editsRow(draft, u"profile:0"_s);

    // Editing an inherited line changes nothing; clearing it skips it, as Remove does.
    draft.editStartup(make, u"make -j"_s, editsRoot);
    EXPECT_EQ(editsText(draft), test::canonicalJSON(R"({"id": "c", "software": {"setup": ["own"]}})"));
    draft.editStartup(make, u""_s, editsRoot);
    // The line was already skipped by the clearing above, so this second request must not write
    // another skip; the expected list holds just one.
    draft.removeStartup(make);
    EXPECT_EQ(
        editsText(draft), test::canonicalJSON(R"({"id": "c", "software": {"setup": [{"skip": "make"}, "own"]}})"));
    // The row remains in the list, marked as removed, which is what gives the person something to
    // restore.
    EXPECT_TRUE(editsRow(draft, u"profile:0"_s).removed);

    // Restoring takes back every equal skip.
    draft.document = test::platformDocument(
        R"({"id": "c", "software": {"setup": [{"skip": "make"}, {"skip": "ls"}, {"skip": "make"}, "own"]}})");
    // Both skips of make go in one call. With one left over, the row would still be struck out
    // after a restore. The skip of ls belongs to another row and stays.
    draft.restoreStartup(make);
    EXPECT_EQ(editsText(draft), test::canonicalJSON(R"({"id": "c", "software": {"setup": [{"skip": "ls"}, "own"]}})"));

    // An inherited package is marked dropped, and comes back.
    const StartupRow git = editsRow(draft, u"package:apt:git"_s);
    draft.removeStartup(git);
    // Repeated on purpose: dropping a package twice must leave a single "-git" in the list.
    draft.removeStartup(git);
    EXPECT_EQ(draft.document.value({ u"software"_s, u"apt"_s }), test::json(R"(["-git"])"));
    EXPECT_TRUE(editsRow(draft, u"package:apt:git"_s).removed);
    draft.restoreStartup(git);
    // The "-git" was the only element, so the key disappears and no empty "apt" list remains.
    EXPECT_EQ(draft.document.value({ u"software"_s, u"apt"_s }), std::nullopt);
}

TEST(StartupEditsTest, RestoringWithNothingToTakeBackLeavesTheDocumentAlone)
{
    // Writing the list back would turn the stored string into an array.
    ProfileDraft draft = editsDraft(
        R"({"id": "c", "software": {"setup": "make"}})", { R"({"id": "p", "software": {"setup": ["ls"]}})" });
    // The first row is inherited but not skipped, the second is an own command read from the plain
    // string. Neither has a skip to take back.
    draft.restoreStartup(editsRow(draft, u"profile:0"_s));
    draft.restoreStartup(editsRow(draft, u"own:0"_s));
    EXPECT_FALSE(draft.changed());
}

TEST(StartupEditsTest, OwnCommandsMoveAroundElementsOfNoKnownForm)
{
    // Own indexes count commands only: "a" is 0 and "b" is 1, although they stand at positions 1
    // and 3 of the stored list. The skip and the "future" element have to survive every edit.
    const QByteArray start = R"({"id": "c", "software": {"setup": [
        {"skip": "s"}, "a", {"future": "u"}, "b"]}})";

    ProfileDraft removing = editsDraft(start);
    removing.removeStartup(editsRow(removing, u"own:0"_s));
    // The remaining commands fill the command places from the front, so b moves into the place of
    // a, ahead of the unknown element, and the last place goes away.
    EXPECT_EQ(editsText(removing),
        test::canonicalJSON(R"({"id": "c", "software": {"setup": [{"skip": "s"}, "b", {"future": "u"}]}})"));

    ProfileDraft adding = editsDraft(start);
    // A new command goes behind the last element, so it becomes own:2 and leaves the places before
    // it as they were.
    EXPECT_TRUE(adding.addStartup(u"c"_s, editsRoot));
    EXPECT_EQ(editsText(adding), test::canonicalJSON(R"({"id": "c", "software": {"setup": [
        {"skip": "s"}, "a", {"future": "u"}, "b", {"command": "c", "runAs": "root"}]}})"));

    ProfileDraft moving = editsDraft(start);
    // Both arguments are own indexes, not positions in the stored list. The two commands change
    // places around the unknown element, which stays in the middle.
    moving.moveStartup(1, 0);
    EXPECT_EQ(editsText(moving),
        test::canonicalJSON(R"({"id": "c", "software": {"setup": [{"skip": "s"}, "b", {"future": "u"}, "a"]}})"));
}

TEST(StartupEditsTest, MovingOwnCommands)
{
    struct Case
    {
        const char *name;
        qsizetype from;
        qsizetype to;
        QByteArray setup;
    };
    // The target is the index the line has after the move: taking a from 0 to 2 gives b, c, a.
    // Valid indexes for three commands are 0 to 2, and a move with either end outside that range
    // is ignored instead of being cut to fit.
    const Case cases[] = {
        { "first to last", 0, 2, R"(["b", "c", "a"])" },
        { "last to first", 2, 0, R"(["c", "a", "b"])" },
        { "one down", 0, 1, R"(["b", "a", "c"])" },
        { "same place", 1, 1, R"(["a", "b", "c"])" },
        { "past the end", 0, 3, R"(["a", "b", "c"])" },
        { "before the start", -1, 0, R"(["a", "b", "c"])" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProfileDraft draft = editsDraft(R"({"id": "c", "software": {"setup": ["a", "b", "c"]}})");
        draft.moveStartup(c.from, c.to);
        EXPECT_EQ(draft.document.value({ u"software"_s, u"setup"_s }), test::json(c.setup));
    }

    ProfileDraft draft = editsDraft(
        R"({"id": "c", "software": {"setup": ["a", "b", "c"]}})", { R"({"id": "p", "software": {"setup": ["x"]}})" });
    // This form takes a row and an offset instead of two indexes. From own index 2, an offset of
    // -2 gives 0, so c comes first. The parent's x stands above it in the list but is not counted.
    draft.moveStartup(editsRow(draft, u"own:2"_s), -2);
    EXPECT_EQ(draft.document.value({ u"software"_s, u"setup"_s }), test::json(R"(["c", "a", "b"])"));
    // Rows without an own index, and a zero offset, move nothing.
    const ProfileDraft before = draft;
    // An inherited row has no own index to start from, so even a valid-looking offset does
    // nothing.
    draft.moveStartup(editsRow(draft, u"profile:0"_s), 1);
    draft.moveStartup(editsRow(draft, u"own:0"_s), 0);
    EXPECT_EQ(draft, before);
}

TEST(StartupEditsTest, RunAsOfAnOwnCommand)
{
    ProfileDraft draft = editsDraft(R"({"id": "c", "software": {"setup": ["make",
        {"command": "sync", "runAs": "agent", "machine": true}]}})",
        { R"({"id": "p", "software": {"setup": ["x"]}})" });

    // The same run-as leaves even a plain string as it is.
    draft.setStartupRunAs(editsRow(draft, u"own:0"_s), editsRoot);
    // A plain string already reads as root. Rewriting it as an object would mean the same but
    // would mark the draft as changed.
    EXPECT_FALSE(draft.changed());
    // The run-as of an inherited line belongs to the parent's document, so the request is dropped
    // without writing an own copy.
    draft.setStartupRunAs(editsRow(draft, u"profile:0"_s), editsAgent);
    EXPECT_FALSE(draft.changed());

    // A plain string can't carry a run-as of agent, so make becomes an object here. The next call
    // changes the run-as of an existing object and leaves its machine flag alone.
    draft.setStartupRunAs(editsRow(draft, u"own:0"_s), editsAgent);
    draft.setStartupRunAs(editsRow(draft, u"own:1"_s), editsRoot);
    EXPECT_EQ(draft.document.value({ u"software"_s, u"setup"_s }), test::json(R"([
        {"command": "make", "runAs": "agent"}, {"command": "sync", "runAs": "root", "machine": true}])"));
}

TEST(StartupEditsTest, StaleRowsChangeNothing)
{
    ProfileDraft draft = editsDraft(R"({"id": "c", "software": {"setup": ["a", "b"]}})");
    // Holds own index 1, the place of b before the removal. Afterwards the list has one command,
    // at index 0, so the index points past the end.
    const StartupRow second = editsRow(draft, u"own:1"_s);
    draft.removeStartup(editsRow(draft, u"own:0"_s));
    // The checks below mean something only if the list really shrank, so the test stops here
    // otherwise.
    ASSERT_EQ(draft.document.value({ u"software"_s, u"setup"_s }), test::json(R"(["b"])"));

    const ProfileDraft before = draft;
    draft.removeStartup(second);
    draft.editStartup(second, u"c"_s, editsRoot);
    // The package form is tried separately because it writes to another list: with no line to
    // replace, typescript must not be added to npm either.
    draft.editStartup(second, u"npm install -g typescript"_s, editsRoot);
    draft.setStartupRunAs(second, editsAgent);
    draft.moveStartup(second, -1);
    EXPECT_EQ(draft, before);
}

} // namespace
} // namespace quenby
