/*
 * Draws one named state of the Files tab to a picture. render looks the request's state up in
 * filesStates, whose row gives the reader, the place, the steps and whether the tab alone or the
 * whole window is drawn. Both ways build a FilesModel over a FilesSampleReader and hand it to
 * drive, which starts the row's coroutine and runs the event loop until a shared flag says the
 * steps are done or the limit passes. The model is driven before the tab or the shell around it is
 * built, so the first drawing already has the state the steps reached.
 */
#include "Shell/AgentFiles/Renders/FilesRenders.h"

#include "Board/BoardsSupport.h"
#include "Files/FilesRules.h"
#include "Files/FilesSession.h"
#include "Files/PlatformGitHubStatus.h"
#include "Platform/AgentPageTab.h"
#include "Shell/AgentFiles/AgentFilesTab.h"
#include "Shell/AgentFiles/FilesModel.h"
#include "Shell/AgentFiles/Renders/FilesSampleReader.h"
#include "Shell/AgentFiles/Renders/FilesSamples.h"
#include "Shell/Agents/Renders/AgentsRenderSeed.h"
#include "Shell/Agents/Renders/AgentsSamples.h"
#include "Shell/AppSection.h"
#include "Shell/AppShell.h"
#include "Shell/Board/BoardsModel.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/Renders/LaunchRender.h"
#include "Shell/ShellGround.h"
#include "Support/Pause.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QVBoxLayout>

