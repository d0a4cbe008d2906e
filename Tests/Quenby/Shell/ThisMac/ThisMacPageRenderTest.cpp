/*
 * Draws the page once per named scene, in light and dark and at two widths, saves the pictures and
 * checks that no label is cut and that no two scenes look alike. A scene seeds a new
 * ThisMacPageWorld before the page is asked for, and may then open a dialog or sheet on a page
 * that has already been laid out. The second test draws the alerts and popover cards as plain
 * widgets, with no page around them. Pictures are gathered inside the loops and compared with one
 * another afterwards, so a missing scene would leave a gap in that comparison.
 */
#include "Shell/ThisMac/ThisMacPage.h"

#include "Agentd/ThisMac.h"
#include "Agentd/ThisMacTexts.h"
#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceFont.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/ThisMac/FolderConfirmView.h"
#include "Shell/ThisMac/ThisMacActionButton.h"
#include "Shell/ThisMac/ThisMacAlerts.h"
#include "Support/RenderSheet.h"
#include "ThisMacPageWorld.h"

#include <QMessageBox>

#include <gtest/gtest.h>

using namespace quenby;
using namespace quenby::test;
using namespace Qt::Literals::StringLiterals;

namespace {

using Phase = ThisMacStatus::Phase;
using Action = ThisMacStatus::Action;

// `seed` fills the world before its page is used and must be set, because the test calls it
// without checking. `open` acts on the page once it is laid out and may stay empty, as in the
// scenes that give two values.
struct ThisMacScene
{
    QString name;
    std::function<void(ThisMacPageWorld &)> seed;
    std::function<void(ThisMacPage &)> open;
};

// The appearance and the motion setting are pinned by scoped objects, so they hold just until this
// returns. The picture is therefore taken in here, not by the caller afterwards.
QImage thisMacRender(QWidget &widget, Appearance appearance, int width, int height)
{
    const ScopedAppearance pinned(appearance);
    const KitMotion::Pin still(false);
    // Has to be set before show(): the widget then gets its show events and layout without a
    // window appearing.
    widget.setAttribute(Qt::WA_DontShowOnScreen);
    widget.resize(width, height);
    widget.show();
    QCoreApplication::processEvents();
    // Showing the widget and running its layout can change its size, so the size is asked for
    // again before the picture is taken.
    widget.resize(width, height);
    QCoreApplication::processEvents();
    return RenderSheet::grab(widget, 1);
}

// Builds the outline by hand because this scene also needs setup steps, a main action and an
// explanation, while the other scenes pass a phase, actions and at most a headline.
ThisMacStatus startingStatus()
{
    ThisMacStatus::Outline outline;
    outline.phase = Phase::starting;
    outline.headline = u"Larkwell’s agent service is starting. This takes a moment."_s;
    outline.steps = ThisMac::setup(1, u"Claude Code, Codex"_s, u"Downloading Linux"_s, 0.42);
    outline.action = Action::whatHappened;
    outline.actions = QList<Action> { Action::whatHappened };
    outline.whatHappened = { u"The service was registered."_s, u"It has not answered yet."_s };
    return ThisMacStatus(outline);
}

} // namespace

