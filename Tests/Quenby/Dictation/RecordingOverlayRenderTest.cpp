/*
 * Draws the recording overlay's pieces and its whole window into images, in both appearances, then
 * checks chosen pixels and saves the images for a person to look at. The first test lays the
 * pieces out on a RenderSheet and compares their fills with the palette; the second puts one
 * RecordingOverlay through several states and checks the alpha around its piece. Both register the
 * fonts and pin motion before building any widget. Images are drawn at twice the logical size, so
 * widget coordinates are doubled before a pixel is read.
 */
#include "Design/Palette.h"
#include "Design/WorkspaceFont.h"
#include "Dictation/DictationErrorIndicator.h"
#include "Dictation/LidWarningHUD.h"
#include "Dictation/RecordingHUD.h"
#include "Dictation/RecordingIndicator.h"
#include "Dictation/RecordingOverlay.h"
#include "Dictation/RecordingWaveform.h"
#include "Shell/Kit/KitMotion.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <limits>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

namespace {

// Long enough to wrap to three lines in the error piece, which the first test checks; shortening
// it would break that check.
const QString longSentence = u"Dictation could not keep up with the connection, and then the connection was lost "
                             u"altogether while the last words were on their way, so only the confirmed text is "
                             u"kept in Copy Last Transcript."_s;

QString appearanceWord(Appearance appearance)
{
    return appearance == Appearance::light ? u"light"_s : u"dark"_s;
}

} // namespace

TEST(RecordingOverlayRenderTest, ThePiecesInBothAppearances)
{
    // Where the long sentence wraps depends on the font's widths, so the fonts come before the
    // pieces.
    WorkspaceFont::registerUnbundled();
    // The pin is a local object and has to live until the last image is drawn; bars caught in
    // motion would make the pixel checks depend on timing.
    const KitMotion::Pin still(false);
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        SCOPED_TRACE(appearanceWord(appearance).toStdString());
        test::RenderSheet sheet(u"recording-overlay-pieces"_s, 2);
        const struct
        {
            QString caption;
            float level;
            bool active;
        } levels[] = {
            { u"recording, level 0"_s, 0.f, true },
            { u"recording, level 1"_s, 1.f, true },
            { u"recording, level 2"_s, 2.f, true },
            { u"recording, level NaN"_s, std::numeric_limits<float>::quiet_NaN(), true },
            { u"recording, level 0.45"_s, 0.45f, true },
            { u"finishing (dots)"_s, 0.8f, false },
        };
        // Filled in the order of levels, and the checks below pick by position: first() is level
        // 0, at(1) level 1 and at(3) NaN. A row inserted above those moves them.
        QList<RecordingIndicator *> indicators;
        for (const auto &level : levels)
            indicators.append(static_cast<RecordingIndicator *>(sheet.add(level.caption,
                new RecordingIndicator({ .level = level.level, .active = level.active, .appearance = appearance }))));
        auto *longError = static_cast<DictationErrorIndicator *>(sheet.add(u"long error, three lines"_s,
            new DictationErrorIndicator({ .message = longSentence, .appearance = appearance })));
        sheet.add(u"short error"_s,
            new DictationErrorIndicator({ .message = u"The connection was lost."_s, .appearance = appearance }));
        auto *lid = static_cast<LidWarningHUD *>(
            sheet.add(u"lid warning"_s, new LidWarningHUD({ .appearance = appearance })));
        sheet.add(u"empty error"_s, new DictationErrorIndicator({ .message = QString(), .appearance = appearance }));

        const QImage image = sheet.render(appearance, 2);
        test::RenderSheet::save(image, u"recording-overlay-pieces-"_s + appearanceWord(appearance));

        EXPECT_EQ(longError->shownLines().size(), 3);
        // Each piece is filled with its own colour of the overlay palette in this appearance.
        const auto fillAt = [&sheet, &image](QWidget *piece, QPoint at) {
            // Maps a point in the piece to the page, then to the doubled image: point (36, 6) of a
            // piece placed at (20, 40) becomes (56, 46) and reads pixel (112, 92).
            const QPoint point = piece->mapTo(&sheet.page(), at) * 2;
            return image.pixelColor(point);
        };
        EXPECT_TRUE(
            test::sameColor(fillAt(indicators.first(), QPoint(8, 14)), Palette::backgroundColor.resolve(appearance)));
        EXPECT_TRUE(test::sameColor(fillAt(lid, QPoint(200, 70)), Palette::surfaceColor.resolve(appearance)));
        EXPECT_TRUE(test::sameColor(fillAt(longError, QPoint(300, 70)), Palette::backgroundColor.resolve(appearance)));
        // The full level's tallest bar reaches near the capsule's edge; the NaN one rests as a dot.
        const QPoint middleBar(36, 14 - 8);
        EXPECT_TRUE(test::sameColor(fillAt(indicators.at(1), middleBar), Palette::mintColor.resolve(appearance), 8));
        EXPECT_TRUE(test::sameColor(fillAt(indicators.at(3), middleBar), Palette::backgroundColor.resolve(appearance)));
    }
}

