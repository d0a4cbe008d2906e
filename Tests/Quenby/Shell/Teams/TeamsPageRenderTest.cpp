/*
 * Draws the Teams page as images, one for each mix of scene, window size and appearance, and
 * checks that something was drawn. A table of scenes drives the test, and a helper turns each
 * scene into a seeded world, a built page and a grabbed image. Some of a scene reaches the page
 * through static render settings written before the page is built, and the rest through its model
 * afterwards. The images are saved, and the only check on their content is that they hold ink.
 */
#include "Shell/Teams/TeamsPage.h"

#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Library/LibraryLayouts.h"
#include "Shell/Teams/TeamDetail.h"

#include "Quenby/Shell/Teams/TeamsPageWorld.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// A scene names only what differs from the defaults, which give a seeded library in cards with
// nothing open.
struct TeamsPageScene
{
    QString name;
    bool teams = true;
    LibraryViews::Layout layout = LibraryViews::Layout::cards;
    std::optional<QString> open;
    std::optional<QString> rowMenu;
    bool banners = false;
    // A new team being put together, from the empty page.
    bool creating = false;
    std::optional<Marketplace::Tab> tab;
};

QImage renderTeamsScene(const TeamsPageScene &scene, const QSize &size, Appearance appearance)
{
    // These two are declared before the world, so they are destroyed after it: the page lives and
    // dies with its appearance and motion pinned.
    const ScopedAppearance pinned(appearance);
    const KitMotion::Pin still(false);
    TeamsPageWorld world;
    world.seed(scene.teams, scene.teams);
    LibraryLayouts::render().insert(LibraryViews::Section::teams, scene.layout);
    // Both settings are static and outlive the call. They are assigned for every scene, so an
    // unset optional clears the menu or tab the scene before left behind.
    TeamsPage::renderRowMenu() = scene.rowMenu;
    TeamsPage::renderTab() = scene.tab;
    TeamsPage &page = world.make(scene.open);
    if (scene.banners) {
        page.model().setFailure(u"The platform could not be reached. Try again in a moment."_s);
        page.model().setPartly(u"1 of 2 couldn’t be stopped: Quill. Try again in a moment."_s);
    }
    if (scene.creating) {
        page.model().newTeam();
        QCoreApplication::processEvents();
    }
    page.resize(size);
    page.show();
    QCoreApplication::processEvents();
    layOut(page, size.width());
    // layOut is given only the width, so the full size is set once more before the grab.
    page.resize(size);
    QCoreApplication::processEvents();
    QImage image = RenderSheet::grab(page, 2);
    // The cards scene at 1280 by 860 in light is saved as teams-page-cards-1280x860-light@2x.
    RenderSheet::save(image,
        u"teams-page-%1-%2x%3-%4@2x"_s.arg(scene.name)
            .arg(size.width())
            .arg(size.height())
            .arg(appearance == Appearance::light ? u"light"_s : u"dark"_s));
    return image;
}

} // namespace

TEST(TeamsPageRenderTest, RendersTheListTheEmptyPageAndTheDetailInBothAppearances)
{
    const TeamsPageScene scenes[] = {
        { .name = u"cards"_s },
        { .name = u"cards-menu"_s, .rowMenu = u"research"_s },
        { .name = u"table"_s, .layout = LibraryViews::Layout::list },
        { .name = u"empty"_s, .teams = false },
        { .name = u"detail"_s, .open = u"alpha"_s, .banners = true },
        { .name = u"creating"_s, .teams = false, .creating = true },
        { .name = u"explore"_s, .tab = Marketplace::Tab::explore },
    };
    // Seven scenes, two sizes and two appearances make 28 images. A null image ends the test,
    // while a blank one is recorded and the loop goes on.
    for (const TeamsPageScene &scene : scenes) {
        for (const QSize size : { QSize(1280, 860), QSize(760, 860) }) {
            for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
                SCOPED_TRACE(scene.name.toStdString());
                const QImage image = renderTeamsScene(scene, size, appearance);
                ASSERT_FALSE(image.isNull());
                // The page is drawn on the window's ground, not left blank.
                EXPECT_TRUE(inkedBounds(image).isValid());
            }
        }
    }
}
