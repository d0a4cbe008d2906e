/*
 * Checks the launch renders of the skills, connections and profiles lanes at three depths: how a
 * command-line flag is parsed and claimed, what the whole application writes when run with it, and
 * what the widgets of a scene built in this process hold. A flag joins a lane, a state and a look,
 * such as skills, page and dark. Runs of the application go through LaneRenderRuns, which gives
 * back exit codes, output, pictures and the files left. Scenes in this process go through shown();
 * they rely on static seeds, which the fixture's destructor puts back.
 */
#include "Shell/Library/Renders/LibraryRenders.h"

#include "Design/WorkspaceFont.h"
#include "Library/McpCatalogPick.h"
#include "Profiles/ModelPickerList.h"
#include "Profiles/ModelProviders.h"
#include "Profiles/RuntimeModels.h"
#include "Renders/RenderLane.h"
#include "Shell/Agents/Renders/AgentsRenderSeed.h"
#include "Shell/Marketplace/Connections/ConnectionCatalogSheet.h"
#include "Shell/Models/RuntimeModelLists.h"
#include "Shell/Profiles/ModelComboField.h"
#include "Shell/Profiles/OpenCodeModelPicker.h"
#include "Shell/Profiles/ProfileAdvancedSection.h"
#include "Shell/Profiles/ProfileEditorForm.h"
#include "Shell/Profiles/ProfileRuntimeSection.h"
#include "Shell/Profiles/ProfilesPage.h"
#include "Shell/Renders/LaunchRender.h"

#include "Support/LaneRenderRuns.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"


#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

QStringList libraryArguments(const QString &flag)
{
    // Program name, flag and output path: the three words a request must consist of.
    return { u"larkwell"_s, flag, u"out.png"_s };
}

LaunchRender::Request libraryRequest(const QString &lane, const QString &state, bool dark = false)
{
    return { .lane = lane, .state = state, .dark = dark, .output = {} };
}

// Every seed a scene may set, back to a normal launch's.
class LibraryRendersTest : public ::testing::Test
{
protected:
    LibraryRendersTest() { WorkspaceFont::registerUnbundled(); }
    ~LibraryRendersTest() override
    {
        // The render hooks are static and outlive a test; a seed left set could change the scene
        // that the next test builds.
        RuntimeModelLists::resetForTests();
        ModelComboField::renderOpen() = false;
        OpenCodeModelPicker::renderProvider().reset();
        OpenCodeModelPicker::renderChoosing() = false;
        ProfilesPage::resetRenderForTests();
        AgentsRenderSeed::current() = {};
    }

    // The scene shown and settled as the writer shows it, without writing it.
    static LibraryRenders::Scene shown(const QString &lane, const QString &state)
    {
        std::optional<LibraryRenders::Scene> scene = LibraryRenders::scene(libraryRequest(lane, state));
        EXPECT_TRUE(scene.has_value());
        // An ASSERT cannot be used in a function that returns a value, so a missing scene is
        // recorded as a failure and an empty one is returned.
        if (!scene)
            return {};
        LaunchRender::show(*scene->view, scene->size, scene->settle);
        // Moved out of the optional, since a plain return of *scene would ask for a copy. The
        // caller then owns the view, and pointers found inside it last as long as the returned
        // scene.
        return std::move(*scene);
    }
};

// The whole window of a scene, at two pixels a point.
constexpr QSize libraryWindow(2880, 1800);

struct LibraryScene
{
    QString lane;
    QString state;
    // Empty: the fitting size, as wide as the editor and at least `least` high.
    QSize pixels;
    // Counted in pixels and read when the size above is empty; 2 * 1200 asks for at least 1200
    // points.
    int least = 0;
};

} // namespace

