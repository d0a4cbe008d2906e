/*
 * Checks icons made from glyphs by rendering them and reading pixels back. The first two tests
 * draw an icon straight to a pixmap, for its tint in each mode and its size at ratios 1 and 2. The
 * last two go through a real QMenu, where the item's enabled or highlighted state decides how the
 * icon is drawn. Colours are read from the theme while a pinned appearance is in force, so the
 * expected values belong to the same appearance as the drawing.
 */
#include "Shell/Kit/KitGlyphIconEngine.h"

#include "Design/ScopedAppearance.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPixmap>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// The colour at the centre of the cross, where both strokes cover the pixel fully.
QColor crossCentre(const QIcon &icon, QIcon::Mode mode)
{
    // Ratio 1.0 makes one point one pixel, so (8, 8) below indexes the 16 by 16 image directly; at
    // 2.0 it would land a quarter of the way in.
    const QImage image = icon.pixmap(QSize(16, 16), 1.0, mode).toImage();
    return image.pixelColor(8, 8);
}

} // namespace

TEST(KitGlyphIconEngineTest, MenusGetTheTextColourOfEachMode)
{
    // Highlighting must not change the tint: Active and Selected share ink with Normal, and only
    // Disabled differs.
    const struct
    {
        QIcon::Mode mode;
        WorkspaceTheme::Token token;
    } cases[] = {
        { QIcon::Normal, WorkspaceTheme::Token::ink },
        { QIcon::Active, WorkspaceTheme::Token::ink },
        { QIcon::Selected, WorkspaceTheme::Token::ink },
        { QIcon::Disabled, WorkspaceTheme::Token::textOff },
    };
    const QIcon icon = KitGlyphs::icon(KitGlyph::x);
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        // One icon made before the appearance changes follows it.
        const ScopedAppearance pinned(appearance);
        for (const auto &c : cases) {
            // The mode is the last digit of the trace, as QIcon's modes run from 0 to 3: a trace
            // ending in 1 is Disabled.
            SCOPED_TRACE(int(appearance) * 10 + int(c.mode));
            EXPECT_EQ(KitGlyphIconEngine::tint(c.mode), c.token);
            const QColor expected = WorkspaceTheme::color(c.token);
            const QColor shown = crossCentre(icon, c.mode);
            EXPECT_TRUE(sameColor(shown, expected, 3))
                << shown.name(QColor::HexArgb).toStdString() << " " << expected.name(QColor::HexArgb).toStdString();
        }
    }
}

TEST(KitGlyphIconEngineTest, IconIsNamedByItsGlyphAndDrawsAtTheScreensRatio)
{
    const QIcon icon = KitGlyphs::icon(KitGlyph::chevronDown);
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(icon.name(), u"chevronDown"_s);

    const QPixmap single = icon.pixmap(QSize(16, 16), 1.0);
    const QPixmap twice = icon.pixmap(QSize(16, 16), 2.0);
    EXPECT_EQ(single.size(), QSize(16, 16));
    // Drawn on twice the pixels, not a sixteen-pixel picture stretched.
    EXPECT_EQ(twice.size(), QSize(32, 32));
    EXPECT_DOUBLE_EQ(twice.devicePixelRatio(), 2.0);
    // Ink 9 pixels wide at ratio 1 may be 16 to 20 wide at 2, which leaves room for softened
    // edges.
    EXPECT_NEAR(inkedBounds(twice.toImage()).width(), 2 * inkedBounds(single.toImage()).width(), 2);
}

TEST(KitGlyphIconEngineTest, AMenuShowsTheGlyphInItsItemsColours)
{
    const ScopedAppearance pinned(Appearance::light);
    QMenu menu;
    menu.addAction(KitGlyphs::icon(KitGlyph::trash), u"Delete"_s);
    QAction *off = menu.addAction(KitGlyphs::icon(KitGlyph::trash), u"Archive"_s);
    off->setEnabled(false);
    // The menu is never popped up, so it is polished and sized by hand before it is drawn and its
    // rows are measured.
    menu.ensurePolished();
    menu.resize(menu.sizeHint());
    const QImage image = picture(menu);

    const auto inkIn = [&image](const QRect &row, const QColor &color) {
        int count = 0;
        // Only the icon's column, left of the item's text.
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = row.left(); x < row.left() + row.height() + 8; ++x)
                count += sameColor(image.pixelColor(x, y), color, 10) ? 1 : 0;
        return count;
    };
    const QColor ink = WorkspaceTheme::color(WorkspaceTheme::Token::ink);
    // Inside a menu the colour lands on a painted ground, so the expected one is first laid over
    // the menu's own pixel near its corner.
    const QColor faded = over(WorkspaceTheme::color(WorkspaceTheme::Token::textOff), image.pixelColor(1, 1));
    const QRect first = menu.actionGeometry(menu.actions().at(0));
    const QRect second = menu.actionGeometry(off);
    EXPECT_GT(inkIn(first, ink), 8);
    EXPECT_EQ(inkIn(second, ink), 0);
    EXPECT_GT(inkIn(second, faded), 8);
}

TEST(KitGlyphIconEngineTest, MenuRendersInBothAppearancesAtBothRatios)
{
    test::RenderSheet sheet(u"kit-glyph-menu"_s, 2);
    for (const bool highlighted : { false, true }) {
        auto *menu = new QMenu;
        // Drawn in place as a plain widget, not a popup window.
        menu->setWindowFlags(Qt::Widget);
        QAction *first = menu->addAction(KitGlyphs::icon(KitGlyph::open), u"Open in Files"_s);
        menu->addAction(KitGlyphs::icon(KitGlyph::edit), u"Rename"_s);
        menu->addAction(KitGlyphs::icon(KitGlyph::swap), u"Move"_s);
        menu->addSeparator();
        menu->addAction(KitGlyphs::icon(KitGlyph::trash), u"Delete"_s)->setEnabled(false);
        sheet.add(highlighted ? u"highlighted"_s : u"plain"_s, menu);
        // Both menus hold the same items, so the active row is the one difference set up between
        // the two cells.
        if (highlighted)
            menu->setActiveAction(first);
    }
    const QImage light = sheet.renderChecked();
    // The highlighted row shows, and every entry's title is whole.
    sheet.expectCellsDiffer(light, u"plain"_s, u"highlighted"_s);
}
