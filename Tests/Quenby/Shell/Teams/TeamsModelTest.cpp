#include "Shell/Teams/TeamsModel.h"

#include "Board/TeamDraftSaving.h"
#include "Profiles/ProfileDraft.h"
#include "Shell/Kit/EditBuffer.h"

#include "Quenby/Shell/PlatformAreaFixture.h"
#include "Quenby/Shell/Teams/TeamsModelFixture.h"
#include "Support/JsonText.h"
#include "Support/RunTask.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <random>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace quenby;
using namespace quenby::test;

namespace {

using TeamsModelAnswer = FakeTeamsPlatform::Answer;
using TeamsModelPhase = TeamDraftSaving::Phase;

class TeamsModelTest : public TeamsModelFixture
{
protected:
    TeamsModelTest() { seed({ team(u"alpha"_s, u"Alpha"_s), team(u"beta"_s, u"Beta"_s) }); }

    [[nodiscard]] QStringList receivedNames() const
    {
        QStringList names;
        for (const ParkedTeamSave &save : fake.received)
            names.append(save.id + u':' + save.team.name);
        return names;
    }
};

TEST_F(TeamsModelTest, OpeningLoadsThePlatformsCopyAndClearsTheCanvasSelection)
{
    make(u"alpha"_s);
    ASSERT_TRUE(model->draft());
    EXPECT_EQ(model->draft()->team, *fake.team(u"alpha"_s));

    model->setSelectedNode(u"m1"_s);
    model->setSelectedLine(LineKey(u"m1"_s, u"m2"_s));
    model->setRenamingNode(u"m2"_s);
    model->setReversed(true);
    // The same id again loads nothing and keeps the selection.
    model->setSelected(u"alpha"_s);
    EXPECT_EQ(model->selectedNode(), u"m1"_s);

    model->setSelected(u"beta"_s);
    EXPECT_EQ(model->draft()->team.name, u"Beta"_s);
    EXPECT_EQ(model->selectedNode(), std::nullopt);
    EXPECT_EQ(model->selectedLine(), std::nullopt);
    // A rename field left open would rename a member of the team now shown.
    EXPECT_EQ(model->renamingNode(), std::nullopt);
    EXPECT_TRUE(model->reversed());

    model->setSelected(u"nowhere"_s);
    EXPECT_EQ(model->draft(), std::nullopt);
    EXPECT_EQ(model->selected(), u"nowhere"_s);
    // The next refresh closes it.
    model->refreshed();
    EXPECT_EQ(model->selected(), std::nullopt);
}

TEST_F(TeamsModelTest, ABurstOfChangesIsSavedOnceAfterItsLastChange)
{
    make(u"alpha"_s);
    QSignalSpy drafts(model.get(), &TeamsModel::draftChanged);
    rename(u"One"_s);
    advance(300ms);
    rename(u"Two"_s);
    // A change that leaves the team equal publishes nothing and keeps the wait.
    model->edit([](TeamDraft &draft) { draft.move(u"m1"_s, CanvasPoint { 300, 0 }); });
    EXPECT_EQ(drafts.count(), 2);
    advance(599ms);
    EXPECT_TRUE(fake.received.isEmpty());
    advance(1ms);
    EXPECT_EQ(receivedNames(), QStringList { u"alpha:Two"_s });
    EXPECT_TRUE(model->autosaving(u"alpha"_s));
    fake.release(0, TeamsModelAnswer::ok);
    EXPECT_FALSE(model->autosaving(u"alpha"_s));
    EXPECT_EQ(model->saving(u"alpha"_s), nullptr);
    EXPECT_EQ(model->failure(), std::nullopt);
}

TEST_F(TeamsModelTest, AnEditOfOneTeamLeavesAnotherTeamsWaitingSaveAlone)
{
    make(u"alpha"_s);
    rename(u"Alpha 2"_s);
    advance(300ms);
    model->setSelected(u"beta"_s);
    rename(u"Beta 2"_s);
    advance(300ms);
    EXPECT_EQ(receivedNames(), QStringList { u"alpha:Alpha 2"_s });
    advance(300ms);
    EXPECT_EQ(receivedNames(), (QStringList { u"alpha:Alpha 2"_s, u"beta:Beta 2"_s }));

    // Answered in the other order, each answer reaches its own team.
    fake.release(1, TeamsModelAnswer::error);
    EXPECT_TRUE(model->autosaving(u"alpha"_s));
    ASSERT_NE(model->saving(u"beta"_s), nullptr);
    EXPECT_EQ(model->saving(u"beta"_s)->phase(), TeamsModelPhase::dirty);
    fake.release(0, TeamsModelAnswer::ok);
    EXPECT_EQ(model->saving(u"alpha"_s), nullptr);
    EXPECT_EQ(fake.team(u"alpha"_s)->name, u"Alpha 2"_s);
    // The last answer wins the page's sentence.
    EXPECT_EQ(model->failure(), std::nullopt);
}

TEST_F(TeamsModelTest, OpeningATeamWhoseSaveWaitsOrIsOutTakesItsLocalCopy)
{
    make(u"alpha"_s);
    rename(u"Waiting"_s);
    model->setSelected(u"beta"_s);
    model->setSelected(u"alpha"_s);
    EXPECT_EQ(model->draft()->team.name, u"Waiting"_s);

    advance(600ms);
    ASSERT_EQ(fake.parked.size(), 1);
    model->setSelected(u"beta"_s);
    model->setSelected(u"alpha"_s);
    EXPECT_EQ(model->draft()->team.name, u"Waiting"_s);
    fake.release(0, TeamsModelAnswer::ok);
    EXPECT_EQ(model->draft()->team.name, u"Waiting"_s);
}

TEST_F(TeamsModelTest, AChangeWhileASaveIsOutIsSentWhenThatSaveAnswers)
{
    make(u"alpha"_s);
    rename(u"First"_s);
    advance(600ms);
    rename(u"Second"_s);
    advance(600ms);
    // One save of a team at a time: the second would be sent with the first's old version.
    EXPECT_EQ(fake.received.size(), 1);
    fake.release(0, TeamsModelAnswer::error);
    EXPECT_EQ(model->failure(), FakeTeamsPlatform::errorAnswer().failure);
    ASSERT_EQ(fake.received.size(), 2);
    EXPECT_EQ(fake.received.last().team.name, u"Second"_s);
    fake.release(0, TeamsModelAnswer::ok);
    EXPECT_EQ(model->failure(), std::nullopt);
    EXPECT_EQ(fake.team(u"alpha"_s)->name, u"Second"_s);

    // Answered before the next change's wait runs out, that change goes 0.6 s after it was made.
    rename(u"Third"_s);
    advance(600ms);
    rename(u"Fourth"_s);
    advance(100ms);
    fake.release(0, TeamsModelAnswer::ok);
    EXPECT_EQ(fake.received.size(), 3);
    advance(499ms);
    EXPECT_EQ(fake.received.size(), 3);
    advance(1ms);
    ASSERT_EQ(fake.received.size(), 4);
    EXPECT_EQ(fake.received.last().team.name, u"Fourth"_s);
    EXPECT_EQ(fake.received.last().version, 3);
}

TEST_F(TeamsModelTest, AReadOfTheTeamsKeepsADraftThatFailedToSaveUntilItsTeamIsGone)
{
    make(u"alpha"_s);
    rename(u"Mine"_s);
    advance(600ms);
    fake.release(0, TeamsModelAnswer::error);
    ASSERT_EQ(model->saving(u"alpha"_s)->phase(), TeamsModelPhase::dirty);

    // Another device renames it; the read must not take the person's edit away.
    PlatformTeam elsewhere = team(u"alpha"_s, u"Elsewhere"_s);
    fake.put(elsewhere);
    fake.publish();
    EXPECT_EQ(model->draft()->team.name, u"Mine"_s);

    // The next change saves everything, over the version read last.
    model->edit([](TeamDraft &draft) { draft.setLead(u"m2"_s); });
    advance(600ms);
    ASSERT_EQ(fake.parked.size(), 1);
    EXPECT_EQ(fake.parked.first()->team.name, u"Mine"_s);
    EXPECT_EQ(fake.parked.first()->version, 2);
    fake.release(0, TeamsModelAnswer::ok);
    EXPECT_EQ(fake.team(u"alpha"_s)->name, u"Mine"_s);

    // Gone: closed, whatever was unsaved goes with it.
    rename(u"Unsaved"_s);
    fake.stored.remove(u"alpha"_s);
    fake.order.removeAll(u"alpha"_s);
    fake.publish();
    EXPECT_EQ(model->selected(), std::nullopt);
    EXPECT_EQ(model->draft(), std::nullopt);
    EXPECT_EQ(model->saving(u"alpha"_s), nullptr);
    advance(1500ms);
    EXPECT_EQ(fake.received.size(), 2);
}

TEST_F(TeamsModelTest, AReadReplacesACleanDraftButNotOneWhoseSaveWaits)
{
    make(u"alpha"_s);
    fake.put(team(u"alpha"_s, u"Elsewhere"_s));
    fake.publish();
    EXPECT_EQ(model->draft()->team.name, u"Elsewhere"_s);

    rename(u"Mine"_s);
    fake.put(team(u"alpha"_s, u"Elsewhere again"_s));
    fake.publish();
    EXPECT_EQ(model->draft()->team.name, u"Mine"_s);
}

TEST_F(TeamsModelTest, AChangeUndoneBeforeItIsSavedHandsTheDraftBackToTheTeamAsRead)
{
    // The local copy ends when its wait runs out, or when a save still out fails after the undo.
    for (const bool saveOut : { false, true }) {
        SCOPED_TRACE(saveOut ? "save out" : "wait");
        fake.stored.clear();
        fake.order.clear();
        seed({ team(u"alpha"_s, u"Alpha"_s) });
        make(u"alpha"_s);
        const qsizetype sent = fake.received.size();
        rename(u"Mine"_s);
        if (saveOut)
            advance(600ms);
        rename(u"Alpha"_s);

        // Another device moves a member; read while the person's copy is kept, the draft stays.
        PlatformTeam elsewhere = *fake.team(u"alpha"_s);
        elsewhere.nodes[1].x = 999;
        fake.put(elsewhere);
        fake.publish();
        EXPECT_EQ(model->draft()->team.nodes[1].x, 600);

        advance(600ms);
        if (saveOut)
            fake.release(0, TeamsModelAnswer::error);
        // Nothing of the person's is left to save: the draft is the platform's copy again.
        EXPECT_EQ(fake.received.size(), sent + (saveOut ? 1 : 0));
        EXPECT_EQ(model->saving(u"alpha"_s), nullptr);
        EXPECT_EQ(model->draft()->team, elsewhere);

        // So the next change keeps the other device's move.
        rename(u"Later"_s);
        advance(600ms);
        ASSERT_EQ(fake.parked.size(), 1);
        EXPECT_EQ(fake.parked.first()->version, 2);
        fake.release(0, TeamsModelAnswer::ok);
        EXPECT_EQ(fake.team(u"alpha"_s)->name, u"Later"_s);
        EXPECT_EQ(fake.team(u"alpha"_s)->nodes[1].x, 999);
    }
}

TEST_F(TeamsModelTest, AClashKeepsTheDraftAndStopsSavingUntilThePersonReloads)
{
    make(u"alpha"_s);
    model->edit([](TeamDraft &draft) { draft.setLead(u"m2"_s); });
    advance(600ms);
    fake.release(0, TeamsModelAnswer::clash);
    ASSERT_EQ(model->saving(u"alpha"_s)->phase(), TeamsModelPhase::conflicted);
    EXPECT_EQ(model->reloadOffer(), CloudFailure(u"team_conflict"_s, std::nullopt).userText());
    EXPECT_EQ(model->failure(), FakeTeamsPlatform::clashAnswer().failure);

    // Edits are kept but not sent; nor does a read replace the draft.
    rename(u"Mine"_s);
    advance(1500ms);
    fake.publish();
    EXPECT_EQ(fake.received.size(), 1);
    EXPECT_EQ(model->draft()->team.name, u"Mine"_s);

    // The other device moved a member meanwhile.
    PlatformTeam elsewhere = *fake.team(u"alpha"_s);
    elsewhere.nodes[1].x = 999;
    fake.put(elsewhere);
    model->reload();
    EXPECT_EQ(fake.rereads, 1);
    // Both changes: the person's lead and name, the other device's move.
    EXPECT_EQ(model->draft()->team.name, u"Mine"_s);
    EXPECT_EQ(model->draft()->team.lead()->key, u"m2"_s);
    EXPECT_EQ(model->draft()->team.nodes[1].x, 999);
    EXPECT_EQ(model->reloadOffer(), std::nullopt);
    advance(600ms);
    ASSERT_EQ(fake.parked.size(), 1);
    EXPECT_EQ(fake.parked.first()->team, model->draft()->team);
    fake.release(0, TeamsModelAnswer::ok);
    EXPECT_EQ(model->saving(u"alpha"_s), nullptr);
}

TEST_F(TeamsModelTest, DeletingDropsTheTypingAndTheWaitingSave)
{
    make(u"alpha"_s);
    rename(u"Changed"_s);
    bool committed = false;
    model->typing().hold(u"name"_s, [this, &committed] {
        committed = true;
        rename(u"Typed"_s);
    });
    model->setDeleting(true);
    model->deleteTeam();
    EXPECT_FALSE(model->deleting());
    EXPECT_EQ(fake.deletes, QStringList { u"alpha"_s });
    EXPECT_EQ(model->selected(), std::nullopt);
    EXPECT_EQ(model->failure(), std::nullopt);
    advance(1500ms);
    model->typing().flush();
    EXPECT_FALSE(committed);
    // Nothing brings the team back.
    EXPECT_TRUE(fake.received.isEmpty());
    EXPECT_FALSE(fake.stored.contains(u"alpha"_s));
}

TEST_F(TeamsModelTest, ASlowDeleteIsNotOvertakenByTheTeamsWaitingSave)
{
    fake.holdDeletes = true;
    make(u"alpha"_s);
    rename(u"Changed"_s);
    bool committed = false;
    model->typing().hold(u"name"_s, [&committed] { committed = true; });
    model->deleteTeam();
    // Dropped at once, not committed: a later flush (the page closing) finds nothing.
    model->typing().flush();
    EXPECT_FALSE(committed);
    // The wait would have run out while the delete was on its way.
    advance(1500ms);
    rename(u"While deleting"_s);
    advance(1500ms);
    EXPECT_TRUE(fake.received.isEmpty());
    fake.releaseDelete(0);
    EXPECT_EQ(model->selected(), std::nullopt);
    advance(1500ms);
    EXPECT_TRUE(fake.received.isEmpty());
}

TEST_F(TeamsModelTest, DeletingWaitsForTheSaveUnderWaySoItCannotMakeTheTeamAgain)
{
    make(u"alpha"_s);
    rename(u"Changed"_s);
    advance(600ms);
    ASSERT_EQ(fake.parked.size(), 1);
    model->deleteTeam();
    EXPECT_TRUE(fake.deletes.isEmpty());
    // Edits meanwhile are kept in the draft but never sent.
    rename(u"After delete"_s);
    advance(1500ms);
    fake.release(0, TeamsModelAnswer::ok);
    EXPECT_EQ(fake.deletes, QStringList { u"alpha"_s });
    EXPECT_FALSE(fake.stored.contains(u"alpha"_s));
    EXPECT_EQ(model->selected(), std::nullopt);
    advance(1500ms);
    EXPECT_EQ(fake.received.size(), 1);
    EXPECT_TRUE(std::none_of(platform.teams().cbegin(), platform.teams().cend(),
        [](const PlatformTeam &kept) { return kept.id == u"alpha"_s; }));
}

TEST_F(TeamsModelTest, AFailedDeleteKeepsTheTeamOpen)
{
    make(u"alpha"_s);
    fake.stored.remove(u"alpha"_s);
    model->deleteTeam();
    EXPECT_EQ(model->failure(), CloudFailure(u"team_not_found"_s, std::nullopt).userText());
    EXPECT_EQ(model->selected(), u"alpha"_s);
    ASSERT_TRUE(model->draft());
}

TEST_F(TeamsModelTest, TypingLandsInTheTeamItWasTypedForWhenTheDraftChanges)
{
    // Each way the draft becomes another one: another team opened, a new team, a close.
    const std::vector<std::pair<const char *, std::function<void(TeamsModel &)>>> swaps {
        { "open another", [](TeamsModel &model) { model.setSelected(u"beta"_s); } },
        { "new team", [](TeamsModel &model) { model.newTeam(); } },
        { "close", [](TeamsModel &model) { model.close(); } },
    };
    for (const auto &[name, swap] : swaps) {
        SCOPED_TRACE(name);
        model.reset();
        fake.received.clear();
        make(u"alpha"_s);
        model->typing().hold(u"name"_s,
            [editor = model.get()] { editor->edit([](TeamDraft &draft) { draft.team.name = u"Typed"_s; }); });
        swap(*model);
        settle();
        // The field's own quiet wait runs out later: nothing is held for it any more.
        model->typing().flush();
        if (model->draft()) {
            EXPECT_NE(model->draft()->team.name, u"Typed"_s);
        }
        advance(600ms);
        ASSERT_FALSE(fake.parked.isEmpty());
        EXPECT_EQ(fake.parked.last()->id, u"alpha"_s);
        EXPECT_EQ(fake.parked.last()->team.name, u"Typed"_s);
        fake.release(fake.parked.size() - 1, TeamsModelAnswer::ok);
        fake.put(team(u"alpha"_s, u"Alpha"_s));
        fake.publish();
    }
}

TEST_F(TeamsModelTest, CloseLeavesAWaitingSaveToGoAndItsAnswerLandsAfterwards)
{
    make(u"alpha"_s);
    rename(u"Closing"_s);
    model->close();
    EXPECT_EQ(model->draft(), std::nullopt);
    advance(600ms);
    ASSERT_EQ(fake.parked.size(), 1);
    fake.release(0, TeamsModelAnswer::error);
    EXPECT_EQ(model->failure(), FakeTeamsPlatform::errorAnswer().failure);
    // Reopened, it shows the edit that did not save.
    model->setSelected(u"alpha"_s);
    EXPECT_EQ(model->draft()->team.name, u"Closing"_s);
}

// A person who renames a team and leaves the page within the save delay keeps the name: the
// model's end sends what waited, and a save already out is not sent twice.
TEST_F(TeamsModelTest, AModelLetGoRightAfterAnEditSendsTheWaitingSave)
{
    make(u"alpha"_s);
    rename(u"Leaving"_s);
    model.reset();
    EXPECT_EQ(receivedNames(), QStringList { u"alpha:Leaving"_s });
    ASSERT_EQ(fake.parked.size(), 1);
    fake.release(0, TeamsModelAnswer::ok);
    advance(600ms);
    EXPECT_EQ(receivedNames(), QStringList { u"alpha:Leaving"_s });

    make(u"alpha"_s);
    rename(u"Out"_s);
    advance(600ms);
    ASSERT_EQ(fake.received.size(), 2);
    model.reset();
    EXPECT_EQ(fake.received.size(), 2);
}

TEST_F(TeamsModelTest, ANewTeamTakesTheFirstFreePlaceholderAndNeverSavesItsChanges)
{
    seed({ team(u"team"_s, u"T"_s), team(u"team-2"_s, u"T2"_s) });
    make(u"alpha"_s);
    model->newTeam();
    // Nothing happens before the call has returned.
    EXPECT_FALSE(model->creating());
    settle();
    EXPECT_TRUE(model->creating());
    EXPECT_EQ(model->selected(), std::nullopt);
    ASSERT_TRUE(model->draft());
    EXPECT_EQ(model->draft()->team.id, u"team-3"_s);
    EXPECT_TRUE(model->draft()->team.nodes.isEmpty());

    rename(u"Draft"_s);
    advance(1500ms);
    EXPECT_TRUE(fake.received.isEmpty());
    model->close();
    EXPECT_FALSE(model->creating());
    EXPECT_EQ(model->draft(), std::nullopt);
}

TEST_F(TeamsModelTest, CreateNeedsANameAndMembersAndMakesTheIdFromTheName)
{
    seed({ team(u"team-3"_s, u"Three"_s) });
    struct Case
    {
        QString name;
        bool members;
        std::optional<QString> id;
    };
    const Case cases[] = {
        { u"   "_s, true, std::nullopt },
        { u"Café Crew"_s, false, std::nullopt },
        { u"Café Crew"_s, true, u"cafe-crew"_s },
        { u"3 Musketeers"_s, true, u"team-3-musketeers"_s },
        { u"!!!"_s, true, u"team"_s },
    };
    make();
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name.toStdString());
        fake.received.clear();
        model->newTeam();
        settle();
        const QString placeholder = model->draft()->team.id;
        model->edit([&each](TeamDraft &draft) {
            draft.team.name = each.name;
            if (each.members)
                (void)draft.add(u"coder"_s, u"Coder"_s, CanvasPoint { 0, 0 });
        });
        model->create();
        if (!each.id) {
            EXPECT_TRUE(fake.received.isEmpty());
            EXPECT_TRUE(model->creating());
            continue;
        }
        ASSERT_EQ(fake.parked.size(), 1);
        EXPECT_EQ(fake.parked.first()->id, *each.id);
        // The draft keeps its placeholder while the save is out.
        EXPECT_EQ(model->draft()->team.id, placeholder);
        fake.release(0, TeamsModelAnswer::ok);
        EXPECT_FALSE(model->creating());
        EXPECT_EQ(model->draft(), std::nullopt);
        fake.stored.remove(*each.id);
        fake.order.removeAll(*each.id);
        fake.publish();
    }
}

