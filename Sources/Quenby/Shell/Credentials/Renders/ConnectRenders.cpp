/*
 * Turns a scene name from the command line into a picture of the connect sheet, or of a whole
 * window around it. render parses the request, tries the two window scenes first and hands any
 * other name to flowScene, which asks flow for a ConnectFlow in the right phase and wraps it in
 * sample models, a sheet and a padded ground. A name nobody recognises travels back as an empty
 * optional, then as a null view, and ends the process. The window scenes instead fill the shared
 * render seed before the shell is drawn, and use a callback to set up its boards.
 */
#include "Shell/Credentials/Renders/ConnectRenders.h"

#include "Board/BoardsSupport.h"
#include "Credentials/ConnectFailure.h"
#include "Credentials/ConnectSession.h"
#include "Platform/AgentPageTab.h"
#include "Shell/Agents/Renders/AgentsRenderSeed.h"
#include "Shell/Agents/Renders/AgentsSamples.h"
#include "Shell/AppSection.h"
#include "Shell/AppShell.h"
#include "Shell/Board/BoardsModel.h"
#include "Shell/Credentials/ConnectModel.h"
#include "Shell/Credentials/ConnectSheet.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/Renders/LaunchRender.h"
#include "Shell/Renders/PlatformSamples.h"
#include "Shell/ShellGround.h"
#include "Shell/ThisMac/Renders/ThisMacSamples.h"
#include "Support/JSONValue.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::ConnectRenders {
namespace {

constexpr QStringView connectPlan = uR"({"plan":"pro","credits":{"left":0.82}})";

// The chat scene's conversation: the person's prompt, then the notice that Claude Code is not
// connected.
const QList<QByteArray> &connectChatLines()
{
    // Each element is one JSON line, and the state's "last":2 agrees with the two events numbered
    // 1 and 2 below it; keep them in step when adding an event. The final element is two adjacent
    // literals joined, written without a raw string because the apostrophe is given as UTF-8 byte
    // escapes, which a raw string would leave as typed.
    static const QList<QByteArray> lines {
        R"({"type":"state","state":{"protocol":1,"agent":{"id":"agt-000000000002","name":"Backend Developer"},"holder":"chat","turn":"idle","approval":null,"commands":[],"last":2,"terminalResume":true}})",
        R"({"type":"event","event":{"n":1,"kind":"user","text":"Add a pricing endpoint that reads the catalog, with tests.","at":"2026-10-15T11:20:00.000Z"}})",
        "{\"type\":\"event\",\"event\":{\"n\":2,\"kind\":\"notice\",\"code\":\"runtime_not_signed_in\",\"runtime\":\"claude-code\","
        "\"text\":\"Claude Code isn\xe2\x80\x99t connected. Connect it to continue.\",\"at\":\"2026-10-15T11:20:01.000Z\"}}",
    };
    return lines;
}

// The sample pages lie under the reserved example domain, which no real sign-in site uses: the
// scenes read their sessions against that domain alone.
bool connectSampleHost(const QString &host)
{
    // The leading dot matters: auth.example.com passes, while notexample.com does not.
    return host == u"example.com" || host.endsWith(u".example.com");
}

ConnectFlow connectCloudFlow(ConnectRuntime runtime, const QByteArray &record)
{
    // The lookup's answer and the route are set before any session is applied. If the record does
    // not parse into a session, the flow simply stays there, in the same phase as the
    // cloud-starting scene.
    ConnectFlow made(runtime);
    made.found(false);
    made.chose(ConnectFlow::Route::cloud);
    if (const std::optional<ConnectSession> session
        = ConnectSession::fromJSON(JSONValue::fromJSON(record), &connectSampleHost))
        made.apply(*session);
    return made;
}

std::unique_ptr<ThisMacModel> connectThisMac()
{
    return ThisMacSamples::seed(ThisMacSamples::Seed {
        .status = ThisMacSamples::ready(),
        .device = ThisMacSamples::thisDevice(),
        .devices = {},
        .grants = {},
        .agentd = std::nullopt,
        .macName = PlatformSamples::personMacName.toString(),
        .localItems = {},
        .adoptOffered = false,
        .checkedAt = std::nullopt,
    });
}

std::unique_ptr<PlatformModel> connectPlatform()
{
    return PlatformSamples::seed(PlatformSamples::Seed {
        .credentials = PlatformSamples::credentials(),
        .profileDocuments = PlatformSamples::profiles(),
    });
}

// Being noreturn lets render use the scene's view straight after the null check that leads here.
[[noreturn]] void connectUnknownScene(const LaunchRender::Request &request)
{
    // The explicit flush is needed because _exit does not flush stdio buffers.
    std::fputs(QString(unknownSceneLine(request.name()) + u'\n').toUtf8().constData(), stderr);
    std::fflush(stderr);
    // Nothing was drawn, so nothing needs tearing down.
    ::_exit(1);
}

bool connectNewAgent(const LaunchRender::Request &request)
{
    // A reference to the shared seed, so these assignments take effect in place; they come before
    // the shell is built.
    AgentsRenderSeed::Values &seed = AgentsRenderSeed::current();
    seed.now = AgentsSamples::now();
    seed.boards = BoardsSupport::present(AgentsSamples::boards());
    seed.launching = true;
    seed.profile = AgentsSamples::backend().id();
    seed.launchInitial = AgentsRenderSeed::LaunchInitial {
        .location = NewAgentLocation::Choice::cloud(),
        .folder = NewAgentLocation::FolderChoice::copy(),
    };
    const PlatformCredential codexLogin(u"codex-login"_s, u"ChatGPT sign-in"_s, std::nullopt,
        PlatformCredential::Kind::loginFile, u"openai"_s, u"CODEX_AUTH"_s, std::nullopt, std::nullopt, std::nullopt,
        true);
    // The first sample Mac alone, so the sample list must not be empty. The same list feeds both
    // the platform and this Mac's model, which keeps the two in agreement.
    const QList<PlatformDevice> macs { AgentsSamples::macs().constFirst() };
    const std::unique_ptr<PlatformModel> platform
        = AgentsSamples::platform(AgentsSamples::detailFleet(), macs, {}, std::nullopt, { codexLogin });
    const std::unique_ptr<ThisMacModel> thisMac = AgentsSamples::thisMac(macs);
    // Copied into a string of its own, which the callback captures by value and so does not depend
    // on the sample's lifetime.
    const QString launchWeek = AgentsSamples::launchWeek().id;
    return LaunchRender::shell(request, AppSection::of(AppSection::Page::platformAgents), *platform, thisMac.get(),
        connectPlan.toString(), std::nullopt, LaunchRender::window(), true, [launchWeek](AppShell &shell) {
            // The board list goes in first, since the next call opens one of its boards by id.
            shell.boards().seed(AgentsSamples::boardList());
            shell.boards().opened(launchWeek);
        });
}

bool connectChat(const LaunchRender::Request &request)
{
    AgentsRenderSeed::Values &seed = AgentsRenderSeed::current();
    seed.now = AgentsSamples::now();
    seed.boards = BoardsSupport::present(AgentsSamples::boards());
    seed.tab = AgentPageTab::chat;
    const PlatformAgent &page = AgentsSamples::pageAgent();
    QList<PlatformAgent> agents = AgentsSamples::detailFleet();
    // Iterates by reference over a local copy of the fleet, swapping in the page's own record
    // where the ids match, so the fleet and the agent page show the same agent. If no id matches,
    // the fleet stays as it was.
    for (PlatformAgent &agent : agents) {
        if (agent.id == page.id)
            agent = page;
    }
    // Built before the conversation is seeded, because the conversation's source is made from the
    // page's id and this platform.
    const std::unique_ptr<PlatformModel> platform = AgentsSamples::platform(
        agents, AgentsSamples::macs(), {}, std::nullopt, AgentsSamples::connected());
    (void)ConversationStore::seeded(ConversationStore::platformSource(page.id, *platform), connectChatLines());
    const std::unique_ptr<ThisMacModel> thisMac = AgentsSamples::thisMac(AgentsSamples::macs());
    const QString agent = page.id;
    return LaunchRender::shell(request, AppSection::agent(agent), *platform, thisMac.get(), connectPlan.toString(),
        std::nullopt, LaunchRender::window(), true, [agent](AppShell &shell) {
            shell.boards().seed(AgentsSamples::boardList());
            shell.setAgentTab(agent, AgentPageTab::chat);
        });
}

} // namespace

