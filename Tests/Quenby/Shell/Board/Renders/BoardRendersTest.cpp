#include "Shell/Board/Renders/BoardRenders.h"

#include "Board/BoardCard.h"
#include "Renders/RenderLane.h"
#include "Board/BoardsSidebar.h"
#include "Presentation/SidebarRail.h"
#include "AgentWorkspace.h"
#include "Shell/AppShell.h"
#include "Shell/Board/BoardModel.h"
#include "Shell/Board/Renders/BoardSamples.h"
#include "Shell/Board/BoardsModel.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/RailHover.h"

#include "Support/LaneRenderRuns.h"
#include "Support/RenderChecks.h"

#include <QImage>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

TEST(BoardRendersTest, EachStateGoesToItsSceneInTheLanesOrder)
{
    const struct
    {
        QString state;
        BoardRenders::Route route;
    } cases[] = {
        { u""_s, { BoardRenders::Scene::board, {}, 1 } },
        { u"needs"_s, { BoardRenders::Scene::needs, {}, 1 } },
        { u"empty"_s, { BoardRenders::Scene::empty, {}, 1 } },
        { u"add"_s, { BoardRenders::Scene::add, {}, 1 } },
        { u"add-panel"_s, { BoardRenders::Scene::addPanel, {}, 1 } },
        { u"add-panel-long"_s, { BoardRenders::Scene::addPanelLong, {}, 1 } },
        { u"add-panel-many"_s, { BoardRenders::Scene::addPanelMany, {}, 1 } },
        { u"add-panel-smallest"_s, { BoardRenders::Scene::addPanelSmallest, {}, 1 } },
        { u"menu"_s, { BoardRenders::Scene::menu, {}, 1 } },
        { u"selected"_s, { BoardRenders::Scene::selected, {}, 1 } },
        { u"back"_s, { BoardRenders::Scene::back, {}, 1 } },
        { u"toast"_s, { BoardRenders::Scene::toast, {}, 1 } },
        { u"end"_s, { BoardRenders::Scene::end, {}, 1 } },
        // Exact names only: a longer or differently cased word is no scene.
        { u"add-panel-huge"_s, { BoardRenders::Scene::unknown, {}, 1 } },
        { u"Needs"_s, { BoardRenders::Scene::unknown, {}, 1 } },
        { u"nonsense"_s, { BoardRenders::Scene::unknown, {}, 1 } },
        // Card states are exact; an unknown one has its own placeholder.
        { u"card-working"_s, { BoardRenders::Scene::card, u"working"_s, 1 } },
        { u"card-out-of-credits-upgrade"_s, { BoardRenders::Scene::card, u"out-of-credits-upgrade"_s, 1 } },
        { u"card-Working"_s, { BoardRenders::Scene::unknownCard, u"Working"_s, 1 } },
        { u"card-"_s, { BoardRenders::Scene::unknownCard, {}, 1 } },
        { u"card-working "_s, { BoardRenders::Scene::unknownCard, u"working "_s, 1 } },
        { u"card"_s, { BoardRenders::Scene::unknown, {}, 1 } },
        // A zoom that reads draws at a hundredth of it; one that does not is tried as a rail,
        // then drawn as the placeholder.
        { u"zoom-80"_s, { BoardRenders::Scene::zoom, {}, 0.8 } },
        { u"zoom-050"_s, { BoardRenders::Scene::zoom, {}, 0.5 } },
        { u"zoom-37.5"_s, { BoardRenders::Scene::zoom, {}, 0.375 } },
        { u"zoom-400"_s, { BoardRenders::Scene::zoom, {}, 4 } },
        { u"zoom-abc"_s, { BoardRenders::Scene::unknown, {}, 1 } },
        { u"zoom-"_s, { BoardRenders::Scene::unknown, {}, 1 } },
        { u"zoom-0"_s, { BoardRenders::Scene::unknown, {}, 1 } },
        // The rail is a prefix: any word after it.
        { u"rail"_s, { BoardRenders::Scene::rail, {}, 1 } },
        { u"railway"_s, { BoardRenders::Scene::rail, {}, 1 } },
        { u"rail-low-out"_s, { BoardRenders::Scene::rail, {}, 1 } },
        { u"Rail"_s, { BoardRenders::Scene::unknown, {}, 1 } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state.toStdString());
        EXPECT_EQ(BoardRenders::route(c.state), c.route);
    }
}