TEST_F(TeamsModelTest, AFailedCreateStaysInCreatingModeAndMayBeTriedAgain)
{
    make();
    model->newTeam();
    settle();
    model->edit([](TeamDraft &draft) {
        draft.team.name = u"Crew"_s;
        (void)draft.add(u"coder"_s, u"Coder"_s, CanvasPoint { 0, 0 });
    });
    model->create();
    // A second create before the first answers sends nothing more.
    model->create();
    ASSERT_EQ(fake.parked.size(), 1);
    fake.release(0, TeamsModelAnswer::error);
    EXPECT_TRUE(model->creating());
    EXPECT_EQ(model->draft()->team.name, u"Crew"_s);
    EXPECT_EQ(model->failure(), FakeTeamsPlatform::errorAnswer().failure);
    model->create();
    ASSERT_EQ(fake.parked.size(), 1);
    fake.release(0, TeamsModelAnswer::ok);
    EXPECT_FALSE(model->creating());
    EXPECT_EQ(model->failure(), std::nullopt);
}

TEST_F(TeamsModelTest, TextTypedIntoANewTeamWhileItsCreateIsOutIsNeverSavedAsATeam)
{
    make();
    model->newTeam();
    settle();
    const QString placeholder = model->draft()->team.id;
    model->edit([](TeamDraft &draft) {
        draft.team.name = u"Crew"_s;
        (void)draft.add(u"coder"_s, u"Coder"_s, CanvasPoint { 0, 0 });
    });
    model->create();
    TeamsModel *editor = model.get();
    model->typing().hold(u"name"_s, [editor] { editor->edit([](TeamDraft &draft) { draft.team.name = u"Typed"_s; }); });
    ASSERT_EQ(fake.parked.size(), 1);
    fake.release(0, TeamsModelAnswer::ok);

    // The answer closes the new team; what was typed into it goes with it.
    EXPECT_FALSE(model->creating());
    EXPECT_EQ(model->draft(), std::nullopt);
    EXPECT_FALSE(model->typing().holds(u"name"_s));
    EXPECT_EQ(model->saving(placeholder), nullptr);
    advance(1500ms);
    ASSERT_EQ(fake.received.size(), 1);
    EXPECT_EQ(fake.received.first().team.name, u"Crew"_s);
    EXPECT_FALSE(fake.team(placeholder));
}

