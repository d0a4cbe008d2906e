/*
 * Checks the cycle that carries edits of a team to the platform. edit puts in a changed draft,
 * save hands out the team with a version and a ticket, and saved or failed closes that save by its
 * ticket. A conflict stops saving until reloaded brings the platform's copy and sets the person's
 * edit aside; reapply then merges the edit onto that copy, and dropKept lets it go. The fixture
 * gives both sides the same starting team, so a test can change it here, elsewhere or both.
 */
#include "Board/TeamDraftSaving.h"

#include "Cloud/CloudWords.h"

#include <functional>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TeamNode savingNode(const QString &key, double x = 0, bool lead = false)
{
    return TeamNode { key, u"profile-"_s + key, key.toUpper(), lead, x, 0 };
}

BoardEdge savingLine(const QString &from, const QString &to)
{
    return BoardEdge { from, to, { LinePermission::delegateTask, LinePermission::sendMessage }, {} };
}

QStringList savingKeys(const PlatformTeam &team)
{
    QStringList keys;
    for (const TeamNode &node : team.nodes)
        keys.append(node.key);
    return keys;
}

// Writes each line as from>to, for example a>b. A set is enough because the order of lines does
// not matter to these tests.
QSet<QString> savingLines(const PlatformTeam &team)
{
    QSet<QString> lines;
    for (const BoardEdge &line : team.edges)
        lines.insert(line.from + u'>' + line.to);
    return lines;
}

class TeamDraftSavingTest : public ::testing::Test
{
protected:
    // The team as both sides knew it: a leads, b works, lines both ways between them.
    const PlatformTeam read { u"crew"_s, u"Crew"_s, std::nullopt, { savingNode(u"a"_s, 0, true), savingNode(u"b"_s, 300) },
        { savingLine(u"a"_s, u"b"_s), savingLine(u"b"_s, u"a"_s) } };

    // A saving at version 5 whose next save, after moving a, is refused for a conflict.
    TeamDraftSaving conflicted()
    {
        TeamDraftSaving saving(read, 5);
        TeamDraft draft = saving.draft();
        draft.move(u"a"_s, { 40, 80 });
        saving.edit(draft);
        const std::optional<TeamDraftSaving::Save> sent = saving.save();
        saving.failed(sent->ticket, u"team_conflict"_s);
        return saving;
    }
};

} // namespace

TEST_F(TeamDraftSavingTest, SavesEditsAgainstTheLastVersionAndAgainForEditsMadeDuringASave)
{
    TeamDraftSaving saving(read, 5);
    EXPECT_EQ(saving.phase(), TeamDraftSaving::Phase::saved);
    EXPECT_FALSE(saving.save().has_value());

    TeamDraft draft = saving.draft();
    draft.rename(u"b"_s, u"Builder"_s);
    saving.edit(draft);
    EXPECT_EQ(saving.phase(), TeamDraftSaving::Phase::dirty);
    ASSERT_TRUE(saving.autoSaves());
    const std::optional<TeamDraftSaving::Save> first = saving.save();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->team, draft.team);
    EXPECT_EQ(first->version, 5);
    EXPECT_EQ(saving.phase(), TeamDraftSaving::Phase::saving);
    // Only one save is out at a time, so a second request gives nothing until the first is
    // answered.
    EXPECT_FALSE(saving.save().has_value());

    // An edit while the save is out waits for it and goes with the new version.
    draft.setLead(u"b"_s);
    saving.edit(draft);
    EXPECT_FALSE(saving.autoSaves());
    // The answer raises the version to 6, but the draft now has b as its lead and the sent team
    // did not, so the phase goes back to dirty instead of saved.
    saving.saved(first->ticket, 6);
    EXPECT_EQ(saving.version(), 6);
    EXPECT_EQ(saving.phase(), TeamDraftSaving::Phase::dirty);
    const std::optional<TeamDraftSaving::Save> second = saving.save();
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->version, 6);
    EXPECT_EQ(second->team.lead()->key, u"b"_s);
    saving.saved(second->ticket, 7);
    EXPECT_EQ(saving.phase(), TeamDraftSaving::Phase::saved);

    // A team never saved is sent with no version.
    TeamDraftSaving fresh(PlatformTeam(u"new"_s, u"New"_s, std::nullopt, {}, {}), std::nullopt);
    TeamDraft added = fresh.draft();
    ASSERT_TRUE(std::holds_alternative<QString>(added.add(u"p"_s, u"Planner"_s, {})));
    fresh.edit(added);
    EXPECT_EQ(fresh.save()->version, std::nullopt);
}