TEST_F(LibraryRendersTest, ItsThreeWordsAreClaimedInTheirOrderAndNoOtherWordIs)
{
    const struct
    {
        QString flag;
        // The lane that takes the run; empty: none of the three.
        QString lane;
        // Whether the lane has a scene for the state. A claimed flag may still name none, so
        // request() and draws() are checked apart.
        bool drawn;
    } cases[] = {
        { u"--render-launch-skills-page-dark"_s, u"skills"_s, true },
        { u"--render-launch-skills-add-github-dark"_s, u"skills"_s, true },
        { u"--render-launch-connections-page-light"_s, u"connections"_s, true },
        { u"--render-launch-connections-page-signed-in-dark"_s, u"connections"_s, true },
        { u"--render-launch-profiles-model-opencode-key-open-light"_s, u"profiles"_s, true },
        // Claimed, and refused by the lane: no default scene, a near name, another lane's scene.
        { u"--render-launch-skills-dark"_s, u"skills"_s, false },
        { u"--render-launch-profiles--dark"_s, u"profiles"_s, false },
        { u"--render-launch-connections-add-all-dark"_s, u"connections"_s, false },
        { u"--render-launch-connections-page-signin-light"_s, u"connections"_s, false },
        { u"--render-launch-profiles-model-opencode-keys-light"_s, u"profiles"_s, false },
        { u"--render-launch-skills-Page-dark"_s, u"skills"_s, false },
        // Not these lanes' at all.
        { u"--render-launch-skill-page-dark"_s, {}, false },
        { u"--render-launch-connection-page-dark"_s, {}, false },
        { u"--render-launch-profile-library-dark"_s, {}, false },
        { u"--render-launch-skills-page"_s, {}, false },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.flag.toStdString());
        const std::optional<LaunchRender::Request> request = LibraryRenders::request(libraryArguments(each.flag));
        const std::optional<QString> claiming = RenderLane::claiming(libraryArguments(each.flag));
        // A row with no lane must get no request, and render() must decline it. Another lane may
        // still claim the flag, so claiming is compared with the three names instead of being
        // expected empty.
        if (each.lane.isEmpty()) {
            EXPECT_FALSE(request.has_value());
            EXPECT_FALSE(LibraryRenders::render(libraryArguments(each.flag)));
            for (const QString &lane : { u"skills"_s, u"connections"_s, u"profiles"_s })
                EXPECT_NE(claiming, std::optional<QString>(lane));
            continue;
        }
        ASSERT_TRUE(request.has_value());
        EXPECT_EQ(request->lane, each.lane);
        EXPECT_EQ(claiming, std::optional<QString>(each.lane));
        EXPECT_EQ(LibraryRenders::draws(request->lane, request->state), each.drawn);
    }
    // A request without its PNG path, or with a word after it, is nobody's.
    EXPECT_FALSE(LibraryRenders::request({ u"larkwell"_s, u"--render-launch-skills-page-dark"_s }).has_value());
    EXPECT_FALSE(LibraryRenders::request({ u"larkwell"_s, u"--render-launch-skills-page-dark"_s, u"a.png"_s, u"b"_s })
                     .has_value());

    QStringList order;
    for (const RenderLane &lane : RenderLane::inOrder())
        order.append(lane.name);
    // indexOf() gives -1 for a missing name, so the result is checked before it is used; otherwise
    // connections at 0 would pass for the lane right after skills.
    const qsizetype skills = order.indexOf(u"skills"_s);
    ASSERT_GE(skills, 0);
    EXPECT_EQ(order.indexOf(u"connections"_s), skills + 1);
    EXPECT_EQ(order.indexOf(u"profiles"_s), skills + 2);
}