TEST(BoardRendersTest, AZoomReadsAsADecimalNumberInTheCLocaleWithinTheDrawableRange)
{
    const struct
    {
        QString text;
        std::optional<double> factor;
    } cases[] = {
        { u"050"_s, 0.5 },
        { u"37.5"_s, 0.375 },
        { u"100"_s, 1 },
        { u"125"_s, 1.25 },
        { u"1e2"_s, 1 },
        { u"400"_s, 4 },
        { u"400.5"_s, std::nullopt },
        { u"1e9"_s, std::nullopt },
        { u"abc"_s, std::nullopt },
        { u"nan"_s, std::nullopt },
        { u"inf"_s, std::nullopt },
        { u"-inf"_s, std::nullopt },
        { u"0"_s, std::nullopt },
        { u"-10"_s, std::nullopt },
        { u""_s, std::nullopt },
        // The whole text is the number: nothing before or after, no other locale's comma.
        { u" 50"_s, std::nullopt },
        { u"50 "_s, std::nullopt },
        { u"50%"_s, std::nullopt },
        { u"37,5"_s, std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const std::optional<double> factor = BoardRenders::zoomFactor(c.text);
        ASSERT_EQ(factor.has_value(), c.factor.has_value());
        if (c.factor) {
            EXPECT_DOUBLE_EQ(*factor, *c.factor);
        }
    }
}

TEST(BoardRendersTest, RailWordsSetTheCreditsAndTheHoverLabels)
{
    const struct
    {
        QString state;
        BoardRenders::RailWords words;
    } cases[] = {
        { u"rail"_s, { 0.64, false, false } },
        { u"railway"_s, { 0.64, false, false } },
        { u"rail-low"_s, { 0.15, false, false } },
        { u"rail-out"_s, { 0, false, false } },
        // Low is tested first.
        { u"rail-low-out"_s, { 0.15, false, false } },
        { u"rail-out-low"_s, { 0.15, false, false } },
        { u"rail-hoverboard"_s, { 0.64, true, false } },
        { u"rail-hoveraccount"_s, { 0.64, false, true } },
        { u"rail-hoverboard-hoveraccount"_s, { 0.64, true, true } },
        { u"rail-out-hoveraccount"_s, { 0, false, true } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state.toStdString());
        const BoardRenders::RailWords words = BoardRenders::railWords(c.state);
        EXPECT_EQ(words, c.words);
        // The account reads the same share from the plan it is handed.
        const QJsonObject plan = QJsonDocument::fromJson(BoardRenders::railPlan(words.credits).toUtf8()).object();
        EXPECT_EQ(plan.value(u"plan"_s).toString(), u"pro"_s);
        EXPECT_DOUBLE_EQ(plan.value(u"credits"_s).toObject().value(u"left"_s).toDouble(-1), c.words.credits);
    }
    // Every other board scene's plan is the usual share.
    EXPECT_EQ(BoardRenders::railPlan(0.64), BoardRenders::plan.toString());
}

TEST(BoardRendersTest, TheRailSceneCollapsesTheSidebarAndShowsTheHoverLabelItsWordsAsk)
{
    BoardModel::resetCache();
    // The board label reads the sample board's row as the sidebar lists it.
    const struct
    {
        QString state;
        double credits;
        std::optional<QString> label;
    } cases[] = {
        { u"rail"_s, 0.64, std::nullopt },
        { u"rail-low"_s, 0.15, std::nullopt },
        { u"rail-out"_s, 0, std::nullopt },
        { u"rail-low-out"_s, 0.15, std::nullopt },
        { u"rail-hoverboard"_s, 0.64, u"board-brd-0000000000a1"_s },
        { u"rail-hoveraccount"_s, 0.64, u"account"_s },
        { u"rail-hoverboard-hoveraccount"_s, 0.64, u"account"_s },
        { u"rail-out-hoveraccount"_s, 0, u"account"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state.toStdString());
        const std::unique_ptr<PlatformModel> platform = BoardSamples::platform();
        const std::unique_ptr<ThisMacModel> thisMac = BoardSamples::thisMac();
        AgentWorkspace workspace;
        AppShell shell(workspace, { .platform = platform.get(), .thisMac = thisMac.get(), .remembersSidebar = false });
        BoardSamples::seedShell(shell, std::nullopt);
        ASSERT_FALSE(shell.sidebarCollapsed());
        const BoardRenders::RailWords words = BoardRenders::railWords(c.state);
        EXPECT_DOUBLE_EQ(words.credits, c.credits);
        BoardRenders::railShell(shell, words, platform->agents());
        EXPECT_TRUE(shell.sidebarCollapsed()) << "the rail is the collapsed sidebar";
        const std::optional<RailHover::Label> &shown = shell.railHover().shown();
        ASSERT_EQ(shown.has_value(), c.label.has_value());
        if (!shown)
            continue;
        EXPECT_EQ(shown->id, *c.label);
        if (*c.label == u"account"_s) {
            EXPECT_EQ(shown->name, u"Ensel"_s);
            EXPECT_EQ(shown->detail, SidebarRail::accountDetail(u"Pro plan"_s, u"64%"_s));
        } else {
            const QList<BoardsSidebar::Row> rows = BoardsSidebar::rows(shell.boards().support(), platform->agents(), {});
            const auto row = std::find_if(rows.cbegin(), rows.cend(),
                [](const BoardsSidebar::Row &each) { return each.id == BoardRenders::sampleBoard; });
            ASSERT_NE(row, rows.cend());
            EXPECT_EQ(shown->name, u"Launch week"_s);
            EXPECT_EQ(shown->detail, SidebarRail::boardDetail(*row));
        }
    }
    BoardModel::resetCache();
}

TEST(BoardRendersTest, EveryCardStateHasItsFactsAndNoOtherNameHasAny)
{
    const QDateTime now = QDateTime::fromString(u"2027-03-01T09:00:00Z"_s, Qt::ISODate);
    ASSERT_EQ(BoardRenders::cardStates().size(), 27);
    QStringList fixtureProfiles;
    for (const PlatformDocument &profile : BoardSamples::profiles())
        fixtureProfiles.append(profile.id());
    for (const QString &name : BoardRenders::cardStates()) {
        SCOPED_TRACE(name.toStdString());
        const std::optional<BoardRenders::CardScene> scene = BoardRenders::cardScene(name, now);
        ASSERT_TRUE(scene.has_value());
        EXPECT_FALSE(scene->agent.id.isEmpty());
        // The account's computer is always there; only the two other-Mac states add one.
        ASSERT_FALSE(scene->devices.isEmpty());
        EXPECT_EQ(scene->devices.first().id, BoardSamples::device().id);
        EXPECT_EQ(scene->devices.size(), name == u"mac-offline" || name == u"long-place" ? 2 : 1);
        // Only "ended" runs a profile no fixture has.
        EXPECT_EQ(fixtureProfiles.contains(scene->agent.profileID), name != u"ended") << scene->agent.profileID.toStdString();
        EXPECT_EQ(scene->refusal.has_value(), name.startsWith(u"not-sent"_s));
        EXPECT_EQ(scene->dictation, name.startsWith(u"mic"_s) || name.startsWith(u"listening"_s));
        EXPECT_EQ(scene->listening.has_value(), name.startsWith(u"listening"_s));
        EXPECT_EQ(scene->micHovered, name == u"mic-hover");
        EXPECT_EQ(scene->files, name == u"files-button" || name == u"long-place");
        EXPECT_EQ(scene->credits == CreditsMeter::State::plenty, !name.startsWith(u"out-of-credits"_s));
    }
    // Only the states of the lane's table: a long task is no card state of its own.
    for (const QString &name : { u"Working"_s, u""_s, u"working "_s, u"mic-hovered"_s, u"long-task"_s }) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(BoardRenders::cardScene(name, now).has_value());
    }
}