TEST_F(TeamsModelTest, DuplicateSavesTheNextFreeCopyNameAndOpensIt)
{
    struct Case
    {
        QList<PlatformTeam> more;
        QString id;
    };
    const Case cases[] = {
        { {}, u"alpha-copy"_s },
        { { team(u"x"_s, u"Alpha copy"_s) }, u"alpha-copy-2"_s },
        { { team(u"x"_s, u"Alpha copy"_s), team(u"alpha-copy-2"_s, u"Other"_s) }, u"alpha-copy-2-2"_s },
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.id.toStdString());
        model.reset();
        fake.received.clear();
        seed(each.more);
        make(u"alpha"_s);
        // Unsaved changes go along with the copy.
        rename(u"Alpha"_s);
        model->edit([](TeamDraft &draft) { draft.setLead(u"m2"_s); });
        model->duplicate();
        ASSERT_EQ(fake.parked.size(), 1);
        const ParkedTeamSave &copy = *fake.parked.first();
        EXPECT_EQ(copy.id, each.id);
        EXPECT_EQ(copy.team.name, each.id == u"alpha-copy"_s ? u"Alpha copy"_s : u"Alpha copy 2"_s);
        EXPECT_EQ(copy.team.lead()->key, u"m2"_s);
        EXPECT_EQ(copy.version, std::nullopt);
        fake.release(0, TeamsModelAnswer::ok);
        EXPECT_EQ(model->selected(), each.id);
        EXPECT_EQ(model->draft()->team.id, each.id);
        for (const QString &id : { each.id, u"x"_s, u"alpha-copy-2"_s }) {
            fake.stored.remove(id);
            fake.order.removeAll(id);
        }
        // The original's own save is still on its way.
        advance(600ms);
        ASSERT_EQ(fake.parked.size(), 1);
        EXPECT_EQ(fake.parked.first()->id, u"alpha"_s);
        fake.release(0, TeamsModelAnswer::ok);
        fake.put(team(u"alpha"_s, u"Alpha"_s));
        fake.publish();
    }
}