TEST_F(LibraryRendersTest, TheExecutableDrawsEveryStateOnceWithoutReachingAServiceOrLeavingAFile)
{
    // Sizes here are pixels at two a point, so this sheet is 1080 by 760 points.
    const QSize skillSheet(2160, 1520);
    const QSize catalogSheet(2080, 1440);
    const LibraryScene scenes[] = {
        { u"skills"_s, u"page"_s, libraryWindow },
        { u"skills"_s, u"page-changelog"_s, libraryWindow },
        { u"skills"_s, u"add"_s, catalogSheet },
        { u"skills"_s, u"add-all"_s, catalogSheet },
        { u"skills"_s, u"add-github"_s, catalogSheet },
        { u"skills"_s, u"own-write"_s, skillSheet },
        { u"skills"_s, u"own-upload"_s, skillSheet },
        { u"connections"_s, u"page"_s, libraryWindow },
        { u"connections"_s, u"page-postgres"_s, libraryWindow },
        { u"connections"_s, u"page-signin-waiting"_s, libraryWindow },
        { u"connections"_s, u"page-signed-in"_s, libraryWindow },
        { u"connections"_s, u"page-needs-signin"_s, libraryWindow },
        { u"connections"_s, u"add"_s, skillSheet },
        { u"connections"_s, u"add-search"_s, skillSheet },
        { u"connections"_s, u"add-cant"_s, skillSheet },
        // The own-server sheet centred in its fixed frame, cut at the frame's edges.
        { u"connections"_s, u"own"_s, QSize(1280, 1440) },
        { u"profiles"_s, u"library"_s, QSize(2880, 3800) },
        { u"profiles"_s, u"library-advanced"_s, QSize(2880, 3800) },
        { u"profiles"_s, u"library-agent"_s, QSize(1800, 3000) },
        { u"profiles"_s, u"model"_s, QSize(1800, 1120) },
        { u"profiles"_s, u"auto-claude"_s, {}, 2 * 1200 },
        { u"profiles"_s, u"auto-claude-off"_s, {}, 2 * 1200 },
        { u"profiles"_s, u"auto-codex"_s, {}, 2 * 1200 },
        { u"profiles"_s, u"auto-codex-asks"_s, {}, 2 * 1200 },
        { u"profiles"_s, u"model-opencode"_s, QSize(1800, 1240) },
        { u"profiles"_s, u"model-opencode-models"_s, QSize(1800, 1240) },
        { u"profiles"_s, u"model-opencode-key"_s, QSize(1800, 1240) },
        { u"profiles"_s, u"model-opencode-key-open"_s, QSize(1800, 1240) },
    };
    const LaneRenderRuns runs;
    std::vector<LaneRenderRuns::Run> asked;
    // Light and dark alternate down the table, so every lane is drawn in both looks.
    for (std::size_t i = 0; i < std::size(scenes); ++i) {
        // The look follows from the row's place, counted from 0, so inserting a row flips the look
        // of those after it. Row 1, for instance, asks for
        // --render-launch-skills-page-changelog-dark.
        const QString look = i % 2 ? u"dark"_s : u"light"_s;
        asked.push_back({ u"--render-launch-%1-%2-%3"_s.arg(scenes[i].lane, scenes[i].state, look),
            u"%1-%2-%3.png"_s.arg(scenes[i].lane, scenes[i].state, look) });
    }
    // A few at a time: each is a whole application.
    std::vector<CommandLineRun> results;
    // std::min keeps the last batch inside the list when the count is not a multiple of four. The
    // checks below use one index for scenes, asked and results, which relies on each batch coming
    // back in the order it was asked.
    for (std::size_t from = 0; from < asked.size(); from += 4) {
        const std::vector<LaneRenderRuns::Run> batch(
            asked.begin() + qsizetype(from), asked.begin() + qsizetype(std::min(from + 4, asked.size())));
        for (CommandLineRun &result : runs.render(batch))
            results.push_back(std::move(result));
    }
    ASSERT_EQ(results.size(), asked.size());

    QStringList expectedFiles;
    // These start at opposite ends so that the pictures move them: darkest ends as the highest
    // luminance among the dark pictures, lightest as the lowest among the light ones.
    double darkest = 0;
    double lightest = 255;
    for (std::size_t i = 0; i < std::size(scenes); ++i) {
        SCOPED_TRACE(asked[i].flag.toStdString());
        const bool dark = i % 2;
        expectedFiles.append(u"work/"_s + asked[i].output);
        EXPECT_EQ(results[i].exit, 0) << results[i].err.toStdString();
        EXPECT_EQ(results[i].out, QString());
        const QImage picture = runs.picture(asked[i].output);
        ASSERT_FALSE(picture.isNull());
        // A default QSize is -1 by -1 and counts as empty. Such a scene has the editor's width,
        // 900 points or 1800 pixels, and its height is checked from below, not exactly.
        if (scenes[i].pixels.isEmpty()) {
            EXPECT_EQ(picture.width(), 1800);
            EXPECT_GE(picture.height(), scenes[i].least);
        } else {
            EXPECT_EQ(picture.size(), scenes[i].pixels);
        }
        // A right size does not show that the page was drawn: the placeholder view is drawn for
        // the same request, and the two pictures must differ.
        if (picture.size() == libraryWindow) {
            const LaunchRender::Request request = libraryRequest(scenes[i].lane, scenes[i].state, dark);
            const std::unique_ptr<QWidget> standIn = LaunchRender::placeholderView(request, u"Lane L"_s);
            const QImage placeholder = LaunchRender::image(*standIn, LaunchRender::defaultWindow, {});
            // QImage treats images of different formats as unequal, so both are converted first
            // and the comparison rests on the pixels.
            EXPECT_NE(
                picture.convertToFormat(QImage::Format_ARGB32), placeholder.convertToFormat(QImage::Format_ARGB32));
        }
        const double grey = LaneRenderRuns::luminance(picture);
        if (dark)
            darkest = std::max(darkest, grey);
        else
            lightest = std::min(lightest, grey);
    }
    // The brightest dark scene is still darker than the dimmest light one.
    EXPECT_LT(darkest, lightest);
    // No request to the platform or the daemon, no keyring (there is no bus), and nothing but
    // the pictures written: no settings file, no cache.
    EXPECT_EQ(runs.world.requests(), QStringList());
    EXPECT_EQ(runs.world.daemonOps(), QStringList());
    // The list was built in table order and is sorted to match the files found. Comparing whole
    // lists makes a missing picture and an extra file both fail.
    expectedFiles.sort();
    EXPECT_EQ(runs.world.filesLeft(CommandLineWorld::ownFolders() << u"work"_s), expectedFiles);
}