// The special members are defined here, where the model types are complete; the header only
// forward-declares them, and a unique_ptr needs the full type to delete what it holds.
FlowScene::FlowScene() = default;
FlowScene::FlowScene(FlowScene &&) noexcept = default;
FlowScene &FlowScene::operator=(FlowScene &&) noexcept = default;
// Only the view is reset: the sheet is its child widget and goes with it, so the raw sheet pointer
// must never be deleted on its own.
FlowScene::~FlowScene()
{
    // The sheet reads its model while it goes.
    view.reset();
}

bool draws(QStringView scene)
{
    return std::find(flowScenes.begin(), flowScenes.end(), scene) != flowScenes.end()
        || std::find(windowScenes.begin(), windowScenes.end(), scene) != windowScenes.end();
}

QString unknownSceneLine(const QString &name)
{
    return u"Unknown connect render "_s + name;
}

const QUrl &signInAddress()
{
    // Built once, on the first call, and kept for the process, so the returned reference stays
    // valid.
    static const QUrl address = [] {
        QUrl made(u"https://auth.example.com/oauth/authorize"_s);
        QUrlQuery query;
        query.addQueryItem(u"code"_s, u"true"_s);
        query.addQueryItem(u"client_id"_s, u"9d1c250a-e61b-44d9-88ed-5944d1962f5e"_s);
        query.addQueryItem(u"response_type"_s, u"code"_s);
        query.addQueryItem(u"state"_s, u"q8Zt3v"_s);
        made.setQuery(query);
        return made;
    }();
    return address;
}

