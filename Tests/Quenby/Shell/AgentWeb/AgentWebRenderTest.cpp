/*
 * Draws web previews and their tabs onto picture sheets and checks a few pixels and sentences in
 * the result. The body tests share one routine that builds the widgets, renders them once, drives
 * some of the previews into a refusal or a failure, and then renders again for the checks. That
 * order matters, because the states come from addresses submitted to bodies already on the sheet.
 * The tab test needs no such steps: it gives each tab an agent state and a fixed layout, and
 * renders once.
 */
#include "Platform/PlatformWords.h"
#include "Shell/AgentWeb/AgentWebBody.h"
#include "Shell/AgentWeb/AgentWebProblem.h"
#include "Shell/AgentWeb/AgentWebTab.h"
#include "Shell/AgentWeb/AgentWebs.h"
#include "Shell/AgentWeb/PreviewEngine.h"
#include "Shell/Kit/PanelCloseKey.h"
#include "Shell/Terminal/AgentPaneTabs.h"

#include "Quenby/Shell/AgentWeb/AgentWebWorld.h"
#include "Support/RunTask.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using quenby::test::runTask;

namespace quenby {
namespace {

class AgentWebRenderTest : public test::AgentWebWorld
{
public:
    // A live preview of its own for each picture, listed once with nothing open.
    AgentWeb &idle(const QString &key, const QList<std::pair<int, QString>> &ports, bool asleep = false)
    {
        // Listing nothing before start() makes the given ports appear first in the refresh below,
        // as servers that came up after the preview did.
        listen({}, asleep);
        AgentWeb &preview = web(key);
        runTask(preview.start());
        listen(ports, asleep);
        runTask(preview.refresh());
        return preview;
    }

    AgentWebBody *piece(AgentWeb *preview, bool live, int width, std::optional<QString> sample = std::nullopt)
    {
        auto *body = new AgentWebBody({ .model = preview, .live = live, .sample = std::move(sample) });
        body->setFixedSize(width, 300);
        return body;
    }

    // The body pictures at one width: still with and without a sample, and live with chips,
    // with a refused address, with a failed page and with an agent asleep.
    void renderBodies(const QString &name, int width)
    {
        // The name also prefixes the preview keys below, so the narrow and wide runs use different
        // keys as well as different sheets.
        test::RenderSheet sheet(name);
        sheet.add(u"still, sample"_s, piece(&web(name + u"-still"_s), false, width, u"localhost:3000"_s));
        sheet.add(u"still, no sample"_s, piece(&web(name + u"-still"_s), false, width));

        // Port 8080 has an empty name, so the suggestions cover a port without one beside two that
        // are named.
        AgentWeb &chips = idle(name + u"-chips"_s, { { 3000, u"node"_s }, { 5173, u"vite"_s }, { 8080, QString() } });
        AgentWebBody *suggesting = piece(&chips, true, width);
        suggesting->setForcedFocus(true);
        sheet.add(u"live, suggestions, focused"_s, suggesting);

        // Nothing is wrong with this preview yet; its note comes from the address submitted after
        // the first render.
        AgentWeb &noted = idle(name + u"-note"_s, {});
        AgentWebBody *refused = piece(&noted, true, width);
        sheet.add(u"live, refused address"_s, refused);

        AgentWeb &failing = idle(name + u"-problem"_s, {});
        AgentWebBody *problem = piece(&failing, true, width);
        sheet.add(u"live, page failed"_s, problem);

        AgentWeb &asleep = idle(name + u"-asleep"_s, {}, true);
        sheet.add(u"live, asleep"_s, piece(&asleep, true, width));

        AgentWeb &unanswered = idle(name + u"-unanswered"_s, {});
        AgentWebBody *nothing = piece(&unanswered, true, width);
        sheet.add(u"live, nothing answers on the agent's port"_s, nothing);

        // Run as root: no page can show, and that comes first.
        listen({});
        // Kept in a member because the body below holds a plain pointer to a preview of this
        // object, and the sheet that shows the body goes away when this method returns. A local
        // declared here would be destroyed before the sheet.
        refusing = std::make_unique<AgentWebs>(AgentWebs::Services { .pagesRefused = PreviewEngine::rootRefusal.toString() });
        AgentWeb &refusal = *refusing->model(agent, name + u"-refusing"_s, *model, std::nullopt);
        runTask(refusal.refresh());
        sheet.add(u"live, pages refused"_s, piece(&refusal, true, width));

        // Shown once so each came on screen, then driven to its state.
        sheet.render(Appearance::light, 1);
        // Ports end at 65535, so 70000 can't be one, and the preview is expected to hold a note.
        refused->setText(u"70000"_s);
        refused->submit(u"70000"_s);
        problem->submit(u"https://example.com/docs"_s);
        // The page is made some time after submit(), so wait for it before taking the last of
        // `pages`. The next address is submitted only after this failure, or the last page could
        // belong to the other preview.
        ASSERT_TRUE(test::spinFor([&] { return failing.page() != nullptr; }));
        pages.last()->failLoad({ .domain = u"QtNetwork"_s,
            .code = 3,
            .text = u"The host example.com could not be found on this network"_s });
        ASSERT_TRUE(noted.note().has_value());
        ASSERT_TRUE(failing.problem().has_value());
        nothing->submit(u"8766"_s);
        ASSERT_TRUE(test::spinFor([&] { return unanswered.page() != nullptr && !unanswered.forwards().isEmpty(); }));
        // An empty response from a forwarded port isn't reported at once: the problem is awaited
        // only after virtual time has moved on by failureGrace. Its sentence must name the agent's
        // port, 8766, and leave out the engine's ERR_ text.
        pages.last()->failLoad({ .domain = u"ConnectionErrorDomain"_s, .code = -324, .text = u"net::ERR_EMPTY_RESPONSE"_s });
        sleeps.advance(AgentWeb::failureGrace);
        ASSERT_TRUE(test::spinFor([&] { return unanswered.problem().has_value(); }));
        EXPECT_FALSE(unanswered.problem()->words.contains(u"ERR_"_s));

        const QImage image = sheet.renderAll();
        ASSERT_FALSE(image.isNull());
        // The failed page's sentence lies on the surface colour over the page.
        const QRect covered = test::frameIn(sheet.page(), *problem->problem());
        // Four pixels in from the bottom right corner is still inside the problem's frame.
        EXPECT_TRUE(test::sameColor(image.pixelColor(covered.bottomRight() - QPoint(4, 4)), WorkspaceTheme::surface()));
        EXPECT_TRUE(test::showsText(sheet.page(), PreviewEngine::rootRefusal.toString()));
        EXPECT_TRUE(test::showsText(sheet.page(), u"This page didn’t load: Nothing answered on localhost:8766 in this agent’s machine."_s));
    }