TEST_F(LibraryRendersTest, AStateItsLaneDoesNotDrawEndsWithOneLineAndNoFile)
{
    const LaneRenderRuns runs;
    const struct
    {
        QString flag;
        // The part of the flag between the common prefix and the look, as the error line repeats
        // it. With no state it is the lane alone: skills, without a trailing dash.
        QString name;
    } cases[] = {
        { u"--render-launch-skills-dark"_s, u"skills"_s },
        { u"--render-launch-skills-add-githubs-light"_s, u"skills-add-githubs"_s },
        { u"--render-launch-connections-add-all-dark"_s, u"connections-add-all"_s },
        { u"--render-launch-connections-page-signin-light"_s, u"connections-page-signin"_s },
        { u"--render-launch-profiles-model-opencode-keys-dark"_s, u"profiles-model-opencode-keys"_s },
    };
    std::vector<LaneRenderRuns::Run> asked;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        asked.push_back({ cases[i].flag, u"unknown-%1.png"_s.arg(i) });
    const std::vector<CommandLineRun> results = runs.render(asked);
    ASSERT_EQ(results.size(), asked.size());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].flag.toStdString());
        // A refused state exits with 2, writes nothing to standard output and puts one line,
        // newline included, on the error output.
        EXPECT_EQ(results[i].exit, 2);
        EXPECT_EQ(results[i].out, QString());
        EXPECT_EQ(results[i].err, u"No library render named "_s + cases[i].name + u'\n');
        EXPECT_TRUE(runs.picture(asked[i].output).isNull());
    }
    EXPECT_EQ(runs.world.filesLeft(CommandLineWorld::ownFolders() << u"work"_s), QStringList());
}

