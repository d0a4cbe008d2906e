/*
 * Draws the connect sheet over a page in a range of phases, at a narrow and a wide size and in
 * light and dark, and saves each picture. No pixels are compared: the checks are that a picture
 * came out and that the sheet is taller than 200. A table pairs each flow with a phase of this
 * computer, and renderConnectPage builds a fresh rig and page for each picture. The sheet moves
 * from the rig to the overlay on the way, and the overlay must go before the rig does.
 */
#include "Shell/Credentials/ConnectSheet.h"

#include "Credentials/ConnectWords.h"
#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Agent/AgentsSheetHost.h"
#include "Shell/Kit/KitMotion.h"

#include "Quenby/Shell/Credentials/ConnectSheetFixture.h"
#include "Support/RenderSheet.h"

#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

using Route = ConnectFlow::Route;

// The connect sheet centred over a page of the given size, in its sheet overlay, in both
// appearances.
void renderConnectPage(const QString &name, const QSize &size, const ConnectFlow &flow, ThisMacStatus::Phase here,
    const std::function<void(ConnectSheetRig &)> &state = {})
{
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        // The appearance and the motion setting are pinned before any widget is made, so the whole
        // page is built under them. Both pins end with the pass, after the page and rig are gone.
        const ScopedAppearance pinned(appearance);
        const KitMotion::Pin still(false);
        ConnectSheetRig rig(flow, here);
        QWidget page;
        page.setAttribute(Qt::WA_DontShowOnScreen);
        auto *column = new QVBoxLayout(&page);
        column->setContentsMargins(28, 24, 28, 24);
        auto *title = new QLabel(u"Credentials"_s);
        title->setFont(WorkspaceFont::font(22, QFont::DemiBold));
        column->addWidget(title);
        column->addStretch(1);
        page.resize(size);
        page.show();
        // Ownership moves to the overlay here, which leaves rig.sheet null. A state callback may
        // therefore use rig.model, but not rig.sheet or rig.shown().
        ConnectSheet *sheet = rig.sheet.release();
        AgentsSheetHost *host = AgentsSheetHost::agentsSheet(page, true, 0, true, [sheet] { return sheet; });
        // Runs once the sheet is in its overlay, so the change reaches it the way a change by a
        // person would, through the model.
        if (state)
            state(rig);
        QCoreApplication::processEvents();
        // A second round handles work that the first one set off, before the picture is taken.
        QCoreApplication::processEvents();
        QImage image = RenderSheet::grab(page, 2);
        // The name carries scene, width and appearance, as in connect-looking-narrow-light@2x, so
        // scene names must be unique or one picture replaces another.
        RenderSheet::save(
            image, u"connect-%1-%2@2x"_s.arg(name, appearance == Appearance::light ? u"light"_s : u"dark"_s));
        EXPECT_FALSE(image.isNull());
        EXPECT_GT(host->sheet()->height(), 200);
        // The sheet still refers to the rig's model, so the overlay is deleted while the rig is
        // alive.
        delete host;
    }
}

} // namespace

TEST(ConnectSheetRenderTest, EveryPhaseNarrowAndWide)
{
    // Comes before the first page, so that text is measured and drawn with the registered fonts
    // throughout.
    WorkspaceFont::registerUnbundled();
    using Phase = ThisMacStatus::Phase;
    const struct
    {
        QString name;
        ConnectFlow flow;
        Phase here;
    } scenes[] = {
        { u"looking"_s, ConnectFlow(ConnectRuntime::claude), Phase::ready },
        { u"choose-ready"_s, ConnectFlows::choosing(ConnectRuntime::claude, true), Phase::ready },
        { u"choose-cloud"_s, ConnectFlows::choosing(ConnectRuntime::codex, false), Phase::ready },
        { u"choose-key-only"_s, ConnectFlows::choosing(ConnectRuntime::claude, false, false), Phase::notSetUp },
        { u"browser-code"_s,
            ConnectFlows::browsing(QUrl(u"https://claude.ai/oauth/authorize?code=true&client_id="
                                        "9d1c250a-e61b-44d9-88ed-5944d1962f5e&state=abcdef0123"_s),
                true),
            Phase::ready },
        { u"cloud-starting"_s, ConnectFlows::cloud(ConnectRuntime::claude, { { u"state"_s, u"starting"_s } }),
            Phase::ready },
        { u"cloud-waiting-code"_s,
            ConnectFlows::cloud(ConnectRuntime::codex,
                { { u"state"_s, u"waiting"_s }, { u"url"_s, u"https://auth.openai.com/codex/device"_s },
                    { u"userCode"_s, u"K7QX-4M2P"_s } }),
            Phase::ready },
        { u"cloud-needs-code"_s,
            ConnectFlows::cloud(ConnectRuntime::claude,
                { { u"state"_s, u"needs_code"_s }, { u"url"_s, u"https://claude.ai/oauth/authorize?x=1"_s } }),
            Phase::ready },
        { u"key-opencode"_s, ConnectFlow(ConnectRuntime::opencode), Phase::ready },
        { u"key-claude"_s, ConnectFlows::onRoute(ConnectRuntime::claude, Route::key), Phase::notSetUp },
        { u"saving"_s, ConnectFlows::saving(ConnectRuntime::claude, Route::cloud), Phase::ready },
        { u"saving-key"_s, ConnectFlows::saving(ConnectRuntime::opencode, std::nullopt), Phase::ready },
        { u"done"_s, ConnectFlows::done(ConnectRuntime::claude, Route::mac, u"Claude (Connect)"_s), Phase::ready },
        { u"failed"_s, ConnectFlows::failed(ConnectRuntime::claude, ConnectWords::cloudTimedOut.toString()),
            Phase::ready },
    };
    for (const auto &scene : scenes) {
        SCOPED_TRACE(scene.name.toStdString());
        // Each scene gives four pictures, two sizes in two appearances, with names such as
        // done-narrow and done-wide before the appearance is added.
        for (const auto &[suffix, size] :
            { std::pair { u"narrow"_s, QSize(560, 640) }, std::pair { u"wide"_s, QSize(1100, 720) } })
            renderConnectPage(scene.name + u'-' + suffix, size, scene.flow, scene.here);
    }
    // The key form with a key typed and this computer chosen.
    renderConnectPage(u"key-typed-local-wide"_s, QSize(1100, 720), ConnectFlow(ConnectRuntime::opencode),
        ThisMacStatus::Phase::ready, [](ConnectSheetRig &rig) {
            rig.model->setKey(u"sk-go-0123456789"_s);
            rig.model->setLocal(true);
        });
}
