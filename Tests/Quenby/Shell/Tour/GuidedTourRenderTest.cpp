/*
 * Renders the guided tour in a test window and checks where the callout lands and what colours the
 * scrim, the hole and the ring paint. The first test takes a table of looks through two window
 * sizes and both appearances, saves a picture of each and measures the callout against its hole.
 * The second compares pixels of one window before and during the tour. Both show the window,
 * replay the tour, move on to the wanted step and take a shot, which also settles the layout
 * before any geometry is read.
 */
#include "Shell/Tour/GuidedTourOverlay.h"

#include "AgentWorkspace.h"
#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Dictation/AppState.h"
#include "Dictation/Preferences.h"
#include "Shell/Kit/KitMotion.h"

#include "Quenby/Shell/GuidedTourWindow.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

using Step = GuidedTourStep;

// Settles the window first, so geometry a caller reads afterwards belongs to the picture. The
// image has the view's own size and the default device pixel ratio, so a widget coordinate serves
// directly as a pixel coordinate. A new QImage holds uninitialised pixels, hence the fill.
QImage tourShot(GuidedTourWindow &window)
{
    GuidedTourWindow::settle();
    QImage image(window.view->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    window.view->render(&image);
    return image;
}

QString appearanceName(Appearance appearance)
{
    return appearance == Appearance::light ? u"light"_s : u"dark"_s;
}

// The scrim colour laid over `under`.
QColor scrimOver(const QColor &under)
{
    // Source-over blending, channel by channel, for an opaque `under`: a scrim channel of 0 at
    // alpha 0.25 over 1.0 gives 0 * 0.25 + 1.0 * 0.75 = 0.75. The result has full alpha.
    const QColor scrim = WorkspaceTheme::scrim();
    const qreal a = scrim.alphaF();
    const auto mix = [a](qreal top, qreal bottom) { return top * a + bottom * (1 - a); };
    return QColor::fromRgbF(float(mix(scrim.redF(), under.redF())), float(mix(scrim.greenF(), under.greenF())),
        float(mix(scrim.blueF(), under.blueF())));
}

TEST(GuidedTourRenderTest, RendersTheCardsAndCalloutsLightAndDarkNarrowAndWide)
{
    WorkspaceFont::registerUnbundled();
    const KitMotion::Pin still { false };
    struct Look
    {
        const char *name;
        Step step;
        // Runs once the wanted step is showing and before the shot; when empty, the step is drawn
        // as it stands.
        std::function<void(GuidedTourWindow &)> stage;
        // Where the callout should be beside the first hole: 'r', 'l', 'b', or 't' for right
        // and top-aligned; 0 for a card or a bare scrim.
        char placed = 0;
    };
    const Look looks[] = {
        { "welcome", Step::welcome, {} },
        { "theme", Step::theme, {} },
        { "dictation-off", Step::dictation,
            [](GuidedTourWindow &w) { w.world.preferences.setDictationEnabled(false); } },
        { "dictation-on", Step::dictation, [](GuidedTourWindow &w) { w.world.preferences.setDictationEnabled(true); } },
        { "dictation-recording", Step::dictation,
            [](GuidedTourWindow &w) {
                w.world.preferences.setDictationEnabled(true);
                w.tour()->toggleRecording();
            } },
        { "dictation-accessibility", Step::dictation,
            [](GuidedTourWindow &w) {
                w.world.preferences.setDictationEnabled(true);
                w.world.dictation->setAccessibilityGranted(false);
            } },
        { "dictation-globe", Step::dictation,
            [](GuidedTourWindow &w) {
                w.world.preferences.setDictationEnabled(true);
                w.globeKeyAction = true;
                // The flag is set while the dictation step is already showing, so the tour goes
                // back and forward again to enter the step anew.
                w.tour()->back();
                w.tour()->next();
            } },
        { "connect", Step::connect, {} },
        { "connect-claude", Step::connect,
            [](GuidedTourWindow &w) { w.world.context().setCredentials({ GuidedTourWindow::anthropicLogin() }); } },
        { "sidebar", Step::sidebar, {}, 'r' },
        { "profiles", Step::profiles, {}, 't' },
        { "new-agent", Step::newAgent, {}, 'l' },
        { "agent-panel", Step::agent, {}, 'l' },
        { "teams-boards", Step::teamsBoards, {}, 'r' },
        { "this-mac", Step::thisMac, {}, 'l' },
        { "feedback", Step::feedback, {}, 'r' },
        { "corner", Step::corner, {}, 'r' },
        // A wide part with no room on either side: the callout goes below it.
        { "below", Step::sidebar,
            [](GuidedTourWindow &w) {
                TourTargets::Frames frames = w.tour()->frames();
                const int width = w.view->width();
                // Leaves 340 free on both sides at either size: the part runs from 340 to 1100 in
                // the 1440 window and from 340 to 560 in the 900 one. Only the sidebar's frame is
                // replaced.
                frames.insert(TourTarget::sidebar, QRect(340, 70, width - 680, 160));
                w.tour()->setFrames(frames);
            },
            'b' },
        { "bare-scrim", Step::corner, [](GuidedTourWindow &w) { w.tour()->setFrames({}); } },
    };
    for (const QSize size : { QSize(1440, 900), QSize(900, 640) }) {
        for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
            const ScopedAppearance pinned(appearance);
            for (const Look &look : looks) {
                SCOPED_TRACE(u"%1 %2x%3 %4"_s.arg(QString::fromLatin1(look.name))
                                 .arg(size.width())
                                 .arg(size.height())
                                 .arg(appearanceName(appearance))
                                 .toStdString());
                // A new window for each look keeps what a stage changes, such as frames set by
                // hand, out of the next look.
                GuidedTourWindow window({ .platform = true, .thisMac = true, .setUp = true, .agent = true }, size);
                window.show();
                window.tour()->replay();
                window.nextUntil(look.step);
                ASSERT_EQ(window.tour()->tour()->step(), look.step);
                if (look.stage)
                    look.stage(window);
                const QImage image = tourShot(window);
                // Saved before the placement checks, so a look whose callout lands wrongly still
                // leaves a picture to look at.
                RenderSheet::save(image,
                    u"guided-tour-%1-%2x%3-%4"_s.arg(QString::fromLatin1(look.name))
                        .arg(size.width())
                        .arg(size.height())
                        .arg(appearanceName(appearance)));
                GuidedTourOverlay &layer = *window.tour();
                if (!look.placed)
                    continue;
                // first() must not be called on an empty list, so a placed look without a hole
                // ends the test here. With two holes, as for teams and boards, the first one
                // counts.
                ASSERT_FALSE(layer.holes().isEmpty());
                const QRectF hole = layer.holes().first();
                const QRectF body = layer.panelBody();
                ASSERT_FALSE(body.isEmpty());
                // The callout keeps 12 from each window edge, with half a unit of tolerance: in
                // the 900 by 640 window it may reach 888.5 to the right and 628.5 down.
                EXPECT_GE(body.left(), 12 - 0.5);
                EXPECT_LE(body.right(), size.width() - 12 + 0.5);
                EXPECT_GE(body.top(), 12 - 0.5);
                EXPECT_LE(body.bottom(), size.height() - 12 + 0.5);
                switch (look.placed) {
                case 't':
                    // Level with the hole's top unless that breaks the margin: a hole starting at
                    // 4 puts the callout at 12. Falling through then checks the gap of 14 to the
                    // right as well.
                    EXPECT_NEAR(body.top(), std::max<qreal>(hole.top(), 12), 1);
                    [[fallthrough]];
                case 'r':
                    EXPECT_NEAR(body.left(), hole.right() + 14, 1);
                    break;
                case 'l':
                    EXPECT_NEAR(body.right(), hole.left() - 14, 1);
                    break;
                case 'b':
                    EXPECT_NEAR(body.top(), hole.bottom() + 14, 1);
                    break;
                default:
                    break;
                }
                // Callouts to the right or left are centred on the hole, then pushed back inside
                // the margins. With a body 200 high in the 640 window the centre may lie from 112
                // to 528, so a hole centred at 40 gives 112. The height condition keeps std::clamp
                // valid: a body 620 high would give bounds of 322 and 318, and a lower bound above
                // the upper one is undefined.
                if (look.placed != 't' && look.placed != 'b' && body.height() < size.height() - 24) {
                    EXPECT_NEAR(body.center().y(),
                        std::clamp(hole.center().y(), body.height() / 2 + 12, size.height() - body.height() / 2 - 12),
                        1);
                }
            }
        }
    }
}