TEST_F(LibraryRendersTest, PageScenesTakeTheRenderWindowAndSheetsKeepTheirSizes)
{
    LaneRenderRuns runs;
    // In points, so the page scenes come out at 2560 by 1600 pixels, while the connections sheet
    // stays 2160 by 1520.
    runs.window = u"1280x800"_s;
    const std::vector<CommandLineRun> results = runs.render({ { u"--render-launch-skills-page-dark"_s, u"s.png"_s },
        { u"--render-launch-connections-page-light"_s, u"c.png"_s },
        { u"--render-launch-connections-add-dark"_s, u"a.png"_s },
        { u"--render-launch-profiles-library-light"_s, u"p.png"_s } });
    ASSERT_EQ(results.size(), 4u);
    for (const CommandLineRun &result : results)
        EXPECT_EQ(result.exit, 0) << result.err.toStdString();
    EXPECT_EQ(runs.picture(u"s.png"_s).size(), QSize(2560, 1600));
    EXPECT_EQ(runs.picture(u"c.png"_s).size(), QSize(2560, 1600));
    EXPECT_EQ(runs.picture(u"a.png"_s).size(), QSize(2160, 1520));
    // The profiles page is drawn at its own tall size whatever the window.
    EXPECT_EQ(runs.picture(u"p.png"_s).size(), QSize(2880, 3800));
}

TEST_F(LibraryRendersTest, WindowScenesAndUnknownStatesHaveNoSceneOfTheirOwn)
{
    // The first four are states their lanes do draw, yet scene() gives nothing for them. modle is
    // a misspelt state and own-write belongs to skills, so the last two are unknown to the lane
    // asked.
    for (const auto &[lane, state] : { std::pair { u"skills"_s, u"page"_s }, std::pair { u"skills"_s, u"add"_s },
             std::pair { u"connections"_s, u"page-postgres"_s }, std::pair { u"profiles"_s, u"library"_s },
             std::pair { u"profiles"_s, u"modle"_s }, std::pair { u"connections"_s, u"own-write"_s } }) {
        SCOPED_TRACE(QString(lane + u'-' + state).toStdString());
        EXPECT_FALSE(LibraryRenders::scene(libraryRequest(lane, state)).has_value());
    }
}

TEST_F(LibraryRendersTest, TheModelScenesOpenWhatTheirSeedsSay)
{
    {
        // Held in a block of its own so that its view is gone before the pickers' scenes are
        // built. The form and field found here live inside that view.
        const LibraryRenders::Scene scene = shown(u"profiles"_s, u"model"_s);
        auto *form = scene.view->findChild<ProfileEditorForm *>();
        ASSERT_NE(form, nullptr);
        ModelComboField *field = form->runtimeSection()->modelField();
        EXPECT_TRUE(field->menuShown());
        EXPECT_EQ(field->rows().size(), 4);
        // Once shown, the scene's list can be read from the shared RuntimeModelLists, which is why
        // the fixture resets them.
        const std::optional<RuntimeModels> list = RuntimeModelLists::shared().list(u"claude-code"_s);
        ASSERT_TRUE(list.has_value());
        EXPECT_EQ(list->current, std::optional<QString>(u"claude-sonnet-5-5"_s));
    }
    const struct
    {
        QString state;
        QString provider;
        bool choosing;
    } pickers[] = {
        { u"model-opencode-key"_s, u"anthropic"_s, false },
        { u"model-opencode-key-open"_s, u"anthropic"_s, true },
        { u"model-opencode-models"_s, u"openrouter"_s, false },
    };
    for (const auto &each : pickers) {
        SCOPED_TRACE(each.state.toStdString());
        // The row that opens the provider list is followed by one that expects it shut, so the
        // setting must not carry over from one scene to the next.
        OpenCodeModelPicker::renderChoosing() = false;
        const LibraryRenders::Scene scene = shown(u"profiles"_s, each.state);
        auto *picker = byIdentifier<OpenCodeModelPicker>(*scene.view, u"opencode-model"_s);
        ASSERT_NE(picker, nullptr);
        ASSERT_TRUE(picker->chosen().has_value());
        EXPECT_EQ(picker->chosen()->id, each.provider);
        // Compares two truths: the provider list must be open when choosing is set, and must not
        // be open when it is not.
        EXPECT_EQ(picker->openList() == ModelPickerList::List::provider, each.choosing);
    }
}

