/*
 * Checks the list of startup rows that ProfileDraft works out from its own document and those of
 * its parents, and what is derived from that list. The first tests fix which rows appear, in what
 * order and with which tags; the later ones cover refused lines, the row that failed at the last
 * start, the profile behind the inherited rows, and whether the draft can be saved. Several tests
 * build a saved draft and then replace its document, since refusals and failures depend on the
 * difference between the saved and the current text.
 */
#include "Profiles/StartupRows.h"

#include "Platform/PlatformDocument.h"
#include "Platform/PlatformEnvironmentIssue.h"
#include "Profiles/ProfileDraft.h"
#include "Profiles/StartupFailure.h"
#include "Profiles/StartupRow.h"
#include "Support/JsonText.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

using Tone = StartupRow::Tone;

PlatformDocument rowsDocument(const QByteArray &json)
{
    return test::platformDocument(json);
}

// A draft saved at version 1, so it counts as changed only after an edit.
ProfileDraft rowsSavedDraft(const QByteArray &own, const QList<QByteArray> &parents = {})
{
    QList<PlatformDocument> ancestors;
    // The parents are given nearest first, so a grandparent comes after the parent that extends
    // it.
    for (const QByteArray &parent : parents)
        ancestors.append(rowsDocument(parent));
    return ProfileDraft(rowsDocument(own), 1, ancestors);
}

// "number id command [tag]" per row, so a whole list compares in one line.
QStringList rowsOutline(const QList<StartupRow> &rows)
{
    QStringList outline;
    for (const StartupRow &row : rows) {
        QString line = QString::number(row.number) + u' ' + row.id + u' ' + row.command;
        // An own line without anything special has no tag, and its outline then ends with the
        // command.
        if (const std::optional<QString> tag = row.tag())
            line += u" [" + *tag + u']';
        outline.append(line);
    }
    return outline;
}

// The command is a count starting at 1 over the setup lines that ran, not a row number. Values
// left out stay unset, which lets a case check the wording without them.
PlatformEnvironmentIssue rowsIssue(const QString &code, std::optional<qint64> command,
    std::optional<qint64> exitCode = std::nullopt, std::optional<double> seconds = std::nullopt,
    std::optional<QString> output = std::nullopt)
{
    PlatformEnvironmentIssue issue;
    issue.manager = u"setup"_s;
    issue.code = code;
    issue.command = command;
    issue.exitCode = exitCode;
    issue.seconds = seconds;
    issue.output = std::move(output);
    return issue;
}

TEST(StartupRowsTest, InheritedCommandsFollowTheChainAndItsSkips)
{
    // The farthest profile gives its lines first: x and y, then the parent's make. The parent's
    // skip takes x out entirely, so y gets number 1.
    const QByteArray grandparent = R"({"id": "g", "name": "Base", "software": {"setup": ["x", "y"]}})";
    const QByteArray parent = R"({"id": "p", "extends": "g", "software": {"setup": ["make", {"skip": "x"}]}})";

    const ProfileDraft plain = rowsSavedDraft(R"({"id": "c", "extends": "p"})", { parent, grandparent });
    // The parent has no name, so its tag falls back to the id "p".
    EXPECT_EQ(rowsOutline(plain.startupRows()),
        (QStringList { u"1 profile:0 y [from Base]"_s, u"2 profile:1 make [from p]"_s }));
    EXPECT_EQ(plain.startupRows()[0].tone(), Tone::label);
    EXPECT_EQ(plain.startupRows()[0].profile(), u"Base"_s);

    // The own skip strikes the row out but keeps its place and number.
    const ProfileDraft skipping
        = rowsSavedDraft(R"({"id": "c", "software": {"setup": [{"skip": "y"}]}})", { parent, grandparent });
    const QList<StartupRow> rows = skipping.startupRows();
    // A skip in the own document works differently from the parent's: y stays visible as row 1 so
    // that it can be restored, and the tag no longer names Base.
    EXPECT_EQ(rowsOutline(rows), (QStringList { u"1 profile:0 y [skipped here]"_s, u"2 profile:1 make [from p]"_s }));
    EXPECT_TRUE(rows[0].removed);
    EXPECT_EQ(rows[0].tone(), Tone::warn);
    for (const StartupRow &row : rows) {
        EXPECT_TRUE(row.inherited());
        EXPECT_FALSE(row.editable());
        EXPECT_FALSE(row.draggable());
        EXPECT_FALSE(row.refusal);
    }
}