TEST_F(TeamsModelTest, CopiesMadeBeforeTheFirstAnswersAreTeamsOfTheirOwn)
{
    seed({});
    make(u"alpha"_s);
    rename(u"Alpha"_s);
    model->duplicate();
    model->duplicate();
    ASSERT_EQ(fake.parked.size(), 2);
    EXPECT_EQ(fake.parked[0]->id, u"alpha-copy"_s);
    EXPECT_EQ(fake.parked[1]->id, u"alpha-copy-2"_s);
    EXPECT_EQ(fake.parked[1]->team.name, u"Alpha copy 2"_s);
    // A refused copy frees its id for the next.
    fake.release(0, TeamsModelAnswer::error);
    model->duplicate();
    ASSERT_EQ(fake.parked.size(), 2);
    EXPECT_EQ(fake.parked[1]->id, u"alpha-copy"_s);
}

TEST_F(TeamsModelTest, TheTeamIsRenamedToItsFirstSixtyCharacters)
{
    make(u"alpha"_s);
    model->renameTeam(QString(70, u'n'));
    EXPECT_EQ(model->draft()->team.name, QString(60, u'n'));
}

TEST_F(TeamsModelTest, AnAnswerAfterTheModelIsGoneIsDropped)
{
    make(u"alpha"_s);
    rename(u"Late"_s);
    advance(600ms);
    model.reset();
    fake.release(0, TeamsModelAnswer::ok);
    EXPECT_EQ(fake.team(u"alpha"_s)->name, u"Late"_s);
}