TEST_F(LibraryRendersTest, TheAutomaticReviewScenesDrawTheirOwnProfile)
{
    const struct
    {
        QString state;
        QString runtime;
        // nullopt means that the document must lack the key altogether, which differs from holding
        // false.
        std::optional<bool> autoReview;
        QString shell;
    } cases[] = {
        { u"auto-claude"_s, u"claude-code"_s, true, u"allow"_s },
        { u"auto-claude-off"_s, u"claude-code"_s, std::nullopt, u"allow"_s },
        { u"auto-codex"_s, u"codex"_s, true, u"allow"_s },
        { u"auto-codex-asks"_s, u"codex"_s, true, u"ask"_s },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.state.toStdString());
        // The seed is global, so each case starts from an empty one instead of what the scene
        // before it left.
        AgentsRenderSeed::current() = {};
        const LibraryRenders::Scene scene = shown(u"profiles"_s, each.state);
        auto *form = scene.view->findChild<ProfileEditorForm *>();
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->advanced()->advancedOpen());
        const PlatformDocument document = form->props().draft.value().document;
        EXPECT_EQ(document.runtimeType(), std::optional<QString>(each.runtime));
        const std::optional<JSONValue> review = document.value({ u"capabilities"_s, u"autoReview"_s });
        // Presence is compared first: auto-claude-off passes when the document has no autoReview.
        // The value is read when both sides have one.
        EXPECT_EQ(review.has_value(), each.autoReview.has_value());
        if (review && each.autoReview) {
            EXPECT_EQ(review->boolean(), each.autoReview);
        }
        const std::optional<JSONValue> shell = document.value({ u"capabilities"_s, u"tools"_s, u"shell"_s });
        ASSERT_TRUE(shell.has_value());
        EXPECT_EQ(shell->string(), std::optional<QString>(each.shell));
        // Drawn whole at the editor's width.
        EXPECT_EQ(scene.view->width(), 900);
        // No fixed size, so the height is left to the view; its 900 points of width match the 1800
        // pixels that the whole-application runs expect.
        EXPECT_FALSE(scene.size.has_value());
    }
}

TEST_F(LibraryRendersTest, TheCatalogScenesShowTheirPickWithItsSeedFilledIn)
{
    const struct
    {
        QString state;
        ConnectionCatalogSheet::Tab tab;
        QString chosen;
        // The picked server's typed database address; none when it has no such input.
        std::optional<QString> databaseAddress;
        // Whether Add can be pressed with this pick; add-cant has a server chosen and still cannot
        // add it.
        bool addable;
    } cases[] = {
        { u"add"_s, ConnectionCatalogSheet::Tab::recommended, u"io.github.getsentry/sentry-mcp"_s, std::nullopt, true },
        { u"add-search"_s, ConnectionCatalogSheet::Tab::all, u"io.example/postgres"_s,
            LibraryRenders::sampleDatabaseAddress.toString(), true },
        { u"add-cant"_s, ConnectionCatalogSheet::Tab::all, u"io.example/postgres-container"_s, std::nullopt, false },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.state.toStdString());
        const LibraryRenders::Scene scene = shown(u"connections"_s, each.state);
        auto *sheet = scene.view->findChild<ConnectionCatalogSheet *>();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->state().tab, each.tab);
        ASSERT_TRUE(sheet->chosen().has_value());
        EXPECT_EQ(sheet->chosen()->name, each.chosen);
        EXPECT_EQ(sheet->canPressAdd(), each.addable);
        // Rows with nullopt skip this check, so it does not show that their picks hold no address.
        if (each.databaseAddress) {
            ASSERT_TRUE(sheet->state().pick.has_value());
            EXPECT_EQ(sheet->state().pick->values.value(u"env:DATABASE_URL"_s), *each.databaseAddress);
        }
    }
}