TEST(StartupRowsTest, GroupsComeInOrderWithTheMachinesPackagesAmongTheOwn)
{
    // The machine's document is passed like a parent and stands first in the list, but its
    // packages are shown among the own rows and not with the inherited ones.
    const QByteArray machine = R"({"id": "machine", "name": "its machine", "software": {"apt": ["curl", "git"]}})";
    const QByteArray parent = R"({"id": "base", "name": "Base",
        "software": {"apt": ["htop"], "npm": ["pnpm"], "setup": ["echo base"]}})";
    const ProfileDraft draft = rowsSavedDraft(R"({"id": "agent", "software": {
        "apt": ["-git", "jq"], "uv": ["ruff"],
        "setup": [{"skip": "nothing"}, {"command": "make", "runAs": "agent", "machine": true}, {"odd": 1},
                  {"command": "ls", "runAs": "root"}]}})",
        { machine, parent });

    const QList<StartupRow> rows = draft.startupRows();
    // Base comes first with its packages and then its command. The packages of the machine and the
    // draft follow as one group per manager, so jq comes after the machine's curl and git, and
    // "-git" marks the machine's git without a row of its own. The own commands close the list.
    // The skip that matches nothing and the odd element show no row.
    EXPECT_EQ(rowsOutline(rows),
        (QStringList {
            u"1 package:apt:htop apt-get install -y htop [from Base]"_s,
            u"2 package:npm:pnpm npm install -g pnpm [from Base]"_s,
            u"3 profile:0 echo base [from Base]"_s,
            u"4 package:apt:curl apt-get install -y curl [found on its machine]"_s,
            u"5 package:apt:git apt-get install -y git [uninstalls at the next start]"_s,
            u"6 package:apt:jq apt-get install -y jq"_s,
            u"7 package:uv:ruff uv tool install ruff"_s,
            u"8 own:0 make [added from its machine]"_s,
            u"9 own:1 ls"_s,
        }));

    // List positions are one less than the row numbers, so this is row 4, the machine's curl.
    EXPECT_EQ(rows[3].origin, StartupRow::Origin(StartupRow::Found {}));
    EXPECT_EQ(rows[3].tone(), Tone::info);
    EXPECT_FALSE(rows[3].editable());
    EXPECT_EQ(rows[4].tone(), Tone::warn);
    EXPECT_TRUE(rows[5].editable());
    EXPECT_FALSE(rows[5].draggable());
    EXPECT_EQ(rows[5].kind, StartupRow::Kind(StartupRow::Package { PlatformSoftwareList::apt, u"jq"_s }));
    // A package has no run-as in the document; its row reports root.
    EXPECT_EQ(rows[5].runAs, StartupRunAs::root());
    EXPECT_EQ(rows[7].tone(), Tone::info);
    EXPECT_EQ(rows[7].runAs, StartupRunAs::agent());
    EXPECT_TRUE(rows[7].machine);
    // Own indexes count the commands only, past the skip and the element of no known form.
    EXPECT_EQ(rows[7].ownIndex, 0);
    EXPECT_EQ(rows[8].ownIndex, 1);
    EXPECT_EQ(rows[8].tone(), Tone::label);
    EXPECT_TRUE(rows[8].draggable());

    // The machine is no profile: the inherited rows come from Base.
    EXPECT_EQ(draft.profiles().size(), 1);
    // The machine's document is nearer than Base and gives packages too, yet it must not be named
    // here.
    EXPECT_EQ(draft.startupProfile(), u"Base"_s);
}