#include <coroutine>
#include <cstdio>
#include <functional>
#include <memory>
#include <stop_token>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::FilesRenders {
namespace {

// The account's plan while the whole window is drawn.
constexpr QStringView filesWindowPlan = uR"({"plan":"pro","credits":{"left":0.64}})";

enum class FilesReaderKind { standard, asleep, local, empty, hanging, large };

// tabScene turns local into the folder at FilesSamples::localPath and the other kinds into a copy;
// filesWindow does not read the place at all.
enum class FilesPlaceKind { page, copy, local };

struct FilesState
{
    QStringView name;
    bool window = false;
    FilesReaderKind reader = FilesReaderKind::standard;
    FilesPlaceKind place = FilesPlaceKind::copy;
    Steps steps = nullptr;
};

// ---- Steps: each awaited before the next, the model checked after every wait ---------------

QCoro::Task<void> filesSelect(QPointer<FilesModel> model, QString path)
{
    // The pointer and the path are parameters held in the coroutine's own frame, so the caller's
    // may go while the session works. A model already gone makes the step a quiet no-op.
    if (model)
        co_await model->session().select(std::move(path));
}

QCoro::Task<void> filesOpen(QPointer<FilesModel> model, QString path)
{
    if (model)
        co_await model->session().toggle(std::move(path));
}

QCoro::Task<void> filesLoad(QPointer<FilesModel> model)
{
    if (model)
        co_await model->session().load();
}

QCoro::Task<void> filesTree(QPointer<FilesModel> model)
{
    co_await filesLoad(model);
    // Parents come before their children: src has to be open before src/routes shows as a row
    // inside it.
    for (const QString &folder : { u"src"_s, u"src/routes"_s, u"test"_s })
        co_await filesOpen(model, folder);
    co_await filesSelect(model, u"src/routes/prices.ts"_s);
}

QCoro::Task<void> filesChanged(QPointer<FilesModel> model)
{
    co_await filesLoad(model);
    // The model is looked at again because it may have gone while the load was waiting.
    if (model)
        co_await model->session().setMode(FilesSession::Mode::changed);
    co_await filesSelect(model, u"src/routes/prices.ts"_s);
    if (model)
        model->setRangeOpen(true);
}

QCoro::Task<void> filesAsleep(QPointer<FilesModel> model)
{
    co_await filesLoad(model);
    co_await filesSelect(model, u"CHANGELOG.md"_s);
}

QCoro::Task<void> filesLocal(QPointer<FilesModel> model)
{
    // The local reader lists prices.ts at the top of its tree, so no folder is opened first.
    co_await filesLoad(model);
    co_await filesSelect(model, u"prices.ts"_s);
}

QCoro::Task<void> filesLoadOnly(QPointer<FilesModel> model)
{
    co_await filesLoad(model);
}

QCoro::Task<void> filesStartLoading(QPointer<FilesModel> model)
{
    // Started and left running: the hanging reader keeps it waiting past the picture.
    if (model) {
        // A QCoro task starts at once and runs on when its handle is dropped, so leaving this
        // block detaches the load without cancelling it. The step then ends straight away, and
        // drive reports it finished while the listing is still awaited.
        QCoro::Task<void> loading = model->session().load();
    }
    co_return;
}

QCoro::Task<void> filesLarge(QPointer<FilesModel> model)
{
    co_await filesLoad(model);
    if (!model)
        co_return;
    model->session().type(u"price"_s);
    // Awaited so that the result page is in place before a file is selected. No check is needed
    // after it, since filesSelect makes its own.
    co_await model->session().searchNow();
    co_await filesSelect(model, u"src/routes/prices.ts"_s);
}

QCoro::Task<void> filesNoPreview(QPointer<FilesModel> model)
{
    co_await filesLoad(model);
    co_await filesOpen(model, u"assets"_s);
    co_await filesSelect(model, u"assets/brand.sketch"_s);
}

QCoro::Task<void> filesMarkdown(QPointer<FilesModel> model)
{
    co_await filesLoad(model);
    co_await filesSelect(model, u"README.md"_s);
}

QCoro::Task<void> filesImage(QPointer<FilesModel> model)
{
    co_await filesLoad(model);
    co_await filesOpen(model, u"assets"_s);
    co_await filesSelect(model, u"assets/og.png"_s);
}

QCoro::Task<void> filesUnified(QPointer<FilesModel> model)
{
    co_await filesLoad(model);
    if (!model)
        co_return;
    co_await model->session().setMode(FilesSession::Mode::changed);
    if (!model)
        co_return;
    // A plain call with nothing to await, made after the mode has changed and before the file is
    // selected. README.md is one of the two paths with a sample diff text.
    model->session().setDiffStyle(FilesSession::DiffStyle::unified);
    co_await filesSelect(model, u"README.md"_s);
}

// The state table: the state with no name first.
const FilesState filesStates[] = {
    { u"", true, FilesReaderKind::standard, FilesPlaceKind::page, &filesTree },
    { u"changed", true, FilesReaderKind::standard, FilesPlaceKind::page, &filesChanged },
    { u"asleep", false, FilesReaderKind::asleep, FilesPlaceKind::copy, &filesAsleep },
    { u"local", false, FilesReaderKind::local, FilesPlaceKind::local, &filesLocal },
    { u"empty", false, FilesReaderKind::empty, FilesPlaceKind::copy, &filesLoadOnly },
    { u"loading", false, FilesReaderKind::hanging, FilesPlaceKind::copy, &filesStartLoading },
    { u"large", false, FilesReaderKind::large, FilesPlaceKind::copy, &filesLarge },
    { u"no-preview", false, FilesReaderKind::standard, FilesPlaceKind::copy, &filesNoPreview },
    { u"markdown", false, FilesReaderKind::standard, FilesPlaceKind::copy, &filesMarkdown },
    { u"image", false, FilesReaderKind::standard, FilesPlaceKind::copy, &filesImage },
    { u"unified", false, FilesReaderKind::standard, FilesPlaceKind::copy, &filesUnified },
};

// Gives a pointer into the static table, valid for the whole process, or null for a name without a
// row. Rows are compared in order, so of two rows with one name the first would win.
const FilesState *filesStateNamed(QStringView name)
{
    for (const FilesState &state : filesStates) {
        if (state.name == name)
            return &state;
    }
    return nullptr;
}

// Resumes its coroutine only when the token is stopped, and then at once, inside the stop.
struct FilesStopAwaiter
{
    // A token shares ownership of the stop state, so it stays usable after the reader that owned
    // the stop source is gone.
    std::stop_token stop;
    // Shared, so the awaiter can be copied on its way into the coroutine.
    std::shared_ptr<std::stop_callback<std::function<void()>>> wake;