TEST(BoardRendersTest, CardStatesCarryTheirOwnFacts)
{
    const QDateTime now = QDateTime::fromString(u"2027-03-01T09:00:00Z"_s, Qt::ISODate);
    const auto scene = [&now](const QString &name) { return *BoardRenders::cardScene(name, now); };

    EXPECT_EQ(scene(u"not-sent-long"_s).refusal, u"credential_missing"_s);
    EXPECT_EQ(scene(u"not-sent"_s).refusal, u"unreachable"_s);
    EXPECT_EQ(scene(u"not-sent-task"_s).refusal, u"unreachable"_s);

    // Six lines, the last without a line feed after it.
    const QString draft = scene(u"long-draft"_s).draft.value_or(QString());
    const QStringList lines = draft.split(u'\n');
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines.last(), u"Line 6 of a message typed on the card"_s);
    EXPECT_FALSE(draft.endsWith(u'\n'));
    EXPECT_TRUE(scene(u"listening-written"_s).draft.has_value());
    EXPECT_FALSE(scene(u"listening"_s).draft.has_value());

    EXPECT_EQ(scene(u"listening-working"_s).listening, 0.6);
    EXPECT_FALSE(scene(u"mic-working"_s).listening.has_value());

    // The turn's clocks are the fixture's; the lost machine and the end are the real clock's.
    EXPECT_EQ(scene(u"working"_s).clock, BoardSamples::workingStarted().addSecs(134));
    EXPECT_EQ(scene(u"working-long"_s).clock, BoardSamples::workingStarted().addSecs(3900));
    EXPECT_EQ(scene(u"last-turn"_s).clock, BoardSamples::workingStarted().addSecs(7200));
    EXPECT_EQ(scene(u"restarted"_s).agent.lostAt, now.addSecs(-3600));
    EXPECT_EQ(scene(u"ended"_s).agent.updatedAt, now.addSecs(-3600));
    EXPECT_EQ(scene(u"starting"_s).agent.updatedAt, BoardSamples::now().addSecs(-120));

    // Four of the backend agent's lines, on another Mac of the account that is offline.
    const BoardRenders::CardScene offline = scene(u"mac-offline"_s);
    const QList<QByteArray> backend = BoardSamples::lines().value(BoardSamples::backend().id);
    ASSERT_GT(backend.size(), 4);
    EXPECT_EQ(offline.lines, backend.mid(0, 4));
    EXPECT_FALSE(offline.devices.last().online);
    EXPECT_EQ(offline.agent.placement, PlatformPlacement::local(offline.devices.last().id));
    EXPECT_EQ(scene(u"long-place"_s).devices.last().name.size(), 33);

    EXPECT_EQ(scene(u"running"_s).agent, BoardSamples::frontend());
    EXPECT_EQ(scene(u"asleep"_s).agent, BoardSamples::docs());
    EXPECT_EQ(scene(u"failed"_s).agent.placement, PlatformPlacement::local(BoardSamples::device().id));
    EXPECT_EQ(scene(u"out-of-credits-upgrade"_s).credits, CreditsMeter::State::outUpgrade);
    EXPECT_EQ(scene(u"out-of-credits"_s).credits, CreditsMeter::State::out);
}