TEST(StartupRowsTest, OnlyANewOwnRootLineIsRefused)
{
    struct Case
    {
        const char *name;
        QByteArray saved;
        QByteArray edited;
        QList<qsizetype> refused;
    };
    // These two give rows 1 and 2, the package before the line, so the own lines start at 3. The
    // inherited line would be refused if it were typed as a new root line, which makes it a real
    // test of the exemption.
    const QByteArray parent = R"({"id": "p", "software": {"setup": ["bash /tmp/inherited.sh"], "apt": ["jq"]}})";
    // What counts is whether the same command was saved with the same run-as. Saved as agent and
    // now root, it is a new root line and refused as row 3. In the case of the line saved before,
    // the name is changed as well, so that the draft has something to save.
    const Case cases[] = {
        { "new root line", R"({"id": "c"})", R"({"id": "c", "software": {"setup": ["ls", "bash /tmp/x.sh"]}})", { 4 } },
        { "line saved before", R"({"id": "c", "software": {"setup": ["bash /tmp/x.sh"]}})",
            R"({"id": "c", "name": "renamed", "software": {"setup": ["bash /tmp/x.sh"]}})", {} },
        { "saved as agent, now root",
            R"({"id": "c", "software": {"setup": [{"command": "bash /tmp/x.sh", "runAs": "agent"}]}})",
            R"({"id": "c", "software": {"setup": [{"command": "bash /tmp/x.sh", "runAs": "root"}]}})", { 3 } },
        { "run as agent", R"({"id": "c"})",
            R"({"id": "c", "software": {"setup": [{"command": "bash /tmp/x.sh", "runAs": "agent"}]}})", {} },
        { "any other run-as counts as root", R"({"id": "c"})",
            R"({"id": "c", "software": {"setup": [{"command": "bash /tmp/x.sh", "runAs": "Agent"}]}})", { 3 } },
        { "two refused", R"({"id": "c"})",
            R"({"id": "c", "software": {"setup": ["bash /tmp/a.sh", "ls", "cd ~ && make"]}})", { 3, 5 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProfileDraft draft = rowsSavedDraft(c.saved, { parent });
        // Only the current document is replaced; the saved one that the draft was built with stays
        // as the thing to compare against.
        draft.document = rowsDocument(c.edited);
        EXPECT_EQ(draft.startupRefused(), c.refused);
        // Each edited document differs from its saved one and is short, so a refused line is the
        // only thing here that can prevent saving.
        EXPECT_EQ(draft.canSave(), c.refused.isEmpty());
        const QList<StartupRow> rows = draft.startupRows();
        // The parent's package and line are never refused.
        EXPECT_FALSE(rows[0].refusal);
        EXPECT_FALSE(rows[1].refusal);
    }

    ProfileDraft draft = rowsSavedDraft(R"({"id": "c"})");
    draft.document = rowsDocument(R"({"id": "c", "software": {"setup": ["cp x //tmp//y"]}})");
    // Repeated slashes are folded before the path is judged and shown, so "//tmp//y" is recognised
    // as a path under /tmp.
    EXPECT_EQ(draft.startupRows()[0].refusal, u"/tmp/y"_s);
}

TEST(StartupRowsTest, FailureMarksTheLineThatRanAtTheGivenCount)
{
    struct Case
    {
        const char *name;
        QList<QByteArray> parents;
        QList<PlatformEnvironmentIssue> issues;
        std::optional<qsizetype> failedRow;
        std::optional<StartupFailure> failure;
    };
    // Without a parent, jq is row 1, a is 2 and b is 3. With the parent, its line is row 1, jq 2,
    // a 3 and b 4. Packages take row numbers but are not part of the count of lines that ran.
    const QByteArray own = R"({"id": "c", "software": {"setup": ["a", "b"], "apt": ["jq"]}})";
    const QByteArray oneInherited = R"({"id": "p", "software": {"setup": ["first"]}})";
    // In the first case, count 2 means b, which is row 3. With an inherited line, count 2 means a,
    // which is row 3 there. Running out of time leaves out the exit code, even though 137 is
    // given, and an empty output is treated as none. A count of 0 stops the search, so the valid
    // issue behind it is not used.
    const Case cases[] = {
        { "second own line", {}, { rowsIssue(u"setup_failed"_s, 2, 1, 12.34) }, 3,
            StartupFailure { u"Failed at its last start · exit 1 · 12.3 s"_s, std::nullopt } },
        { "past the lines that ran", {}, { rowsIssue(u"setup_failed"_s, 3, 1) }, std::nullopt, std::nullopt },
        { "time ran out", {}, { rowsIssue(u"setup_timed_out"_s, 1, 137, 600, u"still waiting"_s) }, 2,
            StartupFailure { u"Ran out of time at its last start · 600 s"_s, u"still waiting"_s } },
        { "inherited line counts first", { oneInherited }, { rowsIssue(u"setup_failed"_s, 2) }, 3,
            StartupFailure { u"Failed at its last start"_s, std::nullopt } },
        { "the inherited line itself", { oneInherited }, { rowsIssue(u"setup_failed"_s, 1, 2, std::nullopt, u""_s) }, 1,
            StartupFailure { u"Failed at its last start · exit 2"_s, std::nullopt } },
        { "issues naming no command are passed over", {},
            { rowsIssue(u"apt_failed"_s, 1), rowsIssue(u"setup_failed"_s, std::nullopt),
                rowsIssue(u"setup_failed"_s, 1, 5) },
            2, StartupFailure { u"Failed at its last start · exit 5"_s, std::nullopt } },
        { "a count below one ends the search", {}, { rowsIssue(u"setup_failed"_s, 0), rowsIssue(u"setup_failed"_s, 1) },
            std::nullopt, std::nullopt },
        { "no issues", {}, {}, std::nullopt, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ProfileDraft draft = rowsSavedDraft(own, c.parents);
        EXPECT_EQ(draft.startupFailedRow(c.issues), c.failedRow);
        // The loop passes over rows without a failure, so the count is what proves that one row is
        // marked when one is expected, and none otherwise.
        qsizetype failures = 0;
        for (const StartupRow &row : draft.startupRows(c.issues)) {
            if (!row.failure)
                continue;
            ++failures;
            EXPECT_EQ(row.number, c.failedRow);
            EXPECT_EQ(row.failure, c.failure);
        }
        EXPECT_EQ(failures, c.failedRow ? 1 : 0);
    }
}

TEST(StartupRowsTest, FailureFollowsTheSavedLineNotItsPlace)
{
    const QList<PlatformEnvironmentIssue> issues { rowsIssue(u"setup_failed"_s, 2, 1) };
    const QByteArray parent = R"({"id": "p", "software": {"setup": ["make"]}})";

    // The lines that ran were the parent's make and the own b; b moved up since.
    ProfileDraft moved = rowsSavedDraft(R"({"id": "c", "software": {"setup": ["b"]}})", { parent });
    moved.document = rowsDocument(R"({"id": "c", "software": {"setup": ["b", "make"]}})");
    // The count of 2 is looked up in the saved list, make then b, and gives the own b. In the
    // current list the parent's make is row 1 and b is row 2. The new own make is row 3 and plays
    // no part.
    EXPECT_EQ(moved.startupFailedRow(issues), 2);

    // Edited since the last start: nothing carries the failure.
    ProfileDraft edited = rowsSavedDraft(R"({"id": "c", "software": {"setup": ["b"]}})", { parent });
    edited.document = rowsDocument(R"({"id": "c", "software": {"setup": ["b --fixed"]}})");
    // The second line that ran was "b", and the current list holds "b --fixed", so the old failure
    // is not carried over to the new text.
    EXPECT_EQ(edited.startupFailedRow(issues), std::nullopt);

    // An own copy of the parent's line fails as the own line, not as the inherited one.
    const ProfileDraft twice = rowsSavedDraft(R"({"id": "c", "software": {"setup": ["make"]}})", { parent });
    // Both lines that ran read "make", so the text alone can't tell them apart. The second was the
    // own one, which is row 2.
    EXPECT_EQ(twice.startupFailedRow(issues), 2);

    // A line skipped since it ran keeps no failure on the struck-out row.
    ProfileDraft skipped = rowsSavedDraft(R"({"id": "c", "software": {"setup": ["b"]}})", { parent });
    skipped.document = rowsDocument(R"({"id": "c", "software": {"setup": ["b", {"skip": "make"}]}})");
    // Count 1 was the parent's make, which is still row 1 of the list but struck out, so no row is
    // reported.
    EXPECT_EQ(skipped.startupFailedRow({ rowsIssue(u"setup_failed"_s, 1) }), std::nullopt);
}

TEST(StartupRowsTest, ProfileOfTheInheritedRowsIsTheNearestThatGivesOne)
{
    const QByteArray empty = R"({"id": "p", "name": "Plain", "extends": "g"})";
    const QByteArray commands = R"({"id": "g", "name": "Tools", "software": {"setup": ["make"]}})";
    const QByteArray packages = R"({"id": "h", "software": {"npm": ["pnpm"]}})";

    const ProfileDraft fromCommands = rowsSavedDraft(R"({"id": "c"})", { empty, commands });
    // The nearest parent, Plain, has no packages or commands, so the search goes on to the next
    // one.
    EXPECT_EQ(fromCommands.startupProfile(), u"Tools"_s);
    EXPECT_EQ(fromCommands.startupProfileDocument(), rowsDocument(commands));

    // Packages alone are enough to count, and a profile without a name is reported by its id.
    EXPECT_EQ(rowsSavedDraft(R"({"id": "c"})", { empty, packages }).startupProfile(), u"h"_s);
    EXPECT_EQ(rowsSavedDraft(R"({"id": "c"})", { empty }).startupProfileDocument(), std::nullopt);

    // A parent whose lines are all skipped away by a nearer one gives nothing.
    const QByteArray skipping = R"({"id": "p", "software": {"setup": [{"skip": "make"}]}})";
    // What counts is what is left after the skips: the near parent holds only a skip, and that
    // skip takes away the one line of Tools.
    EXPECT_EQ(rowsSavedDraft(R"({"id": "c"})", { skipping, commands }).startupProfile(), std::nullopt);
}

TEST(StartupRowsTest, SavingNeedsAChangeRoomAndNoRefusedLine)
{
    const ProfileDraft unchanged = rowsSavedDraft(R"({"id": "c"})");
    EXPECT_FALSE(unchanged.canSave());
    // Having nothing to save is not a problem to tell the person about, so saving is off without a
    // sentence.
    EXPECT_EQ(unchanged.saveProblem(), std::nullopt);

    const ProfileDraft fresh(rowsDocument(R"({"id": "c"})"));
    // Without a version the draft has not been saved yet, so it can be saved without an edit.
    EXPECT_TRUE(fresh.canSave());

    ProfileDraft refused = rowsSavedDraft(R"({"id": "c"})");
    refused.document = rowsDocument(R"({"id": "c", "software": {"setup": ["bash /tmp/a.sh", "ls", "bash ~/b.sh"]}})");
    EXPECT_FALSE(refused.canSave());
    // The numbers are row numbers, so the harmless ls in between is what makes them 1 and 3.
    EXPECT_EQ(refused.saveProblem(), u"Can’t save: 1 and 3 run the agent’s files as root"_s);

    // Over the limit, the excess is the problem even when lines are refused too.
    ProfileDraft tooLong = refused;
    // This line has 5 + 20,000 = 20,005 characters. With the 14 of "bash /tmp/a.sh" the commands
    // come to 20,019, which is 19 over the limit; the quotes and brackets of the JSON are not
    // counted.
    const QString longLine = u"echo "_s + QString(20000, u'x');
    tooLong.edit([&](PlatformDocument &document) {
        document.set({ u"software"_s, u"setup"_s },
            JSONValue(JSONValue::Array { JSONValue(u"bash /tmp/a.sh"_s), JSONValue(longLine) }));
    });
    // Shows that a refused line is really present, so the sentence below is chosen over the one
    // about refused rows and is not merely the only one left.
    EXPECT_EQ(tooLong.startupRefused(), QList<qsizetype> { 1 });
    EXPECT_FALSE(tooLong.canSave());
    EXPECT_EQ(tooLong.saveProblem(), u"19 characters over the 20,000 limit"_s);
}

} // namespace
} // namespace quenby