    [[nodiscard]] bool await_ready() const noexcept { return stop.stop_requested(); }
    // Runs on the main thread like the rest, so no stop can fall between await_ready and this
    // registration. That matters because a stop_callback built on an already stopped token calls
    // its function inside its own constructor.
    void await_suspend(std::coroutine_handle<> waiting)
    {
        // Resuming lets the coroutine run to its end and destroy this awaiter, and the callback
        // with it, while the callback is still on the stack. The standard allows that on the
        // thread that runs the callback: its destructor does not wait there.
        wake = std::make_shared<std::stop_callback<std::function<void()>>>(
            stop, std::function<void()>([waiting] { waiting.resume(); }));
    }
    void await_resume() const noexcept { }
};

// A hang that only the reader's going ends, with no timer and no later turn of the event
// loop: the reads it kept waiting unwind while the reader goes (their session, going too,
// takes nothing), so none is left suspended when the process ends.
QCoro::Task<void> filesHangUntilStopped(std::chrono::milliseconds, std::stop_token stop)
{
    // The duration is ignored, and the wait ends with a normal return, not a CancelledError, so
    // the read behind it goes on to its answer.
    FilesStopAwaiter stopped { std::move(stop), nullptr };
    co_await stopped;
}

std::shared_ptr<FilesSampleReader> filesReader(FilesReaderKind kind)
{
    switch (kind) {
    case FilesReaderKind::asleep:
        return FilesSamples::asleepReader();
    case FilesReaderKind::local:
        return FilesSamples::localReader();
    case FilesReaderKind::empty: {
        std::shared_ptr<FilesSampleReader> reader = FilesSamples::standardReader();
        reader->source = FilesSource { .kind = FilesSource::Kind(u"empty"_s), .version = std::nullopt };
        // The live source written here does not reach the session, because browse puts the
        // reader's own source on each listing it returns.
        reader->folders = { { QString(),
            FilesListing {
                .source = FilesSource::live, .path = QString(), .total = 0, .next = std::nullopt, .entries = {} } } };
        // The constructor filled this with the fixture's six changes, which would contradict an
        // empty tree.
        reader->changes = FilesChangedList { .source = reader->source,
            .base = std::nullopt,
            .total = 0,
            .truncated = false,
            .changes = {} };
        return reader;
    }
    case FilesReaderKind::hanging: {
        // The sleep can be given through the constructor alone; hang is a plain field that decides
        // whether a read waits on it.
        auto reader = std::make_shared<FilesSampleReader>(
            FilesSamples::folders(), FilesSamples::previews(), Sleep(&filesHangUntilStopped));
        reader->hang = true;
        return reader;
    }
    case FilesReaderKind::large: {
        std::shared_ptr<FilesSampleReader> reader = FilesSamples::standardReader();
        // Replaces the search matches and nothing else, so src/routes/prices.ts can still be
        // previewed from the standard tree.
        reader->matches = FilesSamples::largePage();
        return reader;
    }
    case FilesReaderKind::standard:
        break;
    }
    return FilesSamples::standardReader();
}

std::shared_ptr<FilesModel> filesModel(const QString &agent, std::shared_ptr<FilesReading> reader)
{
    // The model's clock is the fixture clock, not the real one, so relative times come out the
    // same on each run: a file saved 120 seconds before it stays two minutes old.
    return std::make_shared<FilesModel>(agent, std::move(reader), [] { return FilesSamples::now(); });
}

QCoro::Task<void> filesRunSteps(QPointer<FilesModel> model, Steps steps, std::shared_ptr<bool> done)
{
    // Must not be null. The flag is set after the steps return, so steps that throw leave it
    // false.
    co_await steps(model);
    *done = true;
}

bool filesWindow(const LaunchRender::Request &request, const FilesState &state)
{
    const PlatformAgent &page = AgentsSamples::pageAgent();
    std::shared_ptr<FilesModel> model = filesModel(page.id, FilesSamples::standardReader());
    // The answer is not used: a model that ran out of time is drawn as far as it got.
    drive(*model, state.steps);
    // Stored under the page's agent id before the shell is built, so the page finds this driven
    // model there. The entry keeps its share of the model after this function returns.
    FilesModel::samples().insert(page.id, model);

    AgentsRenderSeed::Values &seed = AgentsRenderSeed::current();
    seed.now = AgentsSamples::now();
    seed.boards = BoardsSupport::present(AgentsSamples::boards());
    // The page learns that its files can be browsed before it first draws: asked of the
    // samples after the page is made, the answer would come after the tab was chosen.
    seed.files = true;

    QList<PlatformAgent> agents = AgentsSamples::detailFleet();
    for (PlatformAgent &agent : agents) {
        // The fleet's entry gives way to the page's agent, so the list and the open page agree
        // about it.
        if (agent.id == page.id)
            agent = page;
    }
    const PlatformGitHubStatus github(true, AgentsSamples::githubLogin.toString(), std::nullopt);
    // The shell gets references and raw pointers to these models, so the locals own them until
    // LaunchRender::shell returns.
    const std::unique_ptr<PlatformModel> platform
        = AgentsSamples::platform(agents, AgentsSamples::macs(), {}, github, AgentsSamples::connected());
    const std::unique_ptr<ThisMacModel> thisMac = AgentsSamples::thisMac(AgentsSamples::macs());
    const QString agent = page.id;
    return LaunchRender::shell(request, AppSection::agent(agent), *platform, thisMac.get(), filesWindowPlan.toString(),
        std::nullopt, LaunchRender::window(), true, [agent](AppShell &shell) {
            // The captured id is a copy, so the callback depends on no local of this function. It
            // fills in the board list and turns the agent's page to its Files tab.
            shell.boards().seed(AgentsSamples::boardList());
            shell.setAgentTab(agent, AgentPageTab::files);
        });
}

[[noreturn]] void filesUnknownState(const LaunchRender::Request &request)
{
    std::fputs(QString(unknownStateLine(request.name()) + u'\n').toUtf8().constData(), stderr);
    // _exit does not flush stdio buffers, so the line is pushed out first.
    std::fflush(stderr);
    // Nothing was drawn, so nothing needs tearing down.
    ::_exit(1);
}

} // namespace