// ---- Randomised, on virtual time -------------------------------------------------------------

// Drives the model through random steps (edits, typing, waits, opening, closing, duplicates,
// deletes, new teams, writes from elsewhere, saves answered in random order) and checks after
// each step what must always hold. The seed is printed; LARKWELL_TEAMS_SEED replays one.
class TeamsModelRandomRun
{
public:
    TeamsModelRandomRun(TeamsModelTest &test, quint32 seed)
        : m_test(test)
        , m_random(seed)
    {
        m_test.fake.arrived = [this](const ParkedTeamSave &save) { arrived(save); };
        TeamsModel &model = m_test.make(u"alpha"_s);
        QObject::connect(&model, &TeamsModel::draftChanged, &model, [this] { shown(); });
        shown();
    }

    void run(int steps)
    {
        for (int step = 0; step < steps && !::testing::Test::HasFatalFailure(); ++step) {
            m_step = step;
            const QString what = act();
            SCOPED_TRACE(QStringLiteral("step %1: %2").arg(step).arg(what).toStdString());
            TeamsModelFixture::settle();
            check();
        }
        finish();
    }

private:
    TeamsModel &model() const { return *m_test.model; }
    FakeTeamsPlatform &fake() const { return m_test.fake; }

    int pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(m_random); }
    bool chance(double p) { return std::bernoulli_distribution(p)(m_random); }

    // Whether the model holds something of the person's for the team: changes not saved yet, a
    // save out or a clash. A local copy whose changes were undone before its wait ran out holds
    // nothing: its wait ends without a save.
    bool personal(const QString &id) const
    {
        const TeamDraftSaving *local = model().saving(id);
        return local && local->phase() != TeamDraftSaving::Phase::saved;
    }

    QString anyStoredID()
    {
        if (fake().order.isEmpty())
            return u"none"_s;
        return fake().order.at(pick(int(fake().order.size())));
    }

    // Every draft the model showed while its team was open, by team id.
    void shown()
    {
        const std::optional<TeamDraft> &draft = model().draft();
        if (!draft || model().creating())
            return;
        QList<PlatformTeam> &seen = m_seen[draft->team.id];
        if (!seen.contains(draft->team))
            seen.append(draft->team);
        // A draft that is only the team as last read is no change of the person's: another
        // device's write not read yet still ends on the platform.
        const QList<PlatformTeam> &read = m_test.platform.teams();
        const bool asRead = std::any_of(
            read.cbegin(), read.cend(), [&draft](const PlatformTeam &team) { return team == draft->team; });
        if (!asRead || model().saving(draft->team.id))
            m_last.insert(draft->team.id, draft->team);
    }

    void arrived(const ParkedTeamSave &save)
    {
        SCOPED_TRACE(save.id.toStdString());
        // A new team or copy takes an id no listed team has, that of a team deleted earlier
        // included: it is a team of its own, not a save of the deleted one.
        if (save.copy)
            return;
        EXPECT_FALSE(m_deleted.contains(save.id)) << "a save was sent after the team's delete";
        EXPECT_TRUE(m_seen.value(save.id).contains(save.team)) << "a save carried what the team never showed";
        const auto typed = m_typedFor.constFind(save.team.name);
        if (typed != m_typedFor.constEnd()) {
            EXPECT_EQ(*typed, save.id) << "text typed for one team was saved into another";
        }
    }

    QString act()
    {
        const int roll = pick(100);
        if (roll < 28)
            return edit();
        if (roll < 36)
            return type();
        if (roll < 50) {
            const int wait = pick(1501);
            m_test.time.advance(std::chrono::milliseconds(wait));
            // A field's own quiet wait commits what it holds.
            if (wait >= 300)
                model().typing().flush();
            return QStringLiteral("wait %1 ms").arg(wait);
        }
        if (roll < 64)
            return release();
        if (roll < 70) {
            const QString id = chance(0.1) ? u"unknown"_s : anyStoredID();
            open(id);
            return u"open "_s + id;
        }
        if (roll < 73) {
            m_closed = model().selected();
            model().close();
            return u"close"_s;
        }
        if (roll < 76) {
            if (m_closed)
                open(*m_closed);
            return u"reopen"_s;
        }
        if (roll < 79)
            return duplicate();
        if (roll < 82) {
            if (model().draft() && !model().creating())
                m_deleted.insert(model().draft()->team.id);
            fake().holdDeletes = chance(0.5);
            model().setDeleting(true);
            model().deleteTeam();
            return u"delete"_s;
        }
        if (roll < 85) {
            model().newTeam();
            return u"new team"_s;
        }
        if (roll < 88)
            return create();
        if (roll < 95)
            return outside();
        if (roll < 97) {
            const QString open = model().selected().value_or(QString());
            if (model().saving(open) && model().saving(open)->phase() == TeamDraftSaving::Phase::conflicted)
                model().reload();
            return u"reload"_s;
        }
        publish();
        return u"read"_s;
    }

    // Opening a team with a local copy shows that copy.
    void open(const QString &id)
    {
        const TeamDraftSaving *local = model().saving(id);
        const std::optional<TeamDraft> kept = local ? std::optional(local->draft()) : std::nullopt;
        model().setSelected(id);
        if (kept && model().selected() == id) {
            EXPECT_EQ(model().draft(), kept) << "opening lost the team's local copy";
        }
    }

    QString edit()
    {
        if (!model().draft())
            return u"edit of nothing"_s;
        const int kind = pick(6);
        const QString number = QString::number(++m_counter);
        model().edit([this, kind, &number](TeamDraft &draft) {
            const QList<TeamNode> &nodes = draft.team.nodes;
            const QString some = nodes.isEmpty() ? QString() : nodes.at(pick(int(nodes.size()))).key;
            const QString other = nodes.isEmpty() ? QString() : nodes.at(pick(int(nodes.size()))).key;
            switch (kind) {
            case 0:
                draft.move(some, CanvasPoint { double(pick(50) * 10), double(pick(50) * 10) });
                break;
            case 1:
                draft.team.name = u"edit-"_s + number;
                break;
            case 2:
                (void)draft.add(u"coder"_s, u"Coder"_s, CanvasPoint { double(pick(20) * 10), 400 });
                break;
            case 3:
                draft.connect(some, other);
                break;
            case 4:
                draft.setLead(some);
                break;
            default:
                if (nodes.size() > 1)
                    draft.remove(some);
                break;
            }
        });
        return QStringLiteral("edit %1").arg(kind);
    }

    QString type()
    {
        const QString text = u"typed-"_s + QString::number(++m_counter);
        if (model().draft() && !model().creating() && model().selected())
            m_typedFor.insert(text, *model().selected());
        TeamsModel *editor = m_test.model.get();
        model().typing().hold(
            u"name"_s, [editor, text] { editor->edit([&text](TeamDraft &draft) { draft.team.name = text; }); });
        return u"type "_s + text;
    }

    QString release()
    {
        if (!fake().parkedDeletes.isEmpty() && chance(0.3)) {
            guarded([this] { fake().releaseDelete(pick(int(fake().parkedDeletes.size()))); });
            return u"release a delete"_s;
        }
        if (fake().parked.isEmpty())
            return u"release of nothing"_s;
        const qsizetype index = pick(int(fake().parked.size()));
        const auto given = FakeTeamsPlatform::Answer(pick(4));
        guarded([&] { answer(index, given); });
        return QStringLiteral("release %1 as %2").arg(index).arg(int(given));
    }

    // Answers a parked save. A new team or copy that reaches the platform is a team of its own,
    // even under the id of one deleted earlier: the platform stores a copy only where it holds
    // no team, so what the person did to an earlier team under that id no longer applies. That is
    // forgotten before the answer, which opens the copy.
    void answer(qsizetype index, FakeTeamsPlatform::Answer given)
    {
        const ParkedTeamSave &save = *fake().parked.at(index);
        const bool taken = given == FakeTeamsPlatform::Answer::ok || given == FakeTeamsPlatform::Answer::lost;
        if (save.copy && taken && !save.version && !fake().stored.contains(save.id)) {
            m_deleted.remove(save.id);
            m_seen.remove(save.id);
            m_last.insert(save.id, save.team);
        }
        fake().release(index, given);
    }

    // The open draft survives a change of the platform's teams while it has a local copy,
    // unless its team is gone.
    void guarded(const std::function<void()> &change)
    {
        const std::optional<QString> open = model().creating() ? std::nullopt : model().selected();
        const bool local = open && model().saving(*open);
        const std::optional<TeamDraft> before = model().draft();
        change();
        if (!local)
            return;
        const bool gone = std::none_of(m_test.platform.teams().cbegin(), m_test.platform.teams().cend(),
            [&open](const PlatformTeam &team) { return team.id == *open; });
        if (gone) {
            EXPECT_EQ(model().selected(), std::nullopt);
        } else if (model().selected() == open) {
            EXPECT_EQ(model().draft(), before) << "a draft with unsaved changes was replaced";
        }
    }

    // A new team or copy still unanswered keeps its id and name from the next one.
    void claimed(QSet<QString> &ids, QSet<QString> *names) const
    {
        for (const std::shared_ptr<ParkedTeamSave> &save : std::as_const(fake().parked)) {
            if (!save->copy)
                continue;
            ids.insert(save->id);
            if (names)
                names->insert(save->team.name);
        }
    }

    QString duplicate()
    {
        if (!model().draft())
            return u"duplicate of nothing"_s;
        model().typing().flush();
        if (!model().draft())
            return u"duplicate of nothing"_s;
        QSet<QString> names;
        QSet<QString> ids;
        for (const PlatformTeam &team : m_test.platform.teams()) {
            names.insert(team.name);
            ids.insert(team.id);
        }
        claimed(ids, &names);
        PlatformTeam copy = model().draft()->team;
        copy.name = TeamDraft::numbered(copy.name + u" copy"_s, names);
        copy.id = ProfileDraft::newID(copy.name, ids, u"team"_s);
        fake().nextCopy = copy.id;
        model().duplicate();
        return u"duplicate as "_s + copy.id;
    }

    QString create()
    {
        if (!model().creating() || !model().draft())
            return u"create outside creating"_s;
        if (chance(0.7)) {
            const QString name = u"New "_s + QString::number(++m_counter);
            model().edit([&name](TeamDraft &draft) {
                draft.team.name = name;
                if (draft.team.nodes.isEmpty())
                    (void)draft.add(u"coder"_s, u"Coder"_s, CanvasPoint { 0, 0 });
            });
        }
        model().typing().flush();
        QSet<QString> ids;
        for (const PlatformTeam &team : m_test.platform.teams())
            ids.insert(team.id);
        claimed(ids, nullptr);
        const QString id = ProfileDraft::newID(model().draft()->team.name, ids, u"team"_s);
        fake().nextCopy = id;
        model().create();
        return u"create "_s + id;
    }

    // Another device changes a team; the platform model reads it now or later.
    QString outside()
    {
        const QString id = anyStoredID();
        if (!fake().stored.contains(id))
            return u"outside write of nothing"_s;
        PlatformTeam changed = *fake().team(id);
        changed.name = u"outside-"_s + QString::number(++m_counter);
        fake().put(changed);
        // Without a local copy, or with one that is back to the team as read or saved, nothing of
        // the person's is waiting: the platform's copy is the one to end with.
        if (!personal(id))
            m_last.insert(id, changed);
        if (chance(0.6))
            publish();
        return u"outside write to "_s + id;
    }

    void publish()
    {
        guarded([this] { fake().publish(); });
        // Teams read without anything of the person's waiting end as read.
        for (const PlatformTeam &team : m_test.platform.teams()) {
            if (!personal(team.id))
                m_last.insert(team.id, team);
        }
    }

    void check()
    {
        // Every save still out keeps its own team's handle, whatever answered meanwhile.
        for (const std::shared_ptr<ParkedTeamSave> &save : std::as_const(fake().parked)) {
            if (save->copy || m_deleted.contains(save->id))
                continue;
            const bool listed = std::any_of(m_test.platform.teams().cbegin(), m_test.platform.teams().cend(),
                [&save](const PlatformTeam &team) { return team.id == save->id; });
            if (listed) {
                EXPECT_TRUE(model().autosaving(save->id)) << save->id.toStdString() << " lost its save's handle";
            }
        }
        // The open team's draft is its local copy when it has one, else the platform's copy as
        // last read: a draft older than that would be saved over another device's change.
        if (model().selected() && !model().creating()) {
            const QList<PlatformTeam> &read = m_test.platform.teams();
            const auto listed = std::find_if(read.cbegin(), read.cend(),
                [this](const PlatformTeam &team) { return team.id == *model().selected(); });
            if (const TeamDraftSaving *local = model().saving(*model().selected())) {
                EXPECT_EQ(model().draft(), local->draft());
            } else if (listed != read.cend()) {
                EXPECT_EQ(model().draft(), TeamDraft(*listed)) << "the open team shows an old copy";
            }
        }
    }

    // Everything answered well and time left to pass: every team the person changed ends on
    // the platform as the person last saw it.
    void finish()
    {
        SCOPED_TRACE("finish");
        fake().holdDeletes = false;
        model().typing().flush();
        for (int round = 0; round < 30; ++round) {
            while (!fake().parkedDeletes.isEmpty())
                guarded([this] { fake().releaseDelete(0); });
            while (!fake().parked.isEmpty())
                guarded([this] { answer(pick(int(fake().parked.size())), FakeTeamsPlatform::Answer::ok); });
            m_test.time.advance(std::chrono::milliseconds(1500));
            TeamsModelFixture::settle();
            bool pending = !fake().parked.isEmpty() || !fake().parkedDeletes.isEmpty();
            for (const QString &id : QStringList(fake().order)) {
                const TeamDraftSaving *local = model().saving(id);
                if (!local)
                    continue;
                pending = true;
                open(id);
                if (local->phase() == TeamDraftSaving::Phase::conflicted) {
                    model().reload();
                } else if (!model().autosaving(id)) {
                    // A save that failed waits for the next change.
                    const QString name = u"final-"_s + QString::number(++m_counter);
                    model().edit([&name](TeamDraft &draft) { draft.team.name = name; });
                }
                TeamsModelFixture::settle();
            }
            if (!pending)
                break;
        }
        EXPECT_TRUE(fake().parked.isEmpty());
        for (const QString &id : std::as_const(fake().order)) {
            SCOPED_TRACE(id.toStdString());
            EXPECT_EQ(model().saving(id), nullptr) << "a change was never saved";
            if (m_last.contains(id)) {
                EXPECT_EQ(*fake().team(id), m_last.value(id)) << "the platform lost a change";
            }
        }
        // With nothing left to save, the open team shows the platform's copy as last read; another
        // device's last write shows once it is read.
        check();
        publish();
        if (model().selected() && !model().creating() && model().draft() && fake().team(*model().selected())) {
            EXPECT_EQ(model().draft()->team, *fake().team(*model().selected()));
        }
    }

    TeamsModelTest &m_test;
    std::mt19937 m_random;
    int m_step = 0;
    int m_counter = 0;
    std::optional<QString> m_closed;
    QMap<QString, QList<PlatformTeam>> m_seen;
    // The team as the person last saw it (or as another device last wrote it unseen).
    QMap<QString, PlatformTeam> m_last;
    QMap<QString, QString> m_typedFor;
    QSet<QString> m_deleted;
};

