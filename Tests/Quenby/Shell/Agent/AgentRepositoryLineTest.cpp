/*
 * Tests the one-line summary of an agent's repositories, the popover panel it opens and the row
 * that reports a clone in progress. The fixture puts the line into a window that never reaches the
 * screen and feeds it in two ways: hold() and clone() write straight into the model, while a shown
 * line asks the fake platform itself. Since an answer from the platform replaces what the model
 * held, tests that show the window set the fake's repositories first and wait for them before
 * going on.
 */
#include "Shell/Agent/AgentRepositoryLine.h"

#include "Cloud/CloudFailure.h"
#include "Files/RepositoryClones.h"
#include "Files/RepositoryLine.h"
#include "Shell/Agent/AgentRepositoriesPanel.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitPopover.h"
#include "Shell/Models/PlatformModel.h"

#include "Fakes/Platform/FakeGitHubArea.h"
#include "Quenby/Shell/PlatformModelFixture.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

const QString kLineAgent = u"agt-00000000f001"_s;
const QString kLineOther = u"agt-00000000f002"_s;

// Takes the GitHub name before the branch, and leaves the behind count unknown.
PlatformWorkspaceRepository lineRepo(QString path, std::optional<QString> github, std::optional<QString> branch,
    bool dirty = false, std::optional<qint64> ahead = std::nullopt)
{
    return PlatformWorkspaceRepository(std::move(path), std::move(branch), dirty, std::nullopt, std::move(github),
        ahead, std::nullopt);
}

// The platform's answer for one tidy checkout on main. It gives no ahead or behind count.
QJsonArray lineRepoJSON(const QString &path, const QString &github)
{
    return QJsonArray { QJsonObject {
        { u"path"_s, path }, { u"branch"_s, u"main"_s }, { u"dirty"_s, false }, { u"github"_s, github } } };
}

// The line in a window's holder, over a platform model of the fake platform, its agents
// listed awake.
class AgentRepositoryLineTest : public PlatformModelFixture
{
public:
    AgentRepositoryLineTest()
    {
        make();
        agent = PlatformAgent { .id = kLineAgent, .name = u"Builder"_s, .state = PlatformAgentState::idle };
        PlatformModel::Context(*model).publishAgents(
            { agent, PlatformAgent { .id = kLineOther, .name = u"Other"_s, .state = PlatformAgentState::running } });
        window.resize(820, 200);
        // Lets show() and hide() deliver their events, which the line reacts to, without a window
        // appearing on the desktop.
        window.setAttribute(Qt::WA_DontShowOnScreen);
        auto *column = new QVBoxLayout(&window);
        holder = new QWidget;
        column->addWidget(holder);
        column->addStretch();
        // Passing the holder installs this as its layout, which build() then reaches through
        // holder->layout().
        new QVBoxLayout(holder);
    }

    // Deleting the holder takes the line with it while the model the line points to still exists.
    // The window is a member and would go only after this body, too late for that; a deleted child
    // leaves its parent, so nothing is deleted twice.
    ~AgentRepositoryLineTest() override
    {
        line = nullptr;
        delete holder;
        model.reset();
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
    }

    // Leaves the window unshown unless asked, because showing is what makes the line read its
    // repositories. The agent is copied here, so a test that wants another state changes `agent`
    // before this call.
    AgentRepositoryLine &build(bool show = false)
    {
        line = new AgentRepositoryLine(AgentRepositoryLine::Props {
            .agent = agent, .model = model.get(), .toggled = [this](bool open) { opens.append(open); } });
        holder->layout()->addWidget(line);
        if (show)
            window.show();
        return *line;
    }
    // Replaces the whole map, so repositories held for another agent are dropped as well.
    void hold(QList<PlatformWorkspaceRepository> repositories)
    {
        PlatformModel::Context(*model).setRepositories({ { kLineAgent, std::move(repositories) } });
    }
    // Also replaces the whole map; given nothing, it leaves no clone for any agent.
    void clone(std::optional<RepositoryClone> clone)
    {
        QMap<QString, RepositoryClone> clones;
        if (clone)
            clones.insert(kLineAgent, *clone);
        PlatformModel::Context(*model).setClones(clones);
    }
    // Counts the requests for one agent's repositories, which tells a fresh read from a list the
    // model already had.
    [[nodiscard]] qsizetype reads(const QString &agentID) const
    {
        return sentCount(u"GET /v1/platform/agents/"_s + agentID + u"/repositories"_s);
    }

