/*
 * Seeds a merge model, builds the merge page over it and checks what the page shows: its body,
 * subtitle, rows, branch lines and the detail for the chosen file. Each test puts agents, folders,
 * moves and conflicts in through World, calls show(), and reads the page back through its
 * accessors. A change made to the model or page after show() is followed by settle() before the
 * page is read again. The tests driven by a table build a fresh World for each case, so nothing
 * listed for one case reaches the next.
 */
#include "Shell/Merge/PlatformMergePage.h"

#include "Placement/MoveChoices.h"
#include "Placement/PlatformMergeWords.h"
#include "Shell/AppShell.h"
#include "Shell/Kit/InkButton.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Kit/OutlineButton.h"
#include "Shell/Merge/MergeFacingView.h"
#include "Shell/Merge/MergeFileRow.h"
#include "Shell/Merge/MergeResolvedView.h"
#include "Shell/Merge/MergeSidePane.h"
#include "Shell/Merge/MergeStoppedView.h"

#include "Quenby/Shell/Merge/MergePageWorld.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

using Body = PlatformMergePage::Body;
using Detail = PlatformMergePage::Detail;
using World = MergePageWorld;

class PlatformMergePageTest : public ::testing::Test
{
protected:
    // The texts of the rows: name, then words.
    QStringList rows()
    {
        QStringList shown;
        // Goes through world.page, so show() must have run first. An open conflict gives "a.txt |
        // Text (open)", a settled one "b.txt | Kept this agent's".
        for (MergeFileRow *row : world.page->fileRows())
            shown << row->props().name + u" | "_s + row->props().words + (row->props().open ? u" (open)"_s : u""_s);
        return shown;
    }

    // GoogleTest builds a new fixture object for each test, so every test starts with its own
    // world. The table tests leave this one alone and make their own.
    World world;
};

TEST_F(PlatformMergePageTest, TheBodyShowsTheReadingTheFailureTheFilesOrTheResolvedResult)
{
    // Nothing read yet: the model of a sample platform never reads.
    world.model = PlatformMergeModel::model(World::agentID, World::mergeID, world.fixture.platform);
    // This reference is used only until the next show(). After that the checks go through
    // world.page, so they hold whether or not show() makes a new page.
    PlatformMergePage &page = world.show();
    EXPECT_EQ(page.body(), Body::reading);
    // An ASSERT, because the next check reads through the pointer: a null notice ends the test
    // here instead of crashing the whole run.
    ASSERT_NE(page.notice(), nullptr);
    EXPECT_EQ(page.notice()->text(), u"Reading the merge…"_s);
    // The subtitle already reads the fork sentence, with no agent listed.
    EXPECT_EQ(page.subtitleLabel()->text(), u"the fork’s work, merged into This agent."_s);
    // isVisibleTo() asks whether the label would be visible if the page were, so the answer does
    // not depend on the page being on screen.
    EXPECT_FALSE(page.summaryLabel()->isVisibleTo(&page));

    // With no merge held, a failure takes over the whole body. Once a merge is seeded, as in the
    // later tests, the same call leads to a message in the detail or a line under the sides
    // instead.
    world.model->setFailure(u"The merge could not be found."_s);
    world.settle();
    EXPECT_EQ(page.body(), Body::notReadable);
    EXPECT_EQ(page.notice()->text(), u"The merge could not be found."_s);
    EXPECT_TRUE(page.fileRows().isEmpty());

    world.listAgents();
    world.seed(World::merge({ World::conflict(u"a.txt"_s) }));
    world.show();
    EXPECT_EQ(world.page->body(), Body::files);
    EXPECT_EQ(world.page->notice(), nullptr);
    EXPECT_EQ(world.page->fileRows().size(), 1);
    EXPECT_EQ(world.page->summaryLabel()->text(), u"3 files merged. 1 conflict to resolve."_s);

    // The only conflict now carries a resolution, so none is open: the resolved result takes the
    // place of the list, and no rows remain.
    world.seed(World::merge({ World::conflict(u"a.txt"_s, u"text"_s, PlatformResolution::ours) }));
    world.show();
    EXPECT_EQ(world.page->body(), Body::resolved);
    ASSERT_NE(world.page->resolved(), nullptr);
    EXPECT_TRUE(world.page->fileRows().isEmpty());
}