TEST_F(TeamsModelTest, RandomStepsKeepEveryTeamsChangesApartAndSaved)
{
    seed({ team(u"gamma"_s, u"Gamma"_s, 4) });
    std::vector<quint32> seeds;
    if (const char *given = std::getenv("LARKWELL_TEAMS_SEED")) {
        seeds.push_back(quint32(std::strtoul(given, nullptr, 10)));
    } else {
        std::random_device device;
        for (int n = 0; n < 4; ++n)
            seeds.push_back(device());
    }
    for (const quint32 each : seeds) {
        std::cout << "TeamsModel random run, seed " << each << " (LARKWELL_TEAMS_SEED=" << each << " replays it)\n";
        SCOPED_TRACE(QStringLiteral("seed %1").arg(each).toStdString());
        TeamsModelRandomRun(*this, each).run(400);
        if (HasFailure())
            break;
        // Each seed starts from the same three teams.
        model.reset();
        fake.holdDeletes = false;
        // Answered, so the tasks that wait for them end.
        while (!fake.parked.isEmpty())
            fake.release(0, TeamsModelAnswer::error);
        while (!fake.parkedDeletes.isEmpty())
            fake.releaseDelete(0);
        fake.stored.clear();
        fake.order.clear();
        seed({ team(u"alpha"_s, u"Alpha"_s), team(u"beta"_s, u"Beta"_s), team(u"gamma"_s, u"Gamma"_s, 4) });
    }
}