TEST_F(TeamDraftSavingTest, AConflictKeepsTheDraftAndPausesSavingUntilAReload)
{
    TeamDraftSaving saving = conflicted();
    EXPECT_EQ(saving.phase(), TeamDraftSaving::Phase::conflicted);
    EXPECT_EQ(saving.draft().team.nodes[0].x, 40);
    // The version stays at 5 until a reload, as the refusal does not tell which version the
    // platform holds.
    EXPECT_EQ(saving.version(), 5);
    EXPECT_FALSE(saving.autoSaves());
    EXPECT_FALSE(saving.save().has_value());
    EXPECT_EQ(saving.reloadOffer(), u"This team changed elsewhere. Reload it, then make your change again."_s);
    EXPECT_EQ(saving.failure(), u"team_conflict"_s);

    // The person may keep editing; nothing is saved over the other change.
    TeamDraft draft = saving.draft();
    draft.rename(u"a"_s, u"Lead"_s);
    // edit still stores the draft but does not turn the phase to dirty, which would let the next
    // save through.
    saving.edit(draft);
    EXPECT_EQ(saving.draft(), draft);
    EXPECT_EQ(saving.phase(), TeamDraftSaving::Phase::conflicted);
    EXPECT_FALSE(saving.save().has_value());
}

TEST_F(TeamDraftSavingTest, OtherRefusalsKeepTheDraftAndLetTheNextPauseSaveAgain)
{
    // Codes other than team_conflict lead back to dirty, so the same edit can go out again against
    // the same version 5.
    for (const QString &code : { u"unavailable"_s, u"team_invalid"_s, u"team_profile_missing"_s }) {
        SCOPED_TRACE(code.toStdString());
        TeamDraftSaving saving(read, 5);
        TeamDraft draft = saving.draft();
        draft.remove(u"b"_s);
        saving.edit(draft);
        const std::optional<TeamDraftSaving::Save> sent = saving.save();
        saving.failed(sent->ticket, code);
        EXPECT_EQ(saving.phase(), TeamDraftSaving::Phase::dirty);
        EXPECT_EQ(saving.draft(), draft);
        EXPECT_EQ(saving.failureWords(), CloudWords::sentence(code));
        EXPECT_FALSE(saving.reloadOffer().has_value());
        const std::optional<TeamDraftSaving::Save> again = saving.save();
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(again->version, 5);
        saving.saved(again->ticket, 6);
        EXPECT_FALSE(saving.failure().has_value());
    }
}

TEST_F(TeamDraftSavingTest, ReloadTakesThePlatformsCopyAndKeepsThePersonsEditAside)
{
    TeamDraftSaving saving = conflicted();
    const TeamDraft mine = saving.draft();
    PlatformTeam platform = read;
    platform.name = u"Crew two"_s;
    saving.reloaded(platform, 9);

    EXPECT_EQ(saving.draft().team, platform);
    EXPECT_EQ(saving.version(), 9);
    EXPECT_EQ(saving.phase(), TeamDraftSaving::Phase::saved);
    EXPECT_FALSE(saving.reloadOffer().has_value());
    EXPECT_FALSE(saving.failure().has_value());
    EXPECT_EQ(saving.kept(), mine);

    // Works on a copy, so that dropping the edit here leaves saving with its kept edit for the
    // reapply below.
    TeamDraftSaving dropped = saving;
    dropped.dropKept();
    EXPECT_FALSE(dropped.kept().has_value());
    EXPECT_EQ(dropped.phase(), TeamDraftSaving::Phase::saved);

    // Carried over, the move goes with the other change and saves against the new version.
    EXPECT_TRUE(saving.reapply());
    EXPECT_FALSE(saving.kept().has_value());
    EXPECT_EQ(saving.draft().team.name, u"Crew two"_s);
    // Only a's place differs between the edit and the team it started from, so the platform's new
    // name survives next to the move.
    EXPECT_EQ(saving.draft().team.nodes[0].x, 40);
    const std::optional<TeamDraftSaving::Save> sent = saving.save();
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(sent->version, 9);
}