    FakeGitHubArea &github = fake.area<FakeGitHubArea>();
    PlatformAgent agent;
    QWidget window;
    QWidget *holder = nullptr;
    AgentRepositoryLine *line = nullptr;
    QList<bool> opens;
};

// isHidden() tells the widget's own flag. isVisible() would be false for all of these anyway, as
// the window isn't shown.
TEST_F(AgentRepositoryLineTest, NoRepositoryAndNoCloneNoLine)
{
    build();
    EXPECT_TRUE(line->empty());
    EXPECT_TRUE(line->words().isEmpty());
    EXPECT_TRUE(line->button()->isHidden());
    EXPECT_TRUE(line->cloneRow()->isHidden());
    EXPECT_TRUE(line->isHidden());
}

// The first repository with a GitHub name is shown wherever it stands in the list, and without one
// the first of all. The others are counted: three in the list give "+2 more", two give "+1 more".
TEST_F(AgentRepositoryLineTest, TheLineNamesTheGitHubRepositoryAndCountsTheOthers)
{
    struct Case
    {
        const char *name;
        QList<PlatformWorkspaceRepository> list;
        QString shownPath;
        QString more;
    };
    const Case cases[] = {
        { "only the second on GitHub",
            { lineRepo(u"."_s, std::nullopt, u"main"_s), lineRepo(u"site"_s, u"acme/site"_s, u"fix-nav"_s, true, 2),
                lineRepo(u"docs"_s, std::nullopt, std::nullopt) },
            u"site"_s, u"+2 more"_s },
        { "none on GitHub", { lineRepo(u"a"_s, std::nullopt, u"main"_s), lineRepo(u"b"_s, std::nullopt, u"main"_s) },
            u"a"_s, u"+1 more"_s },
    };
    build();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        hold(c.list);
        // Safe to dereference only because no case has an empty list.
        const PlatformWorkspaceRepository shown = *line->shown();
        EXPECT_EQ(shown.path, c.shownPath);
        const QStringList words = line->words();
        EXPECT_EQ(words.first(), RepositoryLine::title(shown));
        EXPECT_EQ(words.last(), c.more);
        EXPECT_EQ(line->button()->accessibleName(), RepositoryLine::sentence(shown));
        EXPECT_EQ(line->button()->toolTip(), RepositoryLine::sentence(shown));
        EXPECT_EQ(line->button()->objectName(), u"agent-page-repository"_s);
        EXPECT_GT(line->button()->sizeHint().width(), 0);
    }
    // A single repository has no count at the end, so the words are the title, the branch, the
    // mark for uncommitted changes and the commits to push, here from an ahead count of 2.
    hold({ lineRepo(u"site"_s, u"acme/site"_s, u"fix-nav"_s, true, 2) });
    const QStringList words = line->words();
    EXPECT_EQ(words.at(1), u"fix-nav"_s);
    EXPECT_EQ(words.at(2), RepositoryLine::dirty());
    EXPECT_TRUE(words.contains(u"2 commits to push"_s));
    EXPECT_TRUE(line->button()->accessibleName().contains(u", with uncommitted changes"_s));
}