TEST(BoardRendersTest, TheStartGivesEveryBoardRequestToTheBoardLane)
{
    for (const QString &flag : { u"--render-launch-board-dark"_s, u"--render-launch-board-card-Working-light"_s,
             u"--render-launch-board-nonsense-dark"_s }) {
        SCOPED_TRACE(flag.toStdString());
        EXPECT_EQ(RenderLane::claiming({ u"larkwell"_s, flag, u"x.png"_s }), std::optional(u"board"_s));
    }
    // Not a board request: a longer lane word, a missing look, an argument too many.
    for (const QStringList &arguments : { QStringList { u"larkwell"_s, u"--render-launch-boards-dark"_s, u"x.png"_s },
             QStringList { u"larkwell"_s, u"--render-launch-board"_s, u"x.png"_s },
             QStringList { u"larkwell"_s, u"--render-launch-board-dark"_s, u"x.png"_s, u"y"_s } }) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        EXPECT_FALSE(BoardRenders::render(arguments));
        EXPECT_NE(RenderLane::claiming(arguments), std::optional(u"board"_s));
    }
}

// How a picture is expected to come out.
enum class BoardRenderSize {
    window, // the render window, 1440 by 900 points
    smallest, // the window's smallest size, 824 by 640
    card, // one card and its margin, 432 by 220
    fitted, // a piece at its own size and its margin
    placeholder, // the placeholder at the render window size
};

struct BoardRenderCase
{
    QString state;
    BoardRenderSize size;
};

// The executable run as a render script runs it, in folders of its own with the fake
// platform and daemon, several renders at once so the table takes a few seconds a core.
class BoardRenderRuns
{
public:
    BoardRenderRuns()
    {
        world.withoutBus = true;
        world.startDaemon(QJsonObject {});
    }

    CommandLineWorld world;