TEST_F(PlatformMergePageTest, TheSubtitleNamesTheForkOrTheFolderAndWhereTheMoveCameFrom)
{
    // The kind picks the form of the sentence, and a kind the page does not know, such as "graft",
    // reads as a fork. A move names its folder only when the agent's placement points at a granted
    // one, here "site"; otherwise it says "your folder". The place in brackets appears only when
    // the move itself is listed. An agent that is not listed becomes "This agent".
    const struct
    {
        const char *name;
        bool listed;
        QString kind;
        // Used only when the agent is listed. Without a value the agent is listed in the cloud, so
        // it sits in no folder.
        std::optional<PlatformPlacement> placement;
        bool moveKnown;
        QString subtitle;
    } cases[] = {
        { "fork, agents listed", true, u"fork"_s, std::nullopt, false, u"Scout fork’s work, merged into Scout."_s },
        { "fork, nobody listed", false, u"fork"_s, std::nullopt, false, u"the fork’s work, merged into This agent."_s },
        { "unknown kind reads as a fork", true, u"graft"_s, std::nullopt, false,
            u"Scout fork’s work, merged into Scout."_s },
        { "move into a granted folder", true, u"move"_s, World::inFolder(), false, u"site ← Scout"_s },
        { "move, the place it came from known", true, u"move"_s, World::inFolder(), true,
            u"site ← Scout (from "_s + MoveChoices::placeName(PlatformPlacement::cloud(), {}) + u")"_s },
        { "move, folder not among the grants", true, u"move"_s, World::inFolder(u"fld-00000000ffff"_s), false,
            u"your folder ← Scout"_s },
        { "move, no folder", true, u"move"_s, PlatformPlacement::local(World::deviceID), false,
            u"your folder ← Scout"_s },
        { "move, agent not listed", false, u"move"_s, std::nullopt, false, u"your folder ← This agent"_s },
    };
    for (const auto &c : cases) {
        // Adds the case's name to every failure reported until the end of this pass, as the line
        // numbers are the same for all cases.
        SCOPED_TRACE(c.name);
        World each;
        each.listComputer();
        if (c.listed)
            each.listAgents(PlatformAgentState::running, c.placement.value_or(PlatformPlacement::cloud()));
        // The move is listed under the merge's own id, which lets the page find where this agent
        // came from.
        if (c.moveKnown)
            each.listMove(World::mergeID);
        each.seed(World::merge({ World::conflict(u"a.txt"_s) }, c.kind));
        EXPECT_EQ(each.show().subtitleLabel()->text(), c.subtitle);
    }
}

TEST_F(PlatformMergePageTest, RowsShowTheMarkTheKindOrTheResolutionAndTheFirstOpenFileIsChosen)
{
    world.listAgents();
    // One conflict for each way a row can read. The kind "other" reads "Deleted or moved", while a
    // kind the page does not know, here "wormhole", reads "Other", so the two must not be folded
    // together. b.txt has a resolution, which replaces the words for its kind and drops the
    // "(open)".
    world.seed(World::merge({ World::conflict(u"a.txt"_s, u"text"_s),
        World::conflict(u"b.txt"_s, u"text"_s, PlatformResolution::ours),
        World::conflict(u"gone.txt"_s, u"other"_s), World::conflict(u"odd.bin"_s, u"wormhole"_s),
        World::conflict(u"<b>bold</b>.md"_s, u"binary"_s),
        World::conflict(u"tools/.git:refs/heads/main"_s, u"branch"_s) }));
    PlatformMergePage &page = world.show();

    // The branch row does not show its raw path: the expected name comes from
    // PlatformMergeWords::branch(), which has to recognise the path for value() to give one.
    EXPECT_EQ(rows(),
        (QStringList { u"a.txt | Text (open)"_s, u"b.txt | Kept this agent's"_s, u"gone.txt | Deleted or moved (open)"_s,
            u"odd.bin | Other (open)"_s, u"<b>bold</b>.md | Binary (open)"_s,
            PlatformMergeWords::branch(u"tools/.git:refs/heads/main"_s).value() + u" | Branch (open)"_s }));
    // These pointers are used only up to choose(). Afterwards the rows are fetched anew, so the
    // checks hold even if the page rebuilds its rows.
    const QList<MergeFileRow *> listed = page.fileRows();
    // a.txt is selected without any call to choose(), being the first conflict in the list that is
    // still open.
    EXPECT_TRUE(listed.at(0)->props().selected);
    EXPECT_FALSE(listed.at(1)->props().selected);
    // A path that looks like markup is read out as written.
    EXPECT_EQ(listed.at(4)->accessibleName(), u"<b>bold</b>.md"_s);

    // A settled file can be chosen again; the seeded model only changes its choice.
    page.choose(u"<b>bold</b>.md"_s);
    world.settle();
    EXPECT_TRUE(page.fileRows().at(4)->props().selected);
    EXPECT_FALSE(page.fileRows().at(0)->props().selected);
    // No sides were seeded, so there is nothing to compare and the detail stays at reading. The
    // title above it already follows the choice.
    EXPECT_EQ(page.detail(), Detail::reading);
    QLabel *title = page.findChild<QLabel *>(u"merge-file-title"_s);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), u"<b>bold</b>.md"_s);
    // The text check alone would not notice markup being rendered, since QLabel::text() returns
    // the source string either way. Under QLabel's default format, which guesses, this name could
    // be drawn in bold with its tags gone.
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
}