// The path "." reads as "workspace". With no branch, no changes and no counts there are exactly
// two words, and the spoken sentence doesn't mention changes at all.
TEST_F(AgentRepositoryLineTest, TheWorkspaceWithoutABranchReadsWorkspaceAndNoBranch)
{
    build();
    hold({ lineRepo(u"."_s, std::nullopt, std::nullopt) });
    EXPECT_EQ(line->words(), (QStringList { u"workspace"_s, RepositoryLine::noBranch() }));
    EXPECT_TRUE(line->button()->accessibleName().contains(u", on "_s + RepositoryLine::noBranch()));
    EXPECT_FALSE(line->button()->accessibleName().contains(u"uncommitted"_s));
}

TEST_F(AgentRepositoryLineTest, APressOpensThePanelInAPopoverAndASecondClosesIt)
{
    // What the line reads on show is what the platform lists.
    github.setRepositories(kLineAgent, lineRepoJSON(u"site"_s, u"acme/site"_s));
    build(true);
    // The platform's answer has to be in before the press: until then there is no button to show,
    // and a late answer would replace the list that hold() sets further down.
    ASSERT_TRUE(spinFor([this] { return line->shown().has_value(); }));
    EXPECT_FALSE(line->props().open);
    line->button()->click();
    ASSERT_NE(line->panel(), nullptr);
    // The panel sits directly in the popover, so its parent is the card whose size is checked.
    auto *card = qobject_cast<KitPopover *>(line->panel()->parentWidget());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->props().width, AgentRepositoryLine::popoverWidth);
    EXPECT_EQ(card->props().padding, AgentRepositoryLine::popoverPadding);
    EXPECT_EQ(line->panel()->props().repositories.size(), 1);
    // The panel follows the model's repositories while it shows.
    hold({ lineRepo(u"site"_s, u"acme/site"_s, u"main"_s), lineRepo(u"api"_s, u"acme/api"_s, u"main"_s) });
    EXPECT_EQ(line->panel()->props().repositories.size(), 2);
    line->button()->click();
    EXPECT_EQ(line->panel(), nullptr);
    // Both presses reach the toggled callback, with the state the popover went to.
    EXPECT_EQ(opens, (QList<bool> { true, false }));
}

TEST_F(AgentRepositoryLineTest, ThePanelIsMadeAnewEachTimeThePopoverOpens)
{
    github.setRepositories(kLineAgent, lineRepoJSON(u"site"_s, u"acme/site"_s));
    build(true);
    ASSERT_TRUE(spinFor([this] { return line->shown().has_value(); }));
    // One refused start leaves a failure in the first panel, something a reused panel would still
    // show after reopening.
    github.refuseStarts({ FakeResponse::error(409, u"workspace_busy"_s) });
    line->setOpen(true);
    line->panel()->pushButton(u"site"_s)->click();
    ASSERT_TRUE(spinFor([this] { return line->panel()->failure().has_value(); }));
    line->setOpen(false);
    // The earlier panel is gone by now, so line->panel() must be asked again instead of kept
    // across the close.
    line->setOpen(true);
    ASSERT_NE(line->panel(), nullptr);
    EXPECT_EQ(line->panel()->failure(), std::nullopt);
    EXPECT_EQ(line->panel()->working(), std::nullopt);
}

TEST_F(AgentRepositoryLineTest, RepositoriesAreReadOnShowAndForEachNewAgent)
{
    github.setRepositories(kLineAgent, lineRepoJSON(u"site"_s, u"acme/site"_s));
    github.setRepositories(kLineOther, lineRepoJSON(u"api"_s, u"acme/api"_s));
    build();
    // Gives a read started by building alone the time to go out; the count of 0 shows that there
    // is none.
    QApplication::processEvents();
    EXPECT_EQ(reads(kLineAgent), 0);

    // Shown without any repository yet: it still asks, and shows what comes.
    window.show();
    ASSERT_TRUE(spinFor([this] { return line->shown().has_value(); }));
    EXPECT_EQ(reads(kLineAgent), 1);
    EXPECT_TRUE(line->isVisible());

    // The same agent again reads nothing more; another agent is read at once.
    line->setProps({ .agent = agent, .model = model.get() });
    QApplication::processEvents();
    EXPECT_EQ(reads(kLineAgent), 1);
    line->setProps({ .agent = PlatformAgent { .id = kLineOther, .state = PlatformAgentState::running },
        .model = model.get() });
    ASSERT_TRUE(spinFor([this] { return reads(kLineOther) == 1; }));

    // Hidden and shown again, it reads again.
    window.hide();
    window.show();
    ASSERT_TRUE(spinFor([this] { return reads(kLineOther) == 2; }));
    EXPECT_EQ(reads(kLineAgent), 1);
}

