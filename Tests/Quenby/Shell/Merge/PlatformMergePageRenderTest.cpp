/*
 * Renders the merge page in each of its states and checks a few pixels of every picture. A table
 * of scenes supplies the states: each one seeds a fresh world before the page is made and may then
 * act on the shown page. The pictures are saved under names built from scene, size and appearance,
 * while the checks themselves look only at the page's grounds. A second case goes closer into one
 * pane, with a side long enough to scroll and a first row long enough to wrap.
 */
#include "Shell/Merge/PlatformMergePage.h"

#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Merge/MergeEditorView.h"
#include "Shell/Merge/MergeFacingView.h"
#include "Shell/Merge/MergeSidePane.h"

#include "Quenby/Shell/Merge/MergePageWorld.h"
#include "Support/RenderSheet.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

using World = MergePageWorld;

// `seed` runs before the page exists and sets what it will find. `open` runs once the page is
// shown, and may be empty when the seeded state is enough.
struct MergeScene
{
    QString name;
    std::function<void(World &)> seed;
    std::function<void(PlatformMergePage &)> open;
};

// Has to be wider than a side's text at the narrow page size, because the wrapping case below
// depends on it.
QString longLine()
{
    return u"const summary = describe(every, change, in, the, workspace, that, the, agent, made, while, it, was, away);"_s;
}

// Each side differs from the base in its own way: ours rewrites one line, the print call, while
// theirs keeps all the base's lines and adds two, `import sys` and the long line.
PlatformConflictSides richSides(const QString &path)
{
    PlatformConflictSides sides = World::sides(path);
    sides.base = World::side(u"import os\n\ndef main():\n    print('hello')\n    return 0\n"_s);
    sides.ours = World::side(u"import os\n\ndef main():\n    print('hello, folder')\n    return 0\n"_s);
    sides.theirs = World::side(u"import os\nimport sys\n\ndef main():\n    "_s + longLine() + u"\n    print('hello')\n    return 0\n"_s);
    return sides;
}

// One branch that moved on and one that ran into a conflict, so the page has both outcomes to
// show. The first has an empty path, the second a nested one.
QList<PlatformMerge::BranchReport> someReports()
{
    return { { QString(), u"refs/heads/main"_s, PlatformMerge::BranchReport::Outcome(u"advanced"_s) },
        { u"tools/cli"_s, u"refs/heads/dev"_s, PlatformMerge::BranchReport::Outcome(u"conflict"_s) } };
}

// Mixes the kinds of row the file column must draw: open text, an already resolved file, a binary,
// a path too long for a narrow column and a branch. The order counts, since scenes that select
// nothing supply sides for the first path.
QList<PlatformConflict> someConflicts()
{
    return { World::conflict(u"src/app/main.py"_s), World::conflict(u"README.md"_s, u"text"_s, PlatformResolution::ours),
        World::conflict(u"assets/logo.png"_s, u"binary"_s),
        World::conflict(u"a/very/long/path/that/goes/on/and/on/through/many/folders/to/reach/its/file.txt"_s),
        World::conflict(u"tools/cli/.git:refs/heads/dev"_s, u"branch"_s) };
}