TEST(GuidedTourRenderTest, TheScrimDimsOutsideTheHoleAndTheRingIsTheAccent)
{
    WorkspaceFont::registerUnbundled();
    const KitMotion::Pin still { false };
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        SCOPED_TRACE(appearanceName(appearance).toStdString());
        const ScopedAppearance pinned(appearance);
        GuidedTourWindow window({ .platform = true }, QSize(1280, 820));
        window.show();
        // Must come before replay(): this is the same window without the tour, the reference for
        // each later pixel comparison.
        const QImage plain = tourShot(window);
        window.tour()->replay();
        window.nextUntil(Step::sidebar);
        const QImage lit = tourShot(window);
        ASSERT_EQ(window.tour()->holes().size(), 1);
        // As a QRect, right() is the last column inside the hole, left + width - 1, so the pixel
        // there lies on the ring. The QRectF used for placement in the other test has right() at
        // left + width, one further.
        const QRect hole = window.tour()->holes().first().toRect();

        // Inside the hole the window shows as it is.
        const QPoint inside(hole.center().x(), hole.center().y());
        EXPECT_TRUE(sameColor(lit.pixelColor(inside), plain.pixelColor(inside)))
            << lit.pixelColor(inside).name().toStdString();
        // Outside, the scrim lies over it.
        const QPoint outside(hole.right() + 200, 820 - 30);
        // The callout covers the scrim, so the sample point has to lie clear of it for the blend
        // to hold.
        ASSERT_FALSE(window.tour()->panelBody().contains(outside));
        EXPECT_TRUE(sameColor(lit.pixelColor(outside), scrimOver(plain.pixelColor(outside)), 3))
            << lit.pixelColor(outside).name().toStdString() << " over " << plain.pixelColor(outside).name().toStdString();
        // The blend check has a tolerance of 3 and could pass with a scrim too faint to see; this
        // one demands an actual change.
        EXPECT_NE(lit.pixelColor(outside), plain.pixelColor(outside));
        // The ring: one and a half points of accent inside the hole's edge, then the window.
        const int middle = hole.center().y();
        EXPECT_TRUE(sameColor(lit.pixelColor(hole.center().x(), hole.top()), WorkspaceTheme::accent(), 24))
            << lit.pixelColor(hole.center().x(), hole.top()).name().toStdString();
        EXPECT_TRUE(sameColor(lit.pixelColor(hole.right(), middle), WorkspaceTheme::accent(), 24))
            << lit.pixelColor(hole.right(), middle).name().toStdString();
        EXPECT_TRUE(sameColor(lit.pixelColor(hole.right() - 3, middle), plain.pixelColor(hole.right() - 3, middle)))
            << "clear just inside the ring";
        // Just outside the hole's edge the scrim starts.
        EXPECT_TRUE(sameColor(lit.pixelColor(hole.right() + 2, middle),
            scrimOver(plain.pixelColor(hole.right() + 2, middle)), 3));
    }
}

} // namespace
} // namespace quenby::test