const QUrl &devicePage()
{
    static const QUrl address(u"https://auth.example.com/codex/device"_s);
    return address;
}

std::optional<ConnectFlow> flow(QStringView scene)
{
    // Reports the lookup's result before choosing the Mac route, the same order the cloud scenes
    // follow.
    const auto onMac = [](ConnectRuntime runtime, bool found) {
        ConnectFlow made(runtime);
        made.found(found);
        made.chose(ConnectFlow::Route::mac);
        return made;
    };
    // Three variants that stop before a route is chosen: choose is Claude found on the Mac,
    // choose-cloud is Codex not found, and choose-no-cloud is Claude found with the cloud marked
    // absent.
    if (scene == u"choose" || scene == u"choose-cloud" || scene == u"choose-no-cloud") {
        const bool codex = scene == u"choose-cloud";
        ConnectFlow made(codex ? ConnectRuntime::codex : ConnectRuntime::claude);
        made.found(!codex);
        if (scene == u"choose-no-cloud")
            made.cloudAbsent();
        return made;
    }
    if (scene == u"mac-waiting") {
        ConnectFlow made = onMac(ConnectRuntime::claude, true);
        made.browser(signInAddress(), true);
        return made;
    }
    // Stops right after the route is chosen, with no session record applied.
    if (scene == u"cloud-starting") {
        ConnectFlow made(ConnectRuntime::claude);
        made.found(false);
        made.chose(ConnectFlow::Route::cloud);
        return made;
    }
    if (scene == u"cloud-code") {
        // The record goes through the JSON parser rather than being set on the flow directly, so
        // its keys and state names must be ones ConnectSession reads. The page's host,
        // auth.example.com, passes connectSampleHost.
        const QJsonObject record { { u"state"_s, u"waiting"_s }, { u"url"_s, devicePage().toString() },
            { u"userCode"_s, userCode.toString() } };
        return connectCloudFlow(ConnectRuntime::codex, QJsonDocument(record).toJson(QJsonDocument::Compact));
    }
    if (scene == u"cloud-paste") {
        // Unlike cloud-code, this record carries no userCode, and its state is needs_code.
        const QJsonObject record { { u"state"_s, u"needs_code"_s }, { u"url"_s, signInAddress().toString() } };
        return connectCloudFlow(ConnectRuntime::claude, QJsonDocument(record).toJson(QJsonDocument::Compact));
    }
    // A fresh flow with no transition called on it: neither a lookup result nor a route.
    if (scene == u"key")
        return ConnectFlow(ConnectRuntime::opencode);
    if (scene == u"done") {
        // Walks through saving before saved, as the phases follow one another.
        ConnectFlow made = onMac(ConnectRuntime::claude, true);
        made.saving();
        made.saved(u"Claude (Connect)"_s);
        return made;
    }
    if (scene == u"failed") {
        ConnectFlow made = onMac(ConnectRuntime::codex, true);
        made.failed(ConnectFailure(ConnectFailure::timedOut, ConnectRuntime::codex).words(ConnectRuntime::codex));
        return made;
    }
    // Window scene names and the empty name end here too, so flowScene gives them no view.
    return std::nullopt;
}

FlowScene flowScene(QStringView scene)
{
    std::optional<ConnectFlow> made = flow(scene);
    if (!made)
        return {};
    FlowScene built;
    built.thisMac = connectThisMac();
    built.platform = connectPlatform();
    // Read before the flow is moved in the next statement; argument evaluation order is
    // unspecified, so reading it inside that call could touch a moved-from flow.
    const ConnectRuntime runtime = made->runtime();
    // The model receives both sample models by reference. They live on the heap, so moving the
    // FlowScene on return leaves their addresses unchanged.
    built.model = std::make_unique<ConnectModel>(runtime, *built.platform, *built.thisMac, std::move(made));
    built.view = std::make_unique<ShellGround>();
    // Created without a parent; adding it to the view's layout below makes the view its owner. The
    // empty callback means the sheet's request has no effect here.
    built.sheet = new ConnectSheet(*built.model, [] {});
    auto *layout = new QVBoxLayout(built.view.get());
    layout->setContentsMargins(sheetMargin, sheetMargin, sheetMargin, sheetMargin);
    layout->addWidget(built.sheet);
    return built;
}

bool render(const QStringList &arguments)
{
    // No request means the arguments are not for this lane, and false tells the caller so without
    // printing anything.
    const std::optional<LaunchRender::Request> request = LaunchRender::request(arguments, lane.toString());
    if (!request)
        return false;
    if (request->state == u"new-agent")
        return connectNewAgent(*request);
    if (request->state == u"chat")
        return connectChat(*request);
    // Kept in a local so the models and the view outlive the write below.
    FlowScene scene = flowScene(request->state);
    if (!scene.view)
        connectUnknownScene(*request);
    // The sheet's own size and the room around it, whatever the render window is.
    return LaunchRender::write(*scene.view, *request, std::nullopt, LaunchRender::windowSettle);
}

} // namespace quenby::ConnectRenders