TEST(RecordingOverlayRenderTest, TheWindowCastsItsShadowInsideItsMargin)
{
    WorkspaceFont::registerUnbundled();
    const KitMotion::Pin still(false);
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        SCOPED_TRACE(appearanceWord(appearance).toStdString());
        RecordingOverlay overlay({}, [] { return QGuiApplication::primaryScreen()->geometry().center(); });
        const struct
        {
            QString name;
            RecordingOverlayState state;
        } states[] = {
            { u"recording"_s, { .phase = CaptureGate::Phase::recording, .level = 0.6f, .appearance = appearance } },
            { u"error"_s, { .error = longSentence, .appearance = appearance } },
            { u"lid"_s, { .lidWarningVisible = true, .appearance = appearance } },
        };
        // The same overlay goes through all states, so its size and its hud() are asked for again
        // after each apply.
        for (const auto &s : states) {
            SCOPED_TRACE(s.name.toStdString());
            overlay.apply(s.state);
            // The image has twice the pixels and a matching device pixel ratio, so painting stays
            // in logical coordinates while pixel() counts device pixels. The transparent fill is
            // needed because a new QImage starts with undefined contents.
            QImage image(overlay.size() * 2, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(2);
            image.fill(Qt::transparent);
            {
                // The painter ends with this block, before the pixels are read. DrawChildren
                // without DrawWindowBackground keeps the window's background out of the image, so
                // the alpha comes from what the overlay paints.
                QPainter onto(&image);
                overlay.render(&onto, QPoint(), QRegion(), QWidget::DrawChildren);
            }
            // The margin is clear at its outer edge and shaded just under the piece.
            const QRect content(
                QPoint(RecordingOverlay::shadowMargin, RecordingOverlay::shadowMargin), overlay.hud()->size());
            EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);
            // QRect::bottom() is the last row inside the piece, so adding 3 gives the third row
            // below it. With a margin m and a height of 28 that is logical row m + 30, or pixel
            // row 2m + 60.
            EXPECT_GT(qAlpha(image.pixel(content.center().x() * 2, (content.bottom() + 3) * 2)), 0);
            // Shown over a desktop-like ground so the shadow can be seen.
            QImage shown(image.size(), QImage::Format_ARGB32_Premultiplied);
            // With equal ratios the overlay image covers the ground pixel for pixel when drawn at
            // the origin.
            shown.setDevicePixelRatio(image.devicePixelRatio());
            shown.fill(appearance == Appearance::light ? QColor(0xD8, 0xDC, 0xE2) : QColor(0x30, 0x33, 0x38));
            QPainter painter(&shown);
            painter.drawImage(0, 0, image);
            painter.end();
            test::RenderSheet::save(shown, u"recording-overlay-window-"_s + s.name + u'-' + appearanceWord(appearance));
        }
    }
}