    // Runs every flag (each with its PNG named after its index) at most `together` at a time.
    [[nodiscard]] QList<CommandLineRun> run(const QStringList &flags, int together = 4) const
    {
        const QProcessEnvironment environment = world.renderEnvironment();
        QList<CommandLineRun> results(flags.size());
        std::vector<std::unique_ptr<LarkwellRun>> running(flags.size());
        qsizetype next = 0;
        qsizetype ended = 0;
        // The fakes answer from this thread while the renders run.
        spinFor([&] {
            for (qsizetype i = 0; i < next; ++i) {
                std::unique_ptr<LarkwellRun> &run = running[size_t(i)];
                if (!run || !run->ended())
                    continue;
                results[i] = run->outcome();
                run.reset();
                ++ended;
            }
            for (; next < flags.size() && next - ended < together; ++next)
                running[size_t(next)] = world.start({ flags.at(next), png(next) }, environment);
            return ended == flags.size();
        });
        return results;
    }

    [[nodiscard]] static QString png(qsizetype index) { return u"render-"_s + QString::number(index) + u".png"_s; }

    [[nodiscard]] QStringList filesLeft() const { return world.filesLeft(CommandLineWorld::ownFolders()); }
};

TEST(BoardRendersTest, TheExecutableDrawsEveryStateAndThePlaceholderForTheRest)
{
    using enum BoardRenderSize;
    QList<BoardRenderCase> cases {
        { u""_s, window },
        { u"needs"_s, window },
        { u"empty"_s, window },
        { u"add"_s, window },
        { u"add-panel"_s, window },
        { u"add-panel-long"_s, smallest },
        { u"add-panel-many"_s, window },
        { u"add-panel-smallest"_s, smallest },
        { u"selected"_s, window },
        { u"back"_s, window },
        { u"menu"_s, fitted },
        { u"toast"_s, fitted },
        { u"end"_s, fitted },
        { u"zoom-050"_s, window },
        { u"zoom-125"_s, window },
        { u"rail"_s, window },
        { u"rail-low-out"_s, window },
        { u"rail-hoverboard-hoveraccount"_s, window },
        { u"railway"_s, window },
        { u"nonsense"_s, placeholder },
        { u"zoom-abc"_s, placeholder },
        { u"zoom-1e9"_s, placeholder },
        { u"card-Working"_s, placeholder },
        { u"card-"_s, placeholder },
    };
    for (const QString &name : BoardRenders::cardStates())
        cases.append({ u"card-"_s + name, card });

    QStringList flags;
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const QString &state = cases.at(i).state;
        // Light and dark alternate down the table.
        flags.append(u"--render-launch-board"_s + (state.isEmpty() ? QString() : u"-"_s + state)
            + (i % 2 ? u"-dark"_s : u"-light"_s));
    }
    // The dark ones drawn light too, so every two states can be told apart in one look.
    const qsizetype named = flags.size();
    for (qsizetype i = 1; i < cases.size(); i += 2) {
        const QString &state = cases.at(i).state;
        flags.append(u"--render-launch-board"_s + (state.isEmpty() ? QString() : u"-"_s + state) + u"-light"_s);
    }
    const BoardRenderRuns runs;
    const QList<CommandLineRun> results = runs.run(flags);
    QMap<QString, QImage> lights;
    QMap<QString, QImage> darks;
    for (qsizetype i = named; i < flags.size(); ++i) {
        SCOPED_TRACE(flags.at(i).toStdString());
        EXPECT_EQ(results.at(i).exit, 0) << results.at(i).story();
        const BoardRenderCase &c = cases.at(2 * (i - named) + 1);
        if (c.size != placeholder)
            lights.insert(c.state, QImage(runs.world.folder(u"work/"_s + BoardRenderRuns::png(i))));
    }

    double darkest[2] = { 0, 255 }; // the brightest dark picture, the darkest light one
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const BoardRenderCase &c = cases.at(i);
        SCOPED_TRACE(flags.at(i).toStdString());
        ASSERT_EQ(results.at(i).exit, 0) << results.at(i).story();
        QImage picture;
        ASSERT_TRUE(picture.load(runs.world.folder(u"work/"_s + BoardRenderRuns::png(i))));
        switch (c.size) {
        case window:
        case placeholder:
            EXPECT_EQ(picture.size(), QSize(2880, 1800));
            break;
        case smallest:
            EXPECT_EQ(picture.size(), QSize(1648, 1280));
            break;
        case card:
            EXPECT_EQ(picture.size(), QSize(864, 440));
            break;
        case fitted:
            // Its own size and the margin on each side, far smaller than a window.
            EXPECT_GE(picture.width(), 2 * (2 * BoardRenders::pieceMargin + 100));
            EXPECT_LT(picture.width(), 2880);
            EXPECT_LT(picture.height(), 1800);
            break;
        }
        const double cover = LaneRenderRuns::cover(picture);
        if (c.size == placeholder) {
            EXPECT_LT(cover, 0.03);
        } else {
            EXPECT_GT(cover, 0.06) << "drawn like the placeholder";
        }
        const double luminance = LaneRenderRuns::luminance(picture);
        if (i % 2)
            darkest[0] = std::max(darkest[0], luminance);
        else
            darkest[1] = std::min(darkest[1], luminance);
        if (c.size != placeholder)
            (i % 2 ? darks : lights).insert(c.state, picture);
    }
    // Every dark picture is darker than every light one.
    EXPECT_LT(darkest[0], darkest[1]);
    // No two states draw the same picture but these: the rail's words past "rail" are words it
    // does not read, and the collapsed sidebar draws no rail, so no hover label either; the
    // listening row takes the card's text line, the draft under it included.
    const QList<AlikeScenes> alike { { u"rail"_s, u"railway"_s }, { u"rail"_s, u"rail-hoverboard-hoveraccount"_s },
        { u"railway"_s, u"rail-hoverboard-hoveraccount"_s }, { u"card-listening"_s, u"card-listening-written"_s } };
    expectDistinctPictures(lights, alike);
    expectDistinctPictures(darks, alike);

    // The toast is 384 points wide and the menu's card 400, each with its margins.
    const auto widthOf = [&](const QString &state) {
        for (qsizetype i = 0; i < cases.size(); ++i) {
            if (cases.at(i).state == state)
                return QImage(runs.world.folder(u"work/"_s + BoardRenderRuns::png(i))).width();
        }
        return 0;
    };
    EXPECT_EQ(widthOf(u"toast"_s), 2 * (384 + 2 * BoardRenders::pieceMargin));
    EXPECT_GT(widthOf(u"menu"_s), 2 * (int(BoardCard::size.w) + 22 + 236 + 2 * BoardRenders::pieceMargin) - 1);

    // Nothing reached the platform or the daemon, and nothing was kept beyond the pictures.
    EXPECT_EQ(runs.world.requests(), QStringList());
    EXPECT_EQ(runs.world.daemonOps(), QStringList());
    EXPECT_EQ(runs.filesLeft(), QStringList());
}