TEST_F(AgentRepositoryLineTest, ACloneShowsItsProgressAloneUntilRepositoriesCome)
{
    // Set before build() copies the agent. For a clone that waits, the words depend on the agent:
    // asleep, it clones on waking.
    agent.state = PlatformAgentState::suspended;
    build();
    clone(RepositoryClone(u"acme/app"_s, RepositoryClone::Phase::waiting));
    EXPECT_FALSE(line->empty());
    EXPECT_FALSE(line->cloneRow()->isHidden());
    EXPECT_TRUE(line->button()->isHidden());
    EXPECT_EQ(line->cloneRow()->objectName(), u"agent-page-clone"_s);
    EXPECT_EQ(line->cloneWords()->text(), u"Clones acme/app when it next wakes"_s);
    EXPECT_TRUE(line->retryButton()->isHidden());
    EXPECT_TRUE(line->dismissButton()->isHidden());

    // The clone in the model is still in its waiting phase; the awake agent alone turns the words
    // into "Cloning".
    line->setProps({ .agent = PlatformAgent { .id = kLineAgent, .state = PlatformAgentState::idle },
        .model = model.get() });
    EXPECT_EQ(line->cloneWords()->text(), u"Cloning acme/app…"_s);
    EXPECT_TRUE(sameColor(line->cloneWords()->palette().color(QPalette::WindowText), WorkspaceTheme::text3()));

    // Repositories don't end the clone: its row stays, and the line's button joins it.
    hold({ lineRepo(u"app"_s, u"acme/app"_s, u"main"_s) });
    EXPECT_FALSE(line->cloneRow()->isHidden());
    EXPECT_FALSE(line->button()->isHidden());
}

TEST_F(AgentRepositoryLineTest, AFailedCloneOffersTryAgainAndDismiss)
{
    build();
    // No error code is given, and the words fall back to the reason for a failed transfer.
    clone(RepositoryClone(u"acme/app"_s, RepositoryClone::Phase::failed));
    const QString reason = RepositoryClones::reason(u"github_transfer_failed"_s);
    EXPECT_EQ(line->cloneWords()->text(), u"Couldn’t clone acme/app: "_s + reason);
    EXPECT_TRUE(sameColor(line->cloneWords()->palette().color(QPalette::WindowText), WorkspaceTheme::bad()));
    ASSERT_FALSE(line->retryButton()->isHidden());
    ASSERT_FALSE(line->dismissButton()->isHidden());
    EXPECT_EQ(line->retryButton()->props().style, KitButton::Style::outline);
    EXPECT_EQ(line->dismissButton()->props().style, KitButton::Style::ghost);

    line->retryButton()->click();
    ASSERT_TRUE(model->clones().contains(kLineAgent));
    // Trying again keeps the agent's entry and moves it out of the failed phase, without waiting
    // for the platform.
    EXPECT_NE(model->clones().value(kLineAgent).phase, RepositoryClone::Phase::failed);

    // The retry changed the phase, so a failed clone is put back before the dismissal. Dismissing
    // removes the entry from the model, and with no repositories either the line is empty again.
    clone(RepositoryClone(u"acme/app"_s, RepositoryClone::Phase::failed, std::nullopt, u"repo_too_large"_s));
    line->dismissButton()->click();
    EXPECT_FALSE(model->clones().contains(kLineAgent));
    EXPECT_TRUE(line->cloneRow()->isHidden());
    EXPECT_TRUE(line->empty());
}