const QList<MergeScene> &mergeScenes()
{
    // Built once and shared, which is fine because scenes hold functions and no page state;
    // whatever they change lives in the world passed in.
    static const QList<MergeScene> scenes {
        { u"reading"_s,
            [](World &world) {
                world.listAgents();
                // The model is made but given no merge, so the page has nothing to show yet except
                // that it is reading.
                world.model = PlatformMergeModel::model(World::agentID, World::mergeID, world.fixture.platform);
            },
            {} },
        { u"not-readable"_s,
            [](World &world) {
                world.listAgents();
                world.model = PlatformMergeModel::model(World::agentID, World::mergeID, world.fixture.platform);
                // A failure without any merge behind it fills the page. The line break checks that
                // a sentence of two lines is laid out as well.
                world.model->setFailure(u"This merge is no longer there.\nIt may have been resolved elsewhere."_s);
            },
            {} },
        { u"fork-sides"_s,
            [](World &world) {
                world.listAgents();
                world.seed(World::merge(someConflicts()), { richSides(u"src/app/main.py"_s) });
            },
            {} },
        { u"move-sides-failure"_s,
            [](World &world) {
                world.listComputer();
                world.listAgents(PlatformAgentState::running, World::inFolder());
                world.listMove(World::mergeID);
                world.seed(World::merge(someConflicts(), u"move"_s, World::agentID, someReports()),
                    { richSides(u"src/app/main.py"_s) });
                // Set after the seeding, so the failure appears together with sides that are
                // already there.
                world.model->setFailure(u"The file changed since it was read. Choose again."_s);
            },
            {} },
        { u"binary-sides"_s,
            [](World &world) {
                world.listAgents();
                PlatformConflictSides sides = World::sides(u"assets/logo.png"_s, u"binary"_s, std::nullopt);
                // Ours has a size but no text and theirs is missing, so both panes show a sentence
                // in place of lines.
                sides.ours = PlatformConflictSides::Side { 48213, std::nullopt, std::nullopt };
                sides.theirs = std::nullopt;
                world.seed(World::merge(someConflicts()), { sides });
                // The image is third in the list, so it has to be selected for its sides to be the
                // ones on show.
                runTask(world.model->select(u"assets/logo.png"_s));
            },
            {} },
        { u"reading-sides"_s,
            [](World &world) {
                world.listAgents();
                // The merge is there but no sides are given, which leaves the open file in its
                // reading state.
                world.seed(World::merge(someConflicts()));
            },
            {} },
        { u"agent-stopped"_s,
            [](World &world) {
                world.listAgents(PlatformAgentState::failed);
                // Again without sides, as a stopped agent's files can't be read.
                world.seed(World::merge(someConflicts()));
                world.model->setFailure(u"Scout isn't running, so its files can't be read."_s);
            },
            {} },
        { u"agent-ended"_s,
            [](World &world) {
                world.listAgents(PlatformAgentState::terminated);
                world.seed(World::merge(someConflicts()));
            },
            {} },
        { u"choose"_s,
            [](World &world) {
                world.listAgents();
                world.seed(World::merge(someConflicts()));
                // No conflict has this path, so no file is open and the page asks for a choice.
                runTask(world.model->select(u"nowhere"_s));
            },
            {} },
        { u"editor"_s,
            [](World &world) {
                world.listAgents();
                world.seed(World::merge(someConflicts()), { richSides(u"src/app/main.py"_s) });
            },
            [](PlatformMergePage &page) {
                // Opens the editor through the page itself, with marked text like that of a real
                // conflict file.
                page.edit(u"import os\n<<<<<<< this agent\n    print('hello, folder')\n=======\n    print('hello')\n>>>>>>> the fork\n    return 0\n"_s);
            } },
        { u"resolved-move"_s,
            [](World &world) {
                world.listComputer();
                world.listAgents(PlatformAgentState::running, World::inFolder());
                // The only conflict already carries a resolution, so nothing is left to choose and
                // the page shows its result.
                world.seed(World::merge({ World::conflict(u"a.txt"_s, u"text"_s, PlatformResolution::theirs) }, u"move"_s,
                    World::agentID, someReports()));
            },
            {} },
        { u"resolved-fork"_s,
            [](World &world) {
                world.listAgents();
                world.seed(World::merge({ World::conflict(u"a.txt"_s, u"text"_s, PlatformResolution::edited) }));
            },
            {} },
    };
    return scenes;
}

// Resizing alone does not settle the widgets: events run once for the new size, the layout is then
// forced, and a second round delivers what it posted. The appearance is pinned only until this
// returns, so callers comparing theme colours need a pin of their own.
QImage mergeRender(PlatformMergePage &page, Appearance appearance, QSize size)
{
    const ScopedAppearance pinned(appearance);
    page.resize(size);
    QCoreApplication::processEvents();
    page.layout()->activate();
    QCoreApplication::processEvents();
    return RenderSheet::grab(page, 1);
}