TEST(BoardRendersTest, TheSameStateInEachLookDiffersOnlyInLightness)
{
    const BoardRenderRuns runs;
    const QList<CommandLineRun> results
        = runs.run({ u"--render-launch-board-light"_s, u"--render-launch-board-dark"_s,
            u"--render-launch-board-card-working-light"_s, u"--render-launch-board-card-working-dark"_s });
    for (qsizetype pair = 0; pair < 2; ++pair) {
        SCOPED_TRACE(pair);
        ASSERT_EQ(results.at(2 * pair).exit, 0) << results.at(2 * pair).story();
        ASSERT_EQ(results.at(2 * pair + 1).exit, 0) << results.at(2 * pair + 1).story();
        const QImage light(runs.world.folder(u"work/"_s + BoardRenderRuns::png(2 * pair)));
        const QImage dark(runs.world.folder(u"work/"_s + BoardRenderRuns::png(2 * pair + 1)));
        ASSERT_FALSE(light.isNull());
        EXPECT_EQ(dark.size(), light.size());
        EXPECT_LT(LaneRenderRuns::luminance(dark), LaneRenderRuns::luminance(light) - 60);
    }
}

TEST(BoardRendersTest, AFileThatCannotBeWrittenEndsTheRenderWithOneLine)
{
    const BoardRenderRuns runs;
    const CommandLineRun run
        = runs.world.runArguments({ u"--render-launch-board-card-working-dark"_s, u"missing/card.png"_s },
            runs.world.renderEnvironment());
    EXPECT_EQ(run.exit, 1) << run.story();
    EXPECT_TRUE(run.err.contains(u"Launch render board-card-working failed: "_s)) << run.story();
    EXPECT_FALSE(QFileInfo::exists(runs.world.folder(u"work/missing/card.png"_s)));
}

} // namespace
} // namespace quenby::test