    // Previews whose engine may not run, for the picture of what they say.
    std::unique_ptr<AgentWebs> refusing;
};

TEST_F(AgentWebRenderTest, BodiesNarrow)
{
    renderBodies(u"agent-web-body-narrow"_s, 340);
}

TEST_F(AgentWebRenderTest, BodiesWide)
{
    renderBodies(u"agent-web-body-wide"_s, 760);
}

TEST_F(AgentWebRenderTest, WebTabs)
{
    test::RenderSheet sheet(u"agent-web-tab"_s);
    PanelCloseKey::set(sheet.page(), [] {});
    PlatformAgent ended;
    ended.id = agent;
    ended.state = PlatformAgentState::terminated;
    auto *sentence = new AgentWebTab({ .agent = ended,
        .live = false,
        .tabs = std::make_shared<AgentPaneTabs>(
            agent, AgentPaneTabs::Kind::web, nullptr, AgentPaneTabs::defaultLayout(AgentPaneTabs::Kind::web)) });
    sentence->setFixedSize(640, 220);
    sheet.add(u"ended agent"_s, sentence);

    PlatformAgent running;
    running.id = agent;
    running.state = PlatformAgentState::running;
    // Two panes side by side in the tree: p1 holds web-1 and web-2, p2 holds web-3. The samples
    // below cover web-1 and web-3 but not web-2.
    const PaneTabs layout(PaneTabs::Node::split(u"s1"_s, true, 0.55,
                              PaneTabs::Node::pane({ u"p1"_s, { u"web-1"_s, u"web-2"_s }, u"web-1"_s }),
                              PaneTabs::Node::pane({ u"p2"_s, { u"web-3"_s }, u"web-3"_s })),
        u"p1"_s, 3);
    auto *panes = new AgentWebTab({ .agent = running,
        .live = false,
        .samples = { { u"web-1"_s, u"http://localhost:5173/app"_s }, { u"web-3"_s, u"https://example.com/docs"_s } },
        .tabs = std::make_shared<AgentPaneTabs>(agent, AgentPaneTabs::Kind::web, nullptr, layout) });
    panes->setFixedSize(900, 320);
    sheet.add(u"still panes with samples"_s, panes);
    sheet.renderChecked();
    // The ended agent's tab says why there is no page; the running one shows its panes instead.
    EXPECT_TRUE(test::showsText(sheet.page(), PlatformWords::notTalking(PlatformAgentState::terminated)));
    // Searches the running agent's tab alone, since the whole sheet also holds the ended agent's
    // sentence.
    EXPECT_FALSE(test::showsText(*panes, PlatformWords::notTalking(PlatformAgentState::terminated)));
}

} // namespace
} // namespace quenby
