/*
 * Drives the repositories panel against a fake platform whose pauses run in virtual time, from the
 * rows it lists to the pull, push and pull request its buttons start. The fixture makes the model
 * first, publishes one agent, and open() then builds a panel from that agent and a list of
 * repositories. A click starts an operation that is polled with pauses between reads; drive() ends
 * those pauses until the panel stops working, after which the tests read its sentence or failure,
 * the requests sent and the pages opened. The last test draws several states side by side.
 */
#include "Shell/Agent/AgentRepositoriesPanel.h"

#include "Cloud/CloudFailure.h"
#include "Files/PlatformGitHubStatus.h"
#include "Files/RepositoryLine.h"
#include "Shell/Kit/FitOrScroll.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitPopover.h"
#include "Shell/Kit/KitRule.h"
#include "Shell/Models/PlatformModel.h"

#include "Fakes/Platform/FakeGitHubArea.h"
#include "Quenby/Shell/PlatformModelFixture.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace quenby::test {
namespace {

const QString kPanelAgent = u"agt-00000000b001"_s;

// Puts the GitHub name before the branch, the other way round from the constructor it calls. The
// constructor's fourth value stays unset, and counts left out are unknown rather than zero.
PlatformWorkspaceRepository panelRepo(QString path, std::optional<QString> github, std::optional<QString> branch,
    bool dirty = false, std::optional<qint64> ahead = std::nullopt, std::optional<qint64> behind = std::nullopt)
{
    return PlatformWorkspaceRepository(
        std::move(path), std::move(branch), dirty, std::nullopt, std::move(github), ahead, behind);
}

// Three kinds of row: the workspace itself with no GitHub name, a dirty checkout two commits ahead
// and one behind on its own branch, and a tidy one on main with no counts.
const PlatformWorkspaceRepository kPanelRoot = panelRepo(u"."_s, std::nullopt, u"main"_s);
const PlatformWorkspaceRepository kPanelApi = panelRepo(u"api"_s, u"acme/api"_s, u"fix-login"_s, true, 2, 1);
const PlatformWorkspaceRepository kPanelWeb = panelRepo(u"web"_s, u"acme/web"_s, u"main"_s);

QString panelSentence(const QString &code)
{
    return CloudFailure(code, std::nullopt).userText();
}

// Wraps the list in an object under "repos", the body the fake gives for the account's repository
// list.
FakeResponse panelRepos(const QJsonArray &repos)
{
    return FakeResponse::ok(QJsonDocument(QJsonObject { { u"repos"_s, repos } }).toJson(QJsonDocument::Compact));
}

// The panel over a platform model of the fake platform in virtual time, its agent listed in
// the state the test gives, GitHub connected as "ann".
class AgentRepositoriesPanelTest : public PlatformModelFixture
{
protected:
    // make() has to come first, since the calls after it write into the model it creates.
    AgentRepositoriesPanelTest()
    {
        make();
        awake(PlatformAgentState::idle);
        PlatformModel::Context(*model).setGithub(PlatformGitHubStatus(true, u"ann"_s, std::nullopt));
    }

    // The panel holds a plain pointer to the model, so it goes first. The event turns then let
    // queued work run while the base fixture's members, the fake platform among them, still exist.
    ~AgentRepositoriesPanelTest() override
    {
        panel.reset();
        model.reset();
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
    }

    // Takes any state, asleep ones included. Call it before open(), which copies the agent into
    // the panel's props; a panel already open keeps the copy it was given.
    void awake(PlatformAgentState state)
    {
        agent = PlatformAgent { .id = kPanelAgent, .name = u"Builder"_s, .state = state };
        PlatformModel::Context(*model).publishAgents({ agent });
    }

    // Replaces the panel of an earlier call, so pointers to its buttons die here. The new panel is
    // built before the old one is destroyed, and for a moment both watch the model. The width of
    // 432 equals what a popover 460 wide leaves inside a padding of 14 on both sides, as in the
    // rendering test.
    AgentRepositoriesPanel &open(QList<PlatformWorkspaceRepository> repositories)
    {
        panel = std::make_unique<AgentRepositoriesPanel>(AgentRepositoriesPanel::Props {
            .agent = agent, .model = model.get(), .repositories = std::move(repositories) });
        layOut(*panel, 432);
        return *panel;
    }