TEST_F(PlatformMergePageTest, TheBranchesSectionListsOneLinePerReportOnlyWhenThereAreReports)
{
    world.listAgents();
    const QList<PlatformMerge::BranchReport> reports {
        { QString(), u"refs/heads/main"_s, PlatformMerge::BranchReport::Outcome(u"advanced"_s) },
        { u"tools/cli"_s, u"refs/heads/dev"_s, PlatformMerge::BranchReport::Outcome(u"beside"_s) },
    };
    world.seed(World::merge({ World::conflict(u"a.txt"_s) }, u"move"_s, World::forkID, reports));
    // The expected lines are built by the same function the words come from, so this pins which
    // reports are shown, their order, and the agent and fork names given to them, not the wording
    // itself.
    EXPECT_EQ(world.show().branchLines(),
        (QStringList { PlatformMergeWords::branchReport(reports.at(0), u"Scout"_s, World::forkID),
            PlatformMergeWords::branchReport(reports.at(1), u"Scout"_s, World::forkID) }));

    world.seed(World::merge({ World::conflict(u"a.txt"_s) }, u"move"_s, World::forkID));
    EXPECT_TRUE(world.show().branchLines().isEmpty());
    // Without reports the section is not left empty or hidden: no widget of that name exists in
    // the page.
    EXPECT_EQ(world.page->findChild<QWidget *>(u"merge-branches"_s), nullptr);
}

TEST_F(PlatformMergePageTest, AFileNotAmongTheConflictsAsksForAChoice)
{
    world.listAgents();
    // Sides are seeded for a.txt, so the page starts out facing them, and the later change of
    // detail can only come from the new selection.
    world.seed(World::merge({ World::conflict(u"a.txt"_s) }), { World::sides(u"a.txt"_s) });
    PlatformMergePage &page = world.show();
    EXPECT_EQ(page.detail(), Detail::facing);

    // Selects on the model directly, because no row exists for a path outside the conflicts.
    runTask(world.model->select(u"elsewhere.txt"_s));
    world.settle();
    EXPECT_EQ(page.detail(), Detail::choose);
    EXPECT_EQ(page.detailWords(), u"Choose a file on the left."_s);
    EXPECT_EQ(page.facing(), nullptr);
}