// ---- Against the fake platform --------------------------------------------------------------

class TeamsModelPlatformTest : public PlatformAreaFixture
{
protected:
    TeamsModelPlatformTest()
    {
        teams.putTeam(jsonObject(R"({"schema":1,"id":"crew","name":"Crew","nodes":[
            {"key":"lead","profile":"planner","name":"Lead","x":0,"y":0,"lead":true},
            {"key":"writer","profile":"coder","name":"Writer","x":440,"y":0}],"edges":[]})"));
        shown();
        runTask(model->refresh());
        TeamsModel::Services made;
        made.timers = [this] { return time.timer(); };
        editor = std::make_unique<TeamsModel>(*model, u"crew"_s, std::move(made));
    }

    // Lets the wait run out and the save it sends answer.
    void saveNow()
    {
        time.advance(TeamsModel::saveDelay);
        ASSERT_TRUE(spinFor([this] { return !editor->autosaving(u"crew"_s); }));
    }

    VirtualTime time;
    std::unique_ptr<TeamsModel> editor;
};

TEST_F(TeamsModelPlatformTest, AClashOnThePlatformReachesTheTeamsSaveStateAndTheReloadCarriesTheEditOver)
{
    ASSERT_TRUE(editor->draft());
    ASSERT_EQ(model->teamVersions().value(u"crew"_s), 1);
    // Saved on another device meanwhile.
    ASSERT_TRUE(teams.bumpVersion(u"crew"_s));

    editor->renameTeam(u"Night crew"_s);
    saveNow();
    const TeamDraftSaving *saving = editor->saving(u"crew"_s);
    ASSERT_NE(saving, nullptr);
    EXPECT_EQ(saving->phase(), TeamsModelPhase::conflicted);
    EXPECT_EQ(saving->failure(), u"team_conflict"_s);
    EXPECT_EQ(editor->failure(), CloudFailure(u"team_conflict"_s, std::nullopt).userText());
    EXPECT_EQ(editor->reloadOffer(), saving->reloadOffer());
    EXPECT_EQ(editor->draft()->team.name, u"Night crew"_s);

    editor->reload();
    ASSERT_TRUE(spinFor([this] { return editor->autosaving(u"crew"_s); }));
    EXPECT_EQ(model->teamVersions().value(u"crew"_s), 2);
    EXPECT_EQ(editor->draft()->team.name, u"Night crew"_s);
    saveNow();
    EXPECT_EQ(editor->saving(u"crew"_s), nullptr);
    EXPECT_EQ(editor->failure(), std::nullopt);
    EXPECT_EQ(teams.team(u"crew"_s)->document.value(u"name"_s).toString(), u"Night crew"_s);
    EXPECT_EQ(teams.team(u"crew"_s)->version, 3);
    EXPECT_EQ(model->teamVersions().value(u"crew"_s), 3);
}

} // namespace
