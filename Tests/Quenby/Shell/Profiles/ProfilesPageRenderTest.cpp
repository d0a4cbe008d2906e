/*
 * Draws the profiles page in several states, at two sizes and in light and dark, and saves each
 * picture for viewing. Every picture gets a world of its own, which is brought into the wanted
 * state by calls on the page and its model before the page is sized, shown and grabbed. The
 * assertions are modest: the picture exists, and a sampled pixel differs from the theme's
 * background.
 */
#include "Shell/Profiles/ProfilesPage.h"

#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceTheme.h"
#include "Presentation/ProfileRestarts.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Library/LibraryLayouts.h"
#include "Shell/Profiles/ProfileItemPage.h"

#include "Quenby/Shell/Profiles/ProfilesPageWorld.h"
#include "Support/RenderSheet.h"
#include "Support/RunTask.h"
#include "Support/WidgetProbe.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// By default a scene is the filled list. The flags build on each other: conflict changes the open
// draft and so needs open or fresh, and refusedJSON does nothing without json.
struct ProfilesScene
{
    QString name;
    bool profiles = true;
    LibraryViews::Layout layout = LibraryViews::Layout::list;
    std::optional<QString> open;
    bool fresh = false;
    bool saved = false;
    bool conflict = false;
    bool json = false;
    bool refusedJSON = false;
    bool deleting = false;
};

QImage renderProfilesScene(const ProfilesScene &scene, const QSize &size, Appearance appearance)
{
    // Pinned before the world is made, so the widgets are built and drawn in this appearance. Both
    // pins last until the function returns.
    const ScopedAppearance pinned(appearance);
    const KitMotion::Pin still(false);
    ProfilesPageWorld world;
    world.seed(scene.profiles);
    LibraryLayouts::render().insert(LibraryViews::Section::profiles, scene.layout);
    ProfilesPage &page = world.make();
    ProfilesModel &model = world.profiles();
    // Waits until the profile is open, because the steps below work on its draft.
    if (scene.open)
        runTask(model.open(*scene.open));
    if (scene.fresh)
        page.newProfile();
    if (scene.saved) {
        ProfileRestarts restarts;
        restarts.record(world.shell.platform.agents().first(), AgentRestartOutcome::now);
        // The outcome is handed straight to the model; no save takes place.
        model.showOutcome(std::nullopt, false, u"Saved. Applies to 2 agents at their next start."_s, restarts, true);
    }
    if (scene.conflict) {
        ProfileDraft draft = *model.draft();
        draft.document.setDescription(u"Builds, tests and ships the API"_s);
        model.setDraft(std::move(draft));
        model.edited();
        model.showOutcome(u"This profile changed elsewhere. Reload it, then make your change again."_s, true,
            std::nullopt, {}, false);
    }
    // Lets the page catch up with the model before its item is asked for.
    QCoreApplication::processEvents();
    if (scene.json && page.item()) {
        page.item()->toggleJSON();
        if (scene.refusedJSON) {
            // This id is not that of the open profile, so useJSON() refuses the text and the
            // picture shows the error.
            page.item()->setAdvancedText(u"{\n  \"id\": \"someone-else\"\n}"_s);
            page.item()->useJSON();
        }
    }
    if (scene.deleting)
        page.setConfirmingDelete(true);
    page.resize(size);
    page.show();
    QCoreApplication::processEvents();
    // Forces the final geometry after the resize, so the grab does not catch widgets at their old
    // places.
    if (QLayout *layout = page.layout())
        layout->activate();
    QCoreApplication::processEvents();
    QImage image = RenderSheet::grab(page, 2);
    // The name carries the logical size, for example "profiles-page-table-900x820-light@2x".
    RenderSheet::save(image,
        u"profiles-page-%1-%2x%3-%4@2x"_s.arg(scene.name)
            .arg(size.width())
            .arg(size.height())
            .arg(appearance == Appearance::light ? u"light"_s : u"dark"_s));
    return image;
}

} // namespace

TEST(ProfilesPageRenderTest, RendersTheListTheEmptyPageAndTheItemPageInBothAppearances)
{
    const ProfilesScene scenes[] = {
        { .name = u"table"_s },
        { .name = u"cards"_s, .layout = LibraryViews::Layout::cards },
        { .name = u"empty"_s, .profiles = false },
        { .name = u"new"_s, .fresh = true },
        { .name = u"followers"_s, .open = u"builder"_s, .saved = true },
        { .name = u"conflict"_s, .open = u"builder"_s, .conflict = true },
        { .name = u"json"_s, .open = u"builder"_s, .json = true, .refusedJSON = true },
        { .name = u"delete"_s, .open = u"builder"_s, .deleting = true },
    };
    // Eight scenes, two sizes and two appearances make 32 pictures.
    for (const ProfilesScene &scene : scenes) {
        for (const QSize size : { QSize(900, 820), QSize(1440, 960) }) {
            for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
                SCOPED_TRACE(scene.name.toStdString());
                const QImage image = renderProfilesScene(scene, size, appearance);
                EXPECT_FALSE(image.isNull());
                // Something was drawn over the ground.
                const QColor ground = WorkspaceTheme::background();
                bool drawn = false;
                // Samples every 17th pixel in both directions and stops at the first that differs,
                // which is much cheaper than reading the whole picture.
                for (int y = 0; y < image.height() && !drawn; y += 17) {
                    for (int x = 0; x < image.width() && !drawn; x += 17)
                        drawn = image.pixelColor(x, y) != ground;
                }
                EXPECT_TRUE(drawn);
            }
        }
    }
}