bool draws(QStringView state)
{
    return filesStateNamed(state) != nullptr;
}

QString unknownStateLine(const QString &name)
{
    return u"Launch render "_s + name + u": no such Files state"_s;
}

bool drive(FilesModel &model, Steps steps, std::chrono::milliseconds limit)
{
    // Shared with the coroutine, which may set it after this function has given up and returned.
    auto done = std::make_shared<bool>(false);
    {
        // Left to finish on its own when the limit passes first.
        QCoro::Task<void> running = filesRunSteps(QPointer<FilesModel>(&model), steps, done);
    }
    const QDeadlineTimer deadline(limit);
    // Steps that never suspend are done before the loop begins, and it is then skipped. Otherwise
    // each call handles pending events for 20 ms at most, so the deadline is looked at between
    // slices.
    while (!*done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, int(stepSlice.count()));
    return *done;
}

TabScene tabScene(QStringView name)
{
    const FilesState *state = filesStateNamed(name);
    // The whole-window states need the shell, so they get the same empty scene as an unknown name.
    if (!state || state->window)
        return {};
    TabScene scene;
    scene.model = filesModel(tabAgent.toString(), filesReader(state->reader));
    scene.finished = drive(*scene.model, state->steps);
    scene.view = std::make_unique<ShellGround>();
    const FilesRules::Place place = state->place == FilesPlaceKind::local
        ? FilesRules::Place::folderHere(FilesSamples::localPath())
        : FilesRules::Place::copy();
    scene.tab = new AgentFilesTab({ .agent = tabAgent.toString(),
        .platform = nullptr,
        .thisMac = nullptr,
        .model = scene.model,
        .sleep = {},
        .reveal = {},
        .home = {},
        .place = place,
        .agentName = FilesSamples::agent().name });
    auto *layout = new QVBoxLayout(scene.view.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the tab to the layout makes it a child of the view, which from here on deletes it;
    // scene.tab is a plain pointer and must not outlive scene.view.
    layout->addWidget(scene.tab);
    return scene;
}

bool render(const QStringList &arguments)
{
    const std::optional<LaunchRender::Request> request = LaunchRender::request(arguments, lane.toString());
    if (!request)
        return false;
    const FilesState *state = filesStateNamed(request->state);
    // This call does not return, so the state is known to be non-null below.
    if (!state)
        filesUnknownState(*request);
    if (state->window)
        return filesWindow(*request, *state);
    // Kept in a local because the view has to live until the picture is written. Its going
    // afterwards releases the scene's share of the model.
    TabScene scene = tabScene(state->name);
    return LaunchRender::write(*scene.view, *request, tabSize, LaunchRender::windowSettle);
}

} // namespace quenby::FilesRenders