TEST_F(AgentRepositoryLineTest, NamesWithMarkupShowAsWritten)
{
    build();
    clone(RepositoryClone(u"<b>acme</b>/app"_s, RepositoryClone::Phase::waiting));
    // A label left to guess its format could read the tags as rich text, so plain text is asked
    // for outright.
    EXPECT_EQ(line->cloneWords()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(line->cloneWords()->text().contains(u"<b>acme</b>/app"_s));
    hold({ lineRepo(u"<i>site</i>"_s, std::nullopt, u"<b>main</b>"_s) });
    EXPECT_EQ(line->words().first(), u"<i>site</i>"_s);
    // The accessible name keeps the raw brackets, as it isn't drawn as rich text; the tooltip
    // below is the one that needs escaping.
    EXPECT_EQ(line->button()->accessibleName(), RepositoryLine::sentence(*line->shown()));
    // The help is handed to Qt escaped, so it shows the brackets instead of italics.
    EXPECT_TRUE(line->button()->toolTip().contains(u"&lt;i&gt;site&lt;/i&gt;"_s));
}

TEST_F(AgentRepositoryLineTest, RendersTheLineAndTheCloneRow)
{
    RenderSheet sheet(u"agent-repository-line"_s);
    // Adds one captioned line under an agent id of its own. It copies the model's maps and inserts
    // into them, because the setters replace everything and the earlier lines on the sheet still
    // draw from the same model.
    const auto add = [&](const QString &caption, const QString &id, PlatformAgentState state,
                         QList<PlatformWorkspaceRepository> repositories, std::optional<RepositoryClone> clone) {
        QMap<QString, QList<PlatformWorkspaceRepository>> held = model->repositories();
        held.insert(id, std::move(repositories));
        PlatformModel::Context(*model).setRepositories(held);
        QMap<QString, RepositoryClone> clones = model->clones();
        if (clone)
            clones.insert(id, *clone);
        PlatformModel::Context(*model).setClones(clones);
        auto *host = new QWidget;
        host->setFixedWidth(560);
        auto *column = new QVBoxLayout(host);
        column->setContentsMargins(0, 0, 0, 0);
        // The agent comes with just an id and a state, which is enough for the line to find its
        // entries.
        column->addWidget(new AgentRepositoryLine({ .agent = PlatformAgent { .id = id, .state = state }, .model = model.get() }));
        sheet.add(caption, host);
    };
    add(u"dirty, ahead, others"_s, u"agt-00000000c001"_s, PlatformAgentState::idle,
        { lineRepo(u"site"_s, u"acme/site"_s, u"fix-nav"_s, true, 2), lineRepo(u"docs"_s, std::nullopt, u"main"_s) },
        std::nullopt);
    add(u"clean workspace"_s, u"agt-00000000c002"_s, PlatformAgentState::idle,
        { lineRepo(u"."_s, std::nullopt, std::nullopt) }, std::nullopt);
    add(u"cloning"_s, u"agt-00000000c003"_s, PlatformAgentState::idle, {},
        RepositoryClone(u"acme/app"_s, RepositoryClone::Phase::cloning));
    add(u"failed clone"_s, u"agt-00000000c004"_s, PlatformAgentState::idle, {},
        RepositoryClone(u"acme/app"_s, RepositoryClone::Phase::failed, std::nullopt, u"repo_too_large"_s));
    const QImage light = sheet.renderChecked();
    EXPECT_TRUE(showsText(sheet.page(), u"fix-nav"_s));
    // The cells are looked up by the captions given to add(), so the texts must match. Cloning and
    // failed, like busy and tidy repositories, have to look different, which a row that draws
    // nothing would not.
    sheet.expectCellsDiffer(light, u"cloning"_s, u"failed clone"_s);
    sheet.expectCellsDiffer(light, u"dirty, ahead, others"_s, u"clean workspace"_s);
}

} // namespace
} // namespace quenby::test