TEST(PlatformMergePageRenderTest, EveryStateRendersLightAndDarkNarrowAndWide)
{
    const QList<std::pair<QString, QSize>> sizes { { u"narrow"_s, { 780, 640 } }, { u"wide"_s, { 1320, 820 } } };
    for (const MergeScene &scene : mergeScenes()) {
        SCOPED_TRACE(scene.name.toStdString());
        // A new world for each scene keeps one scene's model and agents out of the next. Within a
        // scene the same page is drawn four times, in two sizes and two appearances.
        World world;
        scene.seed(world);
        PlatformMergePage &page = world.show(sizes.first().second);
        if (scene.open)
            scene.open(page);
        world.settle();
        for (const auto &[sizeName, size] : sizes) {
            for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
                const QImage image = mergeRender(page, appearance, size);
                // The name tells the picture's whole case, such as merge-page-editor-narrow-dark,
                // so no two pictures overwrite each other.
                RenderSheet::save(image,
                    u"merge-page-"_s + scene.name + u'-' + sizeName + u'-'
                        + (appearance == Appearance::light ? u"light"_s : u"dark"_s));
                // The pin inside `mergeRender` has ended, and without this one the dark picture
                // could be compared with light colours.
                const ScopedAppearance pinned(appearance);
                // The page's own ground shows at its top right, under the header.
                EXPECT_TRUE(sameColor(image.pixelColor(size.width() - 4, 4), WorkspaceTheme::background()));
                // Bodies other than the file list are left out, as the sidebar colour is looked
                // for only where the file column stands.
                if (page.body() == PlatformMergePage::Body::files) {
                    // The file column's ground reaches the window's bottom edge.
                    EXPECT_TRUE(sameColor(image.pixelColor(8, size.height() - 4), WorkspaceTheme::sidebar()));
                }
            }
        }
    }
}

TEST(PlatformMergePageRenderTest, ALongSideScrollsInsideItsBoxAndAWrappedRowIsWashedWhole)
{
    World world;
    world.listAgents();
    PlatformConflictSides sides = richSides(u"src/app/main.py"_s);
    QString many;
    for (int line = 0; line < 80; ++line)
        many += u"line %1 of the agent's side\n"_s.arg(line);
    // The long line comes first so that it is in view without scrolling, and the 80 short lines
    // after it push the text past the box's largest height.
    sides.theirs = World::side(longLine() + u"\n"_s + many);
    world.seed(World::merge(someConflicts()), { sides });
    PlatformMergePage &page = world.show({ 780, 640 });
    world.settle();
    ASSERT_NE(page.facing(), nullptr);
    MergeSidePane *theirs = page.facing()->theirs();
    // The box stops at its maximum and the rest is reached by scrolling, so a long side can't
    // stretch the page.
    EXPECT_EQ(theirs->box()->height(), MergeSidePane::boxMaximum);
    EXPECT_TRUE(theirs->text()->verticalScrollBar()->maximum() > 0);
    const QImage image = mergeRender(page, Appearance::light, { 780, 640 });
    RenderSheet::save(image, u"merge-page-long-side-light"_s);

    // The first row wraps; its second line is washed too, to the box's right side.
    QPlainTextEdit *text = theirs->text();
    QTextCursor end(text->document()->firstBlock());
    end.movePosition(QTextCursor::EndOfBlock);
    const QRect last = text->cursorRect(end);
    // The caret at the end of the row sits lower than at its start only if the row wrapped.
    // Without that, the probe below would test an ordinary row.
    ASSERT_GT(last.top(), text->cursorRect(QTextCursor(text->document()->firstBlock())).top());
    const ScopedAppearance pinned(Appearance::light);
    // The probe is level with the row's last visual line and 20 pixels in from the right edge,
    // beyond the words if they end before it. It is mapped from the viewport to the page, because
    // the picture is of the whole page.
    const QPoint probe = text->viewport()->mapTo(&page, QPoint(text->viewport()->width() - 20, last.center().y()));
    QColor wash = WorkspaceTheme::coral();
    wash.setAlphaF(wash.alphaF() * 0.14);
    // The expected colour is coral at 0.14 of its own alpha laid over the surface, with a small
    // tolerance for rounding in the blend.
    EXPECT_TRUE(sameColor(image.pixelColor(probe), over(wash, WorkspaceTheme::surface()), 4))
        << image.pixelColor(probe).name().toStdString();
}

} // namespace
} // namespace quenby::test