TEST(ThisMacPageRenderTest, RendersEveryStateLightAndDarkNarrowAndWide)
{
    // Comes before any widget is made, so that text is measured and drawn with the same font
    // throughout.
    WorkspaceFont::registerUnbundled();
    const QList<ThisMacScene> scenes {
        { u"invitation"_s,
            [](ThisMacPageWorld &world) {
                // No ready data is seeded here, which is what sets this picture apart from the
                // next scene's, where the other computers are listed below the invitation.
                world.model.setStatus(
                    ThisMacPageWorld::status(Phase::notSetUp, { Action::setUp }, ThisMac::introduction.toString()));
            } },
        { u"invitation-others"_s,
            [](ThisMacPageWorld &world) {
                // The ready data goes in first and its status is then replaced, leaving the other
                // computers in place under an invitation.
                world.seedReady();
                world.model.setStatus(
                    ThisMacPageWorld::status(Phase::notSetUp, { Action::setUp }, ThisMac::introduction.toString()));
                world.model.setFailure(u"Couldn’t reach Larkwell’s agent service."_s);
            } },
        { u"starting"_s,
            [](ThisMacPageWorld &world) {
                world.seedReady();
                world.model.setStatus(startingStatus());
                world.model.setWorking(ThisMacModel::Working::settingUp);
            } },
        { u"ready"_s, [](ThisMacPageWorld &world) { world.seedReady(); } },
        { u"ready-folders"_s,
            [](ThisMacPageWorld &world) {
                world.seedReady();
                const QString home = QDir::homePath();
                // Makes a folder under the home directory: the name "site" gives the path
                // <home>/Projects/site. The name has to be set before the path, which is built
                // from it.
                const auto grant = [&home](const char *id, const char *name, const char *state, QStringList agents) {
                    FolderGrant made;
                    made.id = QString::fromLatin1(id);
                    made.name = QString::fromLatin1(name);
                    made.path = home + u"/Projects/"_s + made.name;
                    made.state = FolderGrant::State(QString::fromLatin1(state));
                    made.agents = std::move(agents);
                    made.readOnlyOnly = false;
                    made.bytes = 1'250'000'000;
                    return made;
                };
                FolderGrant notes = grant("fld-000000000003", "notes", "ok", {});
                notes.readOnlyOnly = true;
                // The four folders cover the states "ok", "replaced" and "missing", with and
                // without agents, and one that is read-only, so a single picture shows the
                // different kinds of row.
                world.model.setGrants({ grant("fld-000000000001", "site", "ok", { u"agt-000000000001"_s }),
                    grant("fld-000000000002", "api", "replaced", { u"agt-000000000002"_s }), notes,
                    grant("fld-000000000004", "old-drafts", "missing", {}) });
                const auto access = [](const char *agent, const char *state) {
                    HostAccess made;
                    made.agent = QString::fromLatin1(agent);
                    made.state = HostAccess::State(QString::fromLatin1(state));
                    return made;
                };
                // One entry for each of the three answers used here: allowed, denied and still
                // asked.
                world.model.setHostAccess({ access("agt-000000000001", "allowed"),
                    access("agt-000000000002", "denied"), access("agt-00000000beef", "asked") });
            } },
        { u"restarting"_s,
            [](ThisMacPageWorld &world) {
                world.seedReady();
                world.model.setStatus(ThisMacPageWorld::status(Phase::offline,
                    { Action::restartService, Action::whatHappened, Action::moveToCloud },
                    u"Larkwell’s agent service isn’t answering."_s));
                // Work under way and a failure are set together, so the picture has to find room
                // for both. The loop below checks that the failure's sentence is still shown.
                world.model.setWorking(ThisMacModel::Working::restarting);
                world.model.setFailure(u"The service did not start in time."_s);
            } },
        { u"disconnect-move"_s, [](ThisMacPageWorld &world) { world.seedReady(); },
            [](ThisMacPage &page) {
                // Goes through the same entry point as the row's menu. The seeded agents are still
                // here, so the dialog offers to move them first.
                page.choose(ThisMacPageWorld::hereID, RowAction::customTitled(ThisMac::disconnectItem.toString()));
            } },
        { u"disconnect-confirm"_s,
            [](ThisMacPageWorld &world) {
                world.seedReady();
                // With no agents left there is nothing to move, so the same menu choice leads to
                // the plain confirmation instead of the offer above.
                PlatformModel::Context(world.platform).publishAgents({});
            },
            [](ThisMacPage &page) {
                page.choose(ThisMacPageWorld::hereID, RowAction::customTitled(ThisMac::disconnectItem.toString()));
            } },
        { u"remove-mac"_s, [](ThisMacPageWorld &world) { world.seedReady(); },
            [](ThisMacPage &page) { page.choose(u"dev-00000000bb02"_s, RowAction(RowAction::removeItem)); } },
        { u"remove-pc"_s, [](ThisMacPageWorld &world) { world.seedReady(); },
            [](ThisMacPage &page) { page.choose(u"dev-00000000cc03"_s, RowAction(RowAction::removeItem)); } },
        { u"remove-linux"_s,
            [](ThisMacPageWorld &world) {
                world.seedReady();
                // setDevices replaces the whole list, so the new computer is added to a copy of
                // the present one.
                QList<PlatformDevice> devices = world.model.devices();
                devices.append(ThisMacPageWorld::device(u"dev-00000000dd04"_s, u"Build box"_s, u"linux"_s));
                world.model.setDevices(devices);
            },
            [](ThisMacPage &page) { page.choose(u"dev-00000000dd04"_s, RowAction(RowAction::removeItem)); } },
        { u"folder-confirm"_s, [](ThisMacPageWorld &world) { world.seedReady(); },
            [](ThisMacPage &page) {
                FolderGrant grant;
                grant.id = u"fld-000000000001"_s;
                grant.name = u"site"_s;
                grant.path = QDir::homePath() + u"/Projects/site"_s;
                page.confirmFolder(grant);
            } },
    };
    // By look and width, each scene's picture.
    QMap<QString, QImage> pictures[2][2];
    for (const ThisMacScene &scene : scenes) {
        SCOPED_TRACE(scene.name.toStdString());
        for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
            for (const int width : { 760, 1280 }) {
                // A new world for each picture keeps an open dialog or a seeded failure from
                // leaking into the next. Twelve scenes in two looks and two widths make 48 worlds.
                ThisMacPageWorld world;
                scene.seed(world);
                ThisMacPage &page = world.page();
                if (scene.open) {
                    // This first picture is thrown away. It shows and sizes the page, so that what
                    // `open` brings up is placed on a page with its final geometry.
                    thisMacRender(page, appearance, width, 860);
                    scene.open(page);
                }
                // The folder and command rows need more height than the other scenes, hence 1240
                // instead of 860.
                const QImage image
                    = thisMacRender(page, appearance, width, scene.name == u"ready-folders"_s ? 1240 : 860);
                // The first index is the look and the second the width: dark at 760 goes to
                // pictures[1][0], light at 1280 to pictures[0][1].
                pictures[appearance == Appearance::dark ? 1 : 0][width < 1000 ? 0 : 1].insert(scene.name, image);
                expectNoCutLabels(page);
                if (scene.name == u"restarting"_s) {
                    EXPECT_TRUE(showsText(page, u"The service did not start in time."_s));
                }
                // The ready scene, dark and 1280 wide, is saved as "this-mac-ready-dark-wide".
                RenderSheet::save(image,
                    u"this-mac-%1-%2-%3"_s.arg(scene.name, appearance == Appearance::light ? u"light"_s : u"dark"_s,
                        width < 1000 ? u"narrow"_s : u"wide"_s));
            }
        }
    }
    // No two situations draw one page, and each draws its own dark look.
    for (int width = 0; width < 2; ++width) {
        // Scenes are compared within one look and one width, since pictures of different sizes
        // would differ without saying anything about the scenes.
        for (const auto &look : pictures)
            expectDistinctPictures(look[width]);
        // The light names serve for both looks, because the loop above inserts every scene under
        // each of them.
        for (const QString &name : pictures[0][width].keys()) {
            SCOPED_TRACE(name.toStdString());
            expectLooksDiffer(pictures[0][width].value(name), pictures[1][width].value(name));
        }
    }
}