TEST_F(TeamDraftSavingTest, AnswersToASaveFromBeforeAReloadAreIgnored)
{
    TeamDraftSaving saving(read, 5);
    TeamDraft draft = saving.draft();
    draft.move(u"b"_s, { 1, 1 });
    saving.edit(draft);
    const std::optional<TeamDraftSaving::Save> sent = saving.save();
    // The save is still out when the reload comes, which makes its ticket stale.
    saving.reloaded(read, 8);
    const TeamDraftSaving afterReload = saving;
    // Taking this answer would set the version to 6 while the draft already rests on 8. Comparing
    // the whole object shows that the late answer changes no other state either.
    saving.saved(sent->ticket, 6);
    EXPECT_EQ(saving, afterReload);
    saving.failed(sent->ticket, u"team_conflict"_s);
    EXPECT_EQ(saving, afterReload);
    EXPECT_EQ(saving.version(), 8);
}

TEST_F(TeamDraftSavingTest, ReapplyCarriesTheEditOverOntoChangesMadeElsewhere)
{
    struct Case
    {
        const char *what;
        // Run on its own draft of read to make the platform's copy; here, below it, makes the
        // person's refused edit. Both start from the same team, which lets reapply tell what each
        // side changed.
        std::function<void(TeamDraft &)> elsewhere;
        std::function<void(TeamDraft &)> here;
        QStringList keys;
        QSet<QString> lines;
        QString lead;
        // What reapply returns: false if some part of the edit found no place.
        bool whole;
    };
    const QList<Case> cases {
        { "members added on both sides stay",
            [](TeamDraft &d) { (void)d.add(u"p"_s, u"Critic"_s, { 0, 100 }); },
            [](TeamDraft &d) {
                (void)d.add(u"p"_s, u"Reviewer"_s, { 0, 200 });
                d.connect(u"a"_s, u"reviewer"_s);
                d.setLead(u"b"_s);
            },
            { u"a"_s, u"b"_s, u"critic"_s, u"reviewer"_s },
            { u"a>b"_s, u"b>a"_s, u"a>reviewer"_s, u"reviewer>a"_s }, u"b"_s, true },
        { "a key taken elsewhere is made afresh and its lines follow",
            [](TeamDraft &d) { (void)d.add(u"p"_s, u"Reviewer"_s, { 0, 100 }); },
            [](TeamDraft &d) {
                (void)d.add(u"q"_s, u"Reviewer"_s, { 0, 200 });
                // Both sides made the key reviewer. The platform's member keeps it, this one
                // becomes reviewer-2, and a line drawn here to reviewer must follow to reviewer-2
                // or it would join b to the other side's member.
                d.connect(u"b"_s, u"reviewer"_s);
            },
            { u"a"_s, u"b"_s, u"reviewer"_s, u"reviewer-2"_s },
            { u"a>b"_s, u"b>a"_s, u"b>reviewer-2"_s, u"reviewer-2>b"_s }, u"a"_s, true },
        { "a removal here wins over a change elsewhere",
            [](TeamDraft &d) { d.rename(u"b"_s, u"Builder"_s); },
            [](TeamDraft &d) { d.remove(u"b"_s); },
            { u"a"_s }, {}, u"a"_s, true },
        { "a removal elsewhere stays and is reported",
            [](TeamDraft &d) { d.remove(u"b"_s); },
            [](TeamDraft &d) {
                // Neither the move nor the lead mark can land on b once it is gone, and the edit
                // does not bring it back, so reapply returns false.
                d.move(u"b"_s, { 5, 5 });
                d.setLead(u"b"_s);
            },
            { u"a"_s }, {}, u""_s, false },
        { "a line removed here and one added elsewhere",
            [](TeamDraft &d) {
                (void)d.add(u"p"_s, u"Critic"_s, { 0, 100 });
                // Adds critic>a and a>critic. The edit here takes out the first line, a>b, so b>a
                // and the two critic lines are left.
                d.connect(u"critic"_s, u"a"_s);
            },
            [](TeamDraft &d) { d.team.edges.removeFirst(); },
            { u"a"_s, u"b"_s, u"critic"_s }, { u"b>a"_s, u"critic>a"_s, u"a>critic"_s }, u"a"_s, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TeamDraftSaving saving(read, 5);
        TeamDraft mine = saving.draft();
        c.here(mine);
        saving.edit(mine);
        const std::optional<TeamDraftSaving::Save> sent = saving.save();
        saving.failed(sent->ticket, u"team_conflict"_s);
        TeamDraft platform(read);
        c.elsewhere(platform);
        saving.reloaded(platform.team, 9);

        EXPECT_EQ(saving.reapply(), c.whole);
        const PlatformTeam &team = saving.draft().team;
        EXPECT_EQ(savingKeys(team), c.keys);
        EXPECT_EQ(savingLines(team), c.lines);
        EXPECT_EQ(team.lead() ? team.lead()->key : QString(), c.lead);
    }
}

TEST_F(TeamDraftSavingTest, ReapplyStopsAtTwentyFourMembersAndCarriesTheRest)
{
    TeamDraftSaving saving(read, 5);
    TeamDraft mine = saving.draft();
    (void)mine.add(u"p"_s, u"Mine"_s, {});
    // This line depends on the new member, so it must drop out when mine finds no room.
    mine.connect(u"a"_s, u"mine"_s);
    mine.rename(u"a"_s, u"Head"_s);
    saving.edit(mine);
    saving.failed(saving.save()->ticket, u"team_conflict"_s);

    TeamDraft platform(read);
    // With a and b, the 22 added members fill the team to its limit of 24.
    for (int i = 0; i < 22; ++i)
        (void)platform.add(u"p"_s, u"Other"_s, {});
    ASSERT_EQ(platform.team.nodes.size(), 24);
    saving.reloaded(platform.team, 9);

    EXPECT_FALSE(saving.reapply());
    EXPECT_EQ(saving.draft().team.nodes.size(), 24);
    EXPECT_FALSE(saving.draft().team.node(u"mine"_s).has_value());
    EXPECT_EQ(savingLines(saving.draft().team), (QSet<QString> { u"a>b"_s, u"b>a"_s }));
    // The rename of a needs no room, so it is carried over although the added member is not.
    EXPECT_EQ(saving.draft().team.nodes[0].name, u"Head"_s);
}

TEST_F(TeamDraftSavingTest, ASecondReloadBeforeCarryingOverKeepsBothEdits)
{
    TeamDraftSaving saving = conflicted();
    // The reloaded copy has a back at 0 while the move to 40 waits as the kept edit.
    saving.reloaded(read, 9);
    // Edited again on the reloaded copy, then another conflict and reload.
    TeamDraft draft = saving.draft();
    draft.rename(u"b"_s, u"Builder"_s);
    saving.edit(draft);
    saving.failed(saving.save()->ticket, u"team_conflict"_s);
    // This reload has to join the new edit with the one already kept. If it replaced the kept
    // edit, the move of a would be lost and x would be 0 after reapply.
    saving.reloaded(read, 12);

    EXPECT_TRUE(saving.reapply());
    EXPECT_EQ(saving.draft().team.nodes[0].x, 40);
    EXPECT_EQ(saving.draft().team.nodes[1].name, u"Builder"_s);
    EXPECT_EQ(saving.save()->version, 12);
}