    // Lets the event loop run until `done` holds, ending each 2 s pause of the transfer.
    bool drive(const std::function<bool()> &done, int steps = 10)
    {
        for (int turn = 0;; ++turn) {
            // The wait ends for either of two reasons, so `done` is asked again before time moves.
            // A wait that sees neither is a failure, not a reason to go on.
            if (!spinFor([&] { return done() || sleeps.sleeping() > 0; }))
                return false;
            if (done())
                return true;
            // Checked before advancing, so `steps` is the number of pauses ended: with 10, turns 0
            // to 9 advance and an eleventh pause gives up.
            if (turn == steps)
                return false;
            sleeps.advance(2s);
        }
    }

    // Requests in the order they were sent, cut down to the transfers and the reads of an agent's
    // repositories. The account's list has to be skipped first, because its path also contains
    // "/github".
    [[nodiscard]] QStringList gitHubRequests() const
    {
        QStringList lines;
        for (const QString &line : sent()) {
            // The account's repository list, read once on show, is no part of a transfer.
            if (line.endsWith(u"/github/repos"_s))
                continue;
            if (line.contains(u"/github"_s) || line.endsWith(u"/repositories"_s))
                lines.append(line);
        }
        return lines;
    }

    // Collects the buttons from the repositories the panel has now, leaving out the null ones of
    // rows without a GitHub name. A panel must be open.
    [[nodiscard]] QList<KitButton *> actionButtons() const
    {
        QList<KitButton *> buttons;
        for (const PlatformWorkspaceRepository &repository : panel->props().repositories) {
            for (KitButton *button : { panel->pullButton(repository.path), panel->pushButton(repository.path),
                     panel->pullRequestButton(repository.path) }) {
                if (button)
                    buttons.append(button);
            }
        }
        return buttons;
    }