TEST_F(PlatformMergePageTest, AFileWithoutSidesSaysWhyAndOffersWhatCanBeDone)
{
    // The agent's state and the failure together decide the outcome. Starting and terminated
    // agents get a message of their own with no failure set, and nothing is offered. A failed
    // agent shows the failure and offers a start. Running, suspended and unlisted agents show a
    // failure with a retry, and without one the page just keeps reading. Failures are drawn in the
    // accent colour, the other messages in the secondary one.
    const struct
    {
        const char *name;
        // No value means the agent is not listed at all, which is different from being listed in
        // any state.
        std::optional<PlatformAgentState> state;
        std::optional<QString> failure;
        Detail detail;
        QString message;
        WorkspaceTheme::Token color;
        MergeStoppedView::Offer offer;
    } cases[] = {
        { "failed with a read failure", PlatformAgentState::failed, u"The agent is not running."_s, Detail::unreadable,
            u"The agent is not running."_s, WorkspaceTheme::Token::accent, MergeStoppedView::Offer::start },
        { "starting", PlatformAgentState::starting, std::nullopt, Detail::unreadable,
            u"Starting Scout… Its files are read once it's up."_s, WorkspaceTheme::Token::secondary,
            MergeStoppedView::Offer::nothing },
        { "terminated", PlatformAgentState::terminated, std::nullopt, Detail::unreadable,
            u"Scout has ended, so its conflicts can't be resolved here. Its last saved files stay in its versions."_s,
            WorkspaceTheme::Token::secondary, MergeStoppedView::Offer::nothing },
        { "running with a failure", PlatformAgentState::running, u"No connection."_s, Detail::unreadable,
            u"No connection."_s, WorkspaceTheme::Token::accent, MergeStoppedView::Offer::tryAgain },
        { "suspended with a failure", PlatformAgentState::suspended, u"No connection."_s, Detail::unreadable,
            u"No connection."_s, WorkspaceTheme::Token::accent, MergeStoppedView::Offer::tryAgain },
        { "not listed, with a failure", std::nullopt, u"No connection."_s, Detail::unreadable, u"No connection."_s,
            WorkspaceTheme::Token::accent, MergeStoppedView::Offer::tryAgain },
        { "running, nothing failed", PlatformAgentState::running, std::nullopt, Detail::reading, QString(),
            WorkspaceTheme::Token::secondary, MergeStoppedView::Offer::nothing },
        { "not listed, nothing failed", std::nullopt, std::nullopt, Detail::reading, QString(),
            WorkspaceTheme::Token::secondary, MergeStoppedView::Offer::nothing },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        World each;
        if (c.state)
            each.listAgents(*c.state);
        each.seed(World::merge({ World::conflict(u"a.txt"_s) }));
        // Set before show(), so the page is built with the failure already there. No value means
        // nothing failed.
        each.model->setFailure(c.failure);
        PlatformMergePage &page = each.show();
        EXPECT_EQ(page.detail(), c.detail);
        // While reading there is no stopped view, so the checks below, which need one, are
        // skipped.
        if (c.detail == Detail::reading) {
            EXPECT_EQ(page.detailWords(), u"Reading both sides…"_s);
            EXPECT_EQ(page.unreadable(), nullptr);
            continue;
        }
        MergeStoppedView *view = page.unreadable();
        // A failed ASSERT returns from the test body, so the cases after this one would not run
        // either.
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->message(), nullptr);
        EXPECT_EQ(view->message()->text(), c.message);
        EXPECT_EQ(view->message()->props().color, c.color);
        EXPECT_EQ(view->props().offer, c.offer);
        // Each button exists only for its own offer; in the other cases the accessor returns null,
        // not a disabled button.
        EXPECT_EQ(view->startButton() != nullptr, c.offer == MergeStoppedView::Offer::start);
        EXPECT_EQ(view->tryAgainButton() != nullptr, c.offer == MergeStoppedView::Offer::tryAgain);
        if (c.offer == MergeStoppedView::Offer::start) {
            EXPECT_EQ(view->startLine()->text(),
                u"Start Scout to resolve its conflicts. Its files are read on its own machine."_s);
            EXPECT_EQ(view->startButton()->props().title, u"Start Scout"_s);
            EXPECT_TRUE(view->startButton()->isEnabled());
        }
        // The failure shows here, not again under the column.
        EXPECT_EQ(page.failureLine(), nullptr);
    }
}

TEST_F(PlatformMergePageTest, WhileAStartRunsItsButtonWaitsAndReadsStarting)
{
    world.listAgents(PlatformAgentState::failed);
    world.seed(World::merge({ World::conflict(u"a.txt"_s) }));
    // A failed agent together with a failure is what brings up the start button, as in the table
    // of the test before.
    world.model->setFailure(u"The agent is not running."_s);
    PlatformMergePage &page = world.show();
    // Sets the page's state by hand, so the button can be seen in the middle of a start without
    // one being run.
    page.forceState({ .editing = std::nullopt, .starting = true });
    world.settle();
    ASSERT_NE(page.unreadable(), nullptr);
    InkButton *start = page.unreadable()->startButton();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->props().title, u"Starting…"_s);
    EXPECT_FALSE(start->isEnabled());
}