TEST_F(LibraryRendersTest, OneSceneOfEachLaneMatchesItsGolden)
{
    const struct
    {
        QString lane;
        QString state;
        QString golden;
    } cases[] = {
        { u"skills"_s, u"own-write"_s, u"library-render-skills-own-write.png"_s },
        { u"connections"_s, u"own"_s, u"library-render-connections-own.png"_s },
        { u"profiles"_s, u"model"_s, u"library-render-profiles-model.png"_s },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.golden.toStdString());
        const LibraryRenders::Scene scene = shown(each.lane, each.state);
        // One pixel a point here, half the scale of the application's own runs, so the goldens
        // must be pictures at this scale too.
        const QImage picture = LaunchRender::capture(*scene.view, 1);
        ASSERT_FALSE(picture.isNull());
        // chopped(4) drops the .png, leaving library-render-skills-own-write for the first row.
        // Saving comes before the comparison, so there is a picture to look at when it fails.
        RenderSheet::save(picture, each.golden.chopped(4));
        EXPECT_LT(RenderSheet::goldenDifference(
                      picture, RenderSheet::goldenPath(u"Quenby/Shell/Library/Goldens"_s, each.golden)),
            0.01);
    }
}

TEST_F(LibraryRendersTest, TheProfilesSeedsHoldTheListsTheEditorShows)
{
    // A fixed time handed to the builders, so the times they derive can be compared exactly: 7200
    // seconds earlier for the Claude Code list, the time itself for the providers.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1791590400, Qt::UTC);
    const RuntimeModels claude = LibraryRenders::claudeCodeModels(now);
    ASSERT_EQ(claude.models.size(), 4);
    EXPECT_EQ(claude.at, std::optional<QDateTime>(now.addSecs(-7200)));
    EXPECT_EQ(claude.source, RuntimeModels::Source::reported);
    // The one model without a name of its own shows its id.
    EXPECT_EQ(claude.models.last().name, claude.models.last().id);

    const ModelProviders providers = LibraryRenders::openCodeProviders(now);
    ASSERT_EQ(providers.providers().size(), 7);
    EXPECT_EQ(providers.at(), std::optional<QDateTime>(now));
    // Ids are collected and compared as whole lists, so the check fails for an extra provider with
    // a key as well as for a missing one.
    QStringList keyed;
    QStringList unsupported;
    for (const ModelProvider &provider : providers.providers()) {
        SCOPED_TRACE(provider.id.toStdString());
        EXPECT_EQ(provider.keyEnv.size(), 1);
        if (provider.hasKey)
            keyed.append(provider.id);
        if (!provider.supported)
            unsupported.append(provider.id);
    }
    EXPECT_EQ(keyed, QStringList { u"openrouter"_s });
    EXPECT_EQ(unsupported, QStringList { u"bedrock"_s });
    ASSERT_TRUE(providers.provider(u"anthropic"_s).has_value());
    // Anthropic is the provider chosen in both model-opencode-key scenes; it must be listed and
    // still have no key.
    EXPECT_FALSE(providers.provider(u"anthropic"_s)->hasKey);

    const RuntimeModels openRouter = LibraryRenders::openRouterModels();
    ASSERT_EQ(openRouter.models.size(), 5);
    EXPECT_EQ(openRouter.source, RuntimeModels::Source::provider);
    for (const RuntimeModel &model : openRouter.models) {
        SCOPED_TRACE(model.id.toStdString());
        // The prefix before the slash is the id of the provider these models come from, the one
        // that has a key above.
        EXPECT_TRUE(model.id.startsWith(u"openrouter/"_s));
        EXPECT_TRUE(model.cost.has_value());
        EXPECT_TRUE(model.contextWindow.has_value());
    }
}

} // namespace quenby::test