    FakeGitHubArea &github = fake.area<FakeGitHubArea>();
    PlatformAgent agent;
    std::unique_ptr<AgentRepositoriesPanel> panel;
};

TEST_F(AgentRepositoriesPanelTest, RowsNameTheirRepositoryAndFolderWithARuleBeforeEachButTheFirst)
{
    open({ kPanelRoot, kPanelApi, kPanelWeb });
    EXPECT_EQ(panel->headerText(), u"Repositories as ann"_s);
    const QList<QWidget *> items = panel->listItems();
    // Three rows and the two rules between them make five, with the rules at the odd places.
    ASSERT_EQ(items.size(), 5);
    for (const int rule : { 1, 3 })
        EXPECT_NE(qobject_cast<KitRule *>(items.at(rule)), nullptr) << rule;
    for (const int row : { 0, 2, 4 })
        EXPECT_EQ(qobject_cast<KitRule *>(items.at(row)), nullptr) << row;

    // The workspace itself: no GitHub name, so no page and no actions.
    EXPECT_EQ(panel->openButton(u"."_s), nullptr);
    EXPECT_EQ(panel->pullButton(u"."_s), nullptr);
    ASSERT_NE(panel->openButton(u"api"_s), nullptr);
    EXPECT_EQ(panel->openButton(u"api"_s)->toolTip(), u"Open acme/api on GitHub"_s);
    panel->openButton(u"api"_s)->click();
    ASSERT_EQ(opener->opened().size(), 1);
    // The page is that of the checked-out branch, not just of the repository.
    EXPECT_EQ(opener->opened().first(), *RepositoryLine::page(u"acme/api"_s, u"fix-login"_s));

    // Push is the ink button only with commits to push.
    EXPECT_EQ(panel->pushButton(u"api"_s)->props().style, KitButton::Style::ink);
    // web has no ahead count at all, and unknown is treated as nothing to push.
    EXPECT_EQ(panel->pushButton(u"web"_s)->props().style, KitButton::Style::outline);
    EXPECT_EQ(panel->pullButton(u"api"_s)->props().title, u"Pull"_s);
    EXPECT_EQ(panel->pullButton(u"api"_s)->toolTip(), RepositoryLine::pullHelp(u"fix-login"_s));
    EXPECT_EQ(panel->pushButton(u"api"_s)->toolTip(), RepositoryLine::pushHelp(u"fix-login"_s));
    EXPECT_EQ(panel->pullRequestButton(u"api"_s)->objectName(), u"repository-open-pull-request"_s);

    // Without a login the header is the title alone; an empty list still shows it.
    PlatformModel::Context(*model).setGithub(PlatformGitHubStatus(true, std::nullopt, std::nullopt));
    // The header follows the model while the panel is open; no new panel is made for this check.
    EXPECT_EQ(panel->headerText(), u"Repositories"_s);
    open({});
    EXPECT_TRUE(panel->listItems().isEmpty());
    EXPECT_EQ(panel->headerText(), u"Repositories"_s);
}

// Without a list, main and master are taken for the default branch, and the match is exact: "Main"
// counts as another branch. Once the account lists the repository, its own default decides
// instead, so main is offered beside develop. Repository names match regardless of case, as
// "Acme/API" does for "acme/api".
TEST_F(AgentRepositoriesPanelTest, APullRequestIsOfferedAwayFromTheDefaultBranch)
{
    struct Case
    {
        const char *name;
        QString branch;
        // The account's listed repository and its default branch; none lists nothing.
        std::optional<std::pair<QString, QString>> listed;
        bool offered;
    };
    const Case cases[] = {
        { "main without a list", u"main"_s, std::nullopt, false },
        { "master without a list", u"master"_s, std::nullopt, false },
        { "Main without a list", u"Main"_s, std::nullopt, true },
        { "main beside develop", u"main"_s, std::pair { u"acme/api"_s, u"develop"_s }, true },
        { "develop itself", u"develop"_s, std::pair { u"acme/api"_s, u"develop"_s }, false },
        { "the listed name in other letters", u"develop"_s, std::pair { u"Acme/API"_s, u"develop"_s }, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<PlatformGitHubRepoList> list;
        if (c.listed)
            list = PlatformGitHubRepoList { { PlatformGitHubRepo(c.listed->first, false, c.listed->second, 10) }, false };
        // Set on each round, also to nothing, so that no case inherits the list of the one before
        // it.
        PlatformModel::Context(*model).setGithubRepos(list);
        open({ panelRepo(u"api"_s, u"acme/api"_s, c.branch) });
        KitButton *button = panel->pullRequestButton(u"api"_s);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->isEnabled(), c.offered);
        // The help names the branch in both cases: what the pull request would do with it, or why
        // it can't start from it.
        EXPECT_EQ(button->toolTip(),
            c.offered ? RepositoryLine::pullRequestHelp(c.branch) : RepositoryLine::pullRequestNeedsBranch(c.branch));
    }
}

TEST_F(AgentRepositoriesPanelTest, AnAsleepAgentDisablesEveryActionAndSaysWhy)
{
    // Has to precede open(), or the panel would be built with the idle agent of the constructor.
    awake(PlatformAgentState::suspended);
    open({ kPanelApi, kPanelWeb });
    for (KitButton *button : actionButtons())
        EXPECT_FALSE(button->isEnabled()) << button->props().title.toStdString();
    EXPECT_EQ(panel->pullButton(u"api"_s)->toolTip(), RepositoryLine::asleepHelp());
    EXPECT_EQ(panel->pushButton(u"api"_s)->toolTip(), RepositoryLine::asleepHelp());
    // The pull-request help is the asleep one only where a pull request is offered.
    EXPECT_EQ(panel->pullRequestButton(u"api"_s)->toolTip(), RepositoryLine::asleepHelp());
    // web sits on main, where waking the agent would not help, so the branch reason wins over the
    // asleep one.
    EXPECT_EQ(panel->pullRequestButton(u"web"_s)->toolTip(), RepositoryLine::pullRequestNeedsBranch(u"main"_s));
}

TEST_F(AgentRepositoriesPanelTest, APullRunsWithEveryButtonDisabledThenSaysHowItWent)
{
    // The pull will answer "running" twice before its ending, which leaves time to look at the
    // panel in between.
    github.setRunningReads(2);
    github.setEnding(QJsonObject { { u"state"_s, u"done"_s }, { u"result"_s, u"updated"_s } });
    // The read after the pull brings back an empty list, yet the panel keeps the rows it was
    // given, so the button checks after the transfer still find theirs.
    github.setRepositories(kPanelAgent, QJsonArray {});
    open({ kPanelApi, kPanelWeb });
    // The list of requests is compared whole further down, so whatever opening the panel sent must
    // not be in it.
    fake.clearRequests();

    panel->pullButton(u"api"_s)->click();
    // Read straight after the click with no event loop turn between: the panel marks itself busy
    // at once, which is what keeps a second click from starting another transfer.
    EXPECT_EQ(panel->working(), u"pull api"_s);
    EXPECT_EQ(panel->pullButton(u"api"_s)->props().title, u"Pulling…"_s);
    // Every row's buttons wait, and the others keep their titles.
    for (KitButton *button : actionButtons())
        EXPECT_FALSE(button->isEnabled()) << button->props().title.toStdString();
    EXPECT_EQ(panel->pullButton(u"web"_s)->props().title, u"Pull"_s);
    EXPECT_EQ(panel->pushButton(u"api"_s)->props().title, u"Push"_s);

    ASSERT_TRUE(drive([this] { return !panel->working(); }));
    // The sentence is built from the result word the operation ended with, "updated", together
    // with the branch and the repository.
    EXPECT_EQ(panel->said(), RepositoryLine::result(u"updated"_s, true, u"fix-login"_s, u"acme/api"_s));
    EXPECT_EQ(panel->failure(), std::nullopt);
    EXPECT_EQ(panel->pullButton(u"api"_s)->props().title, u"Pull"_s);
    EXPECT_TRUE(panel->pullButton(u"web"_s)->isEnabled());
    // Two reads answer "running", the third "done"; then the repositories are read again.
    const QStringList expected { u"POST /v1/platform/agents/agt-00000000b001/github/pull"_s,
        u"GET /v1/platform/agents/agt-00000000b001/github/operations/op-000000000001"_s,
        u"GET /v1/platform/agents/agt-00000000b001/github/operations/op-000000000001"_s,
        u"GET /v1/platform/agents/agt-00000000b001/github/operations/op-000000000001"_s,
        u"GET /v1/platform/agents/agt-00000000b001/repositories"_s };
    EXPECT_EQ(gitHubRequests(), expected) << lines(gitHubRequests());
    ASSERT_EQ(github.starts().size(), 1);
    // The start carries the folder, the branch and the GitHub name as the row had them.
    EXPECT_EQ(github.starts().first(),
        QJsonObject({ { u"path"_s, u"api"_s }, { u"branch"_s, u"fix-login"_s }, { u"repo"_s, u"acme/api"_s } }));
}

TEST_F(AgentRepositoriesPanelTest, AFailedPushShowsItsSentenceAndTheNextActionClearsIt)
{
    // One refusal is queued, for the push; the pull later in this test starts normally.
    github.refuseStarts({ FakeResponse::error(409, u"workspace_busy"_s) });
    open({ kPanelApi });
    panel->pushButton(u"api"_s)->click();
    ASSERT_TRUE(drive([this] { return !panel->working(); }));
    EXPECT_EQ(panel->failure(), panelSentence(u"workspace_busy"_s));
    EXPECT_EQ(panel->said(), std::nullopt);
    // Looks for a label that is visible as well as worded like the failure, since a hidden label
    // may keep its old text. The cast gives both returns the same type, which a lambda without a
    // stated return type needs.
    const auto failureLine = [this] {
        for (QLabel *label : panel->findChildren<QLabel *>()) {
            if (label->isVisible() && label->text() == panelSentence(u"workspace_busy"_s))
                return label;
        }
        return static_cast<QLabel *>(nullptr);
    };
    ASSERT_NE(failureLine(), nullptr);
    EXPECT_TRUE(sameColor(failureLine()->palette().color(QPalette::WindowText), WorkspaceTheme::bad()));

    // One "running" answer keeps the pull going long enough to see that the failure went away at
    // the start, not at the end.
    github.setRunningReads(1);
    panel->pullButton(u"api"_s)->click();
    // Starting clears the earlier failure at once.
    EXPECT_EQ(panel->failure(), std::nullopt);
    EXPECT_EQ(failureLine(), nullptr);
    ASSERT_TRUE(drive([this] { return !panel->working(); }));
    EXPECT_TRUE(panel->said().has_value());
}

TEST_F(AgentRepositoriesPanelTest, APullRequestOpensGitHubOnlyAfterItsPush)
{
    github.setRunningReads(2);
    open({ kPanelApi });
    panel->pullRequestButton(u"api"_s)->click();
    EXPECT_EQ(panel->working(), u"pr api"_s);
    EXPECT_EQ(panel->pullRequestButton(u"api"_s)->props().title, u"Pushing…"_s);
    // A pending pause means the push was accepted and is still running. The empty list of opened
    // pages right after it shows that the browser waits for the push to end.
    ASSERT_TRUE(spinFor([this] { return sleeps.sleeping() > 0; }));
    EXPECT_TRUE(opener->opened().isEmpty());
    ASSERT_TRUE(drive([this] { return !panel->working(); }));
    ASSERT_EQ(opener->opened().size(), 1);
    EXPECT_EQ(opener->opened().first(), *RepositoryLine::pullRequest(u"acme/api"_s, u"fix-login"_s));
    EXPECT_EQ(panel->said(), RepositoryLine::pullRequestOpened(u"fix-login"_s, u"acme/api"_s));
    // One start for the whole pull request: the push is the transfer, and the rest is a page
    // opened in the browser.
    ASSERT_EQ(github.starts().size(), 1);
    EXPECT_EQ(github.starts().first().value(u"branch"_s), u"fix-login"_s);
    EXPECT_TRUE(sent().contains(u"POST /v1/platform/agents/agt-00000000b001/github/push"_s));

    // A push that fails leaves the browser closed and shows the failure alone.
    github.setEnding(QJsonObject { { u"state"_s, u"failed"_s }, { u"error"_s, u"github_busy"_s } });
    panel->pullRequestButton(u"api"_s)->click();
    ASSERT_TRUE(drive([this] { return !panel->working(); }));
    // Still the one page from the first round.
    EXPECT_EQ(opener->opened().size(), 1);
    EXPECT_EQ(panel->failure(), panelSentence(u"github_busy"_s));
    EXPECT_EQ(panel->said(), std::nullopt);
}

// Git allows no ".." in a branch name, so no pull request page can be made for this one. The
// button stays enabled, because the branch isn't the default, but a click must neither mark the
// panel busy nor push anything.
TEST_F(AgentRepositoriesPanelTest, ABranchThatCannotBeAddressedLeavesThePullRequestButtonInert)
{
    open({ panelRepo(u"api"_s, u"acme/api"_s, u"feature..x"_s) });
    KitButton *button = panel->pullRequestButton(u"api"_s);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
    fake.clearRequests();
    button->click();
    EXPECT_EQ(panel->working(), std::nullopt);
    EXPECT_EQ(panel->said(), std::nullopt);
    EXPECT_EQ(panel->failure(), std::nullopt);
    // Gives a request queued by the click the chance to go out, so that the empty list below means
    // something.
    QApplication::processEvents();
    EXPECT_TRUE(gitHubRequests().isEmpty());
    EXPECT_TRUE(opener->opened().isEmpty());
    // A GitHub name outside owner/name shows no page button.
    open({ panelRepo(u"api"_s, u"acme/../x"_s, u"main"_s) });
    EXPECT_EQ(panel->openButton(u"api"_s), nullptr);
}

TEST_F(AgentRepositoriesPanelTest, ClosingThePanelMidTransferDropsTheOutcomeWhileTheTransferEnds)
{
    github.setRunningReads(2);
    // The platform reports ahead as 0 where the panel was given 2, so finding 0 in the model
    // proves that the repositories were read after the push.
    github.setRepositories(kPanelAgent,
        QJsonArray { QJsonObject { { u"path"_s, u"api"_s }, { u"branch"_s, u"fix-login"_s }, { u"dirty"_s, false },
            { u"github"_s, u"acme/api"_s }, { u"ahead"_s, 0 }, { u"behind"_s, 0 } } });
    open({ kPanelApi });
    panel->pullRequestButton(u"api"_s)->click();
    // Waits until the operation is between two reads, so the panel is destroyed in the middle of
    // the transfer and not before it starts.
    ASSERT_TRUE(spinFor([this] { return sleeps.sleeping() > 0; }));
    panel.reset();
    // The transfer goes on to its end: the repositories are read again, and the pull
    // request's page opens since the person asked for it.
    ASSERT_TRUE(drive([this] { return model->repositories().contains(kPanelAgent); }));
    EXPECT_EQ(model->repositories().value(kPanelAgent).first().ahead, 0);
    // Waited for on its own, as the page need not be open yet when the repositories arrive.
    ASSERT_TRUE(spinFor([this] { return opener->opened().size() == 1; }));
}

TEST_F(AgentRepositoriesPanelTest, ShowingThePanelReadsTheAccountsRepositoriesOnce)
{
    // Registered before open(), since showing the panel is what sends the request. The default
    // branch given here is the one api is on, so the answer shows up as a disabled button.
    fake.on("GET", u"/v1/platform/github/repos"_s, [](const RecordedRequest &) {
        return panelRepos(QJsonArray { QJsonObject {
            { u"fullName"_s, u"acme/api"_s }, { u"private"_s, false }, { u"defaultBranch"_s, u"fix-login"_s },
            { u"sizeKB"_s, 10 } } });
    });
    open({ kPanelApi });
    ASSERT_TRUE(spinFor([this] { return model->githubRepos().has_value(); }));
    // The listed default branch is the repository's own: no pull request from it.
    ASSERT_TRUE(spinFor([this] { return !panel->pullRequestButton(u"api"_s)->isEnabled(); }));
    // Showing the same panel again and building a second one are both occasions to ask again; the
    // count of 1 shows that the list the model already has is enough.
    panel->hide();
    panel->show();
    open({ kPanelApi });
    QApplication::processEvents();
    EXPECT_EQ(sentCount(u"GET /v1/platform/github/repos"_s), 1);
}

TEST_F(AgentRepositoriesPanelTest, RendersIdleRunningSaidAndFailed)
{
    PlatformModel::Context(*model).setGithubRepos(PlatformGitHubRepoList {});
    struct Shot
    {
        QString name;
        std::function<void(AgentRepositoriesPanel &)> arrange;
    };
    RenderSheet sheet(u"agent-repositories-panel"_s, 2);
    // The last repository has a long folder, name and branch plus both counts, to put the row's
    // layout under strain.
    const QList<PlatformWorkspaceRepository> repositories { kPanelApi, kPanelWeb, kPanelRoot,
        panelRepo(u"services/payments-gateway-with-a-long-name"_s, u"acme/payments-gateway-with-a-long-name"_s,
            u"feature/a-very-long-branch-name-for-the-chip"_s, true, 12, 3) };
    for (const char *state : { "idle", "asleep" }) {
        const bool asleep = QByteArray(state) == "asleep";
        // The popover takes the panel as its content and the sheet takes the popover, so these are
        // plain pointers that are not deleted here.
        auto *content = new AgentRepositoriesPanel({ .agent = PlatformAgent { .id = kPanelAgent,
                                                          .state = asleep ? PlatformAgentState::suspended
                                                                          : PlatformAgentState::idle },
            .model = model.get(),
            .repositories = repositories });
        sheet.add(QString::fromLatin1(state),
            new KitPopover({ .width = 460, .padding = 14 }, content));
    }
    auto *running = new AgentRepositoriesPanel({ .agent = agent, .model = model.get(), .repositories = repositories });
    running->pullButton(u"api"_s)->click();
    sheet.add(u"running"_s, new KitPopover({ .width = 460, .padding = 14 }, running));
    // The pull waits on its operation, still running, while the push is refused.
    ASSERT_TRUE(spinFor([this] { return sleeps.sleeping() > 0; }));
    auto *failed = new AgentRepositoriesPanel({ .agent = agent, .model = model.get(), .repositories = { kPanelApi } });
    // Queued only now that the pull has started, otherwise the refusal would hit the pull instead
    // of the push.
    github.refuseStarts({ FakeResponse::error(409, u"workspace_busy"_s) });
    failed->pushButton(u"api"_s)->click();
    sheet.add(u"failed"_s, new KitPopover({ .width = 460, .padding = 14 }, failed));
    // Waits without advancing the virtual time, so the other panel's pull stays in its pause and
    // is still running when the sheet is drawn.
    ASSERT_TRUE(spinFor([failed] { return !failed->working(); }));
    EXPECT_TRUE(running->working().has_value());
    const QImage image = sheet.renderAll();
    EXPECT_FALSE(image.isNull());
    EXPECT_TRUE(failed->failure().has_value());
    // The dirty repository's dot is drawn in the warning colour.
    bool dot = false;
    // Both loops also stop on `dot`, so the scan ends at the first pixel close enough to the
    // colour. The tolerance of 6 allows for small differences in the drawn pixels.
    for (int y = 0; y < image.height() && !dot; ++y) {
        for (int x = 0; x < image.width() && !dot; ++x)
            dot = sameColor(image.pixelColor(x, y), WorkspaceTheme::warn(), 6);
    }
    EXPECT_TRUE(dot);
}

} // namespace
} // namespace quenby::test