TEST_F(PlatformMergePageTest, TheResolvedResultSaysWhatWasDoneAndLeavesThePage)
{
    const QList<PlatformMerge::BranchReport> reports {
        { QString(), u"refs/heads/main"_s, PlatformMerge::BranchReport::Outcome(u"created"_s) },
        { QString(), u"refs/tags/v1"_s, PlatformMerge::BranchReport::Outcome(u"kept"_s) },
    };
    // A move names the folder and then adds one line per report, so without reports a single line
    // remains. A fork names the agent's workspace and then says where its branches are: under the
    // source's id, or under "the fork" when the merge names none.
    const struct
    {
        const char *name;
        bool listed;
        QString kind;
        std::optional<QString> from;
        QList<PlatformMerge::BranchReport> branches;
        QStringList texts;
        QString open;
    } cases[] = {
        { "a move with branch reports", true, u"move"_s, World::forkID, reports,
            { u"All conflicts are resolved in site."_s,
                PlatformMergeWords::branchReport(reports.at(0), u"Scout"_s, World::forkID),
                PlatformMergeWords::branchReport(reports.at(1), u"Scout"_s, World::forkID) },
            u"Open Scout"_s },
        { "a move without reports", true, u"move"_s, std::nullopt, {}, { u"All conflicts are resolved in site."_s },
            u"Open Scout"_s },
        { "a fork", true, u"fork"_s, World::forkID, {},
            { u"All conflicts are resolved, and Scout’s workspace is saved."_s,
                u"The fork’s branches are in each repository as "_s + World::forkID
                    + u"/…, to merge in git when you want them."_s },
            u"Open Scout"_s },
        { "a fork naming no source, agent not listed", false, u"fork"_s, std::nullopt, {},
            { u"All conflicts are resolved, and This agent’s workspace is saved."_s,
                u"The fork’s branches are in each repository as the fork/…, to merge in git when you want them."_s },
            u"Open This agent"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        World each;
        each.listComputer();
        if (c.listed)
            each.listAgents(PlatformAgentState::running, World::inFolder());
        // The one conflict is already resolved, which is what makes the page show the resolved
        // view rather than the files.
        each.seed(World::merge(
            { World::conflict(u"a.txt"_s, u"text"_s, PlatformResolution::theirs) }, c.kind, c.from, c.branches));
        PlatformMergePage &page = each.show();
        MergeResolvedView *view = page.resolved();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->texts(), c.texts);
        EXPECT_EQ(view->openButton()->props().title, c.open);

        view->openButton()->click();
        EXPECT_EQ(each.fixture.shell->section(), AppSection::agent(World::agentID));
        // The view is used again after the first click has moved the shell to the agent's section,
        // so the page must outlive that change.
        view->backButton()->click();
        EXPECT_EQ(each.fixture.shell->section(), AppSection::of(AppSection::Page::platformAgents));
        // Both are steps of the window's history.
        each.fixture.shell->goBack();
        // The clicks went to the agent and then to the list, so one step back from the list must
        // land on the agent. It would not if the second click replaced the first step instead of
        // adding its own.
        EXPECT_EQ(each.fixture.shell->section(), AppSection::agent(World::agentID));
    }
}

TEST_F(PlatformMergePageTest, TheFacingViewShowsTheSidesUnderTheTitleAndAFailureUnderThem)
{
    world.listAgents();
    world.seed(World::merge({ World::conflict(u"a.txt"_s) }), { World::sides(u"a.txt"_s) });
    PlatformMergePage &page = world.show();
    ASSERT_NE(page.facing(), nullptr);
    EXPECT_EQ(page.facing()->ours()->props().title, u"Scout · this agent"_s);
    EXPECT_EQ(page.facing()->theirs()->props().title, u"Scout fork · the fork"_s);
    EXPECT_EQ(page.failureLine(), nullptr);

    // The sides have already been read, so this failure does not replace them: the facing view
    // stays and the message gets a line of its own.
    world.model->setFailure(u"The file changed since it was read."_s);
    world.settle();
    ASSERT_NE(page.failureLine(), nullptr);
    EXPECT_EQ(page.failureLine()->text(), u"The file changed since it was read."_s);
    EXPECT_EQ(page.failureLine()->props().color, WorkspaceTheme::Token::accent);
    // The line sits under the sides.
    EXPECT_GT(frameIn(page, *page.failureLine()).top(), frameIn(page, *page.facing()).bottom());
}

TEST_F(PlatformMergePageTest, ChoosingAFileWhileEditingDropsTheEdit)
{
    world.listAgents();
    // Both files get their sides, so the switch to b.txt can land on the facing view instead of
    // waiting at reading.
    world.seed(World::merge({ World::conflict(u"a.txt"_s), World::conflict(u"b.txt"_s) }),
        { World::sides(u"a.txt"_s), World::sides(u"b.txt"_s) });
    PlatformMergePage &page = world.show();
    // Nothing was chosen by hand, so this edits a.txt, the first open file.
    page.edit(u"edited\n"_s);
    world.settle();
    EXPECT_EQ(page.detail(), Detail::editor);
    ASSERT_NE(page.editor(), nullptr);

    page.fileRows().at(1)->click();
    world.settle();
    // The edited text must not survive the switch, or it would be held against b.txt, a file it
    // was not written for.
    EXPECT_EQ(page.state().editing, std::nullopt);
    EXPECT_EQ(page.detail(), Detail::facing);
    EXPECT_EQ(world.model->selected(), u"b.txt"_s);
}

} // namespace
} // namespace quenby::test