TEST(ThisMacPageRenderTest, RendersTheAlertsAndPopoversAsPlainWidgets)
{
    WorkspaceFont::registerUnbundled();
    QList<QImage> popovers;
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        const QString look = appearance == Appearance::light ? u"light"_s : u"dark"_s;
        QWidget holder;
        QMessageBox *folder = ThisMacAlerts::folderFailure(u"That isn't a folder. Choose a folder."_s, &holder);
        // As a plain widget the message box loses its window frame and can be drawn like any other
        // piece. The flag is set before thisMacRender shows the box.
        folder->setWindowFlags(Qt::Widget);
        RenderSheet::save(thisMacRender(*folder, appearance, folder->sizeHint().width(), folder->sizeHint().height()),
            u"this-mac-alert-folder-"_s + look);
        QMessageBox *replace = ThisMacAlerts::replace(&holder);
        replace->setWindowFlags(Qt::Widget);
        RenderSheet::save(
            thisMacRender(*replace, appearance, replace->sizeHint().width(), replace->sizeHint().height()),
            u"this-mac-alert-replace-"_s + look);

        RenderSheet sheet(u"this-mac-popovers-"_s + look, 2);
        sheet.add(u"what happened"_s,
            ThisMacActionButton::explanationCard(
                { u"The service was registered."_s, u"It has not answered for two minutes."_s }));
        // The second name holds markup, so the saved card shows how such a name is drawn.
        sheet.add(u"move chooser"_s,
            ThisMacActionButton::chooserCard(
                { ThisMacPageWorld::agent(u"agt-1"_s, u"Scout"_s, u"dev"_s),
                    ThisMacPageWorld::agent(u"agt-2"_s, u"<b>Lighthouse</b>"_s, u"dev"_s) },
                {}));
        // Path and home are both spelled out, so the picture doesn't depend on who runs the test.
        // The question shortens this path to ~/Projects/site.
        sheet.add(
            u"folder confirm"_s, new FolderConfirmView({ .path = u"/home/me/Projects/site"_s, .home = u"/home/me"_s }));
        const QImage image = sheet.render(appearance, 1);
        RenderSheet::save(image, u"this-mac-popovers-"_s + look);
        // What each says shows whole: the alert's reason, what happened, who can move.
        EXPECT_TRUE(showsText(*folder, u"That isn't a folder. Choose a folder."_s));
        EXPECT_TRUE(showsText(sheet.page(), u"It has not answered for two minutes."_s));
        EXPECT_TRUE(showsText(sheet.page(), u"Scout"_s));
        expectNoCutLabels(sheet.page());
        // Each card must leave something other than the ground colour in its own area, so a card
        // that came out blank fails under its caption.
        for (const auto &[caption, piece] : sheet.pieces())
            expectInk(image, piece->geometry(), RenderSheet::groundOf(appearance), caption);
        popovers.append(image);
    }
    // Stops the test before at(1) could read past the end. The light sheet is first and the dark
    // one second.
    ASSERT_EQ(popovers.size(), 2);
    expectLooksDiffer(popovers.at(0), popovers.at(1));
}
