/*
 * Drives menu rows through their props, through hover events sent by hand and through a mouse
 * click, then compares the row's reported colours, title, size and pixels with the theme and the
 * font metrics. Most tests go through MenuRowPage, which lays the row out at a known width,
 * because the cut title and the sampled pixels depend on that width. The chevron test renders a
 * bare row at double density, and the last test draws the states side by side on a sheet. Theme
 * colours are read at the time of each comparison.
 */
#include "Shell/Kit/MenuRow.h"

#include "Design/ScopedAppearance.h"
#include "Shell/Kit/KitMotion.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QHoverEvent>
#include <QImage>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

namespace Theme = WorkspaceTheme;

// Stands in for the pointer, so the result does not depend on where the real cursor is. sendEvent
// delivers at once, which means the row has handled the hover by the time this returns and its
// fill can be read straight away.
void hoverRow(MenuRow &row, bool over)
{
    // A leave event carries a point outside the row, an enter event the row's centre.
    const QPoint at = over ? row.rect().center() : QPoint(-5, -5);
    QHoverEvent event(over ? QEvent::HoverEnter : QEvent::HoverLeave, at, row.mapToGlobal(at), QPointF(-1, -1));
    QApplication::sendEvent(&row, &event);
}

// A row in a page `width` wide, laid out.
struct MenuRowPage
{
    explicit MenuRowPage(MenuRow::Props props, int width = 240)
    {
        // Made without a parent; adding it to the layout hands it to the page, which deletes it.
        // The pointer below is therefore valid only as long as this struct lives.
        row = new MenuRow(std::move(props));
        auto *column = new QVBoxLayout(&page);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(row);
        // The stretch takes the spare height, so the row keeps its own height however tall the
        // page becomes.
        column->addStretch();
        test::layOut(page, width);
    }
    QWidget page;
    MenuRow *row = nullptr;
};

TEST(MenuRowTest, TheFillFollowsSelectionThenHoverThenTheForcedLook)
{
    // Motion is off for the whole test, so a fill read right after the event is the final one and
    // not a step of a fade.
    const KitMotion::Pin still(false);
    const QColor clear(Qt::transparent);
    // The forced look is left unset in the first four cases, where only selection and hover count.
    // The others keep the pointer away, so any fill comes from the look alone.
    const struct
    {
        bool selected;
        bool hover;
        std::optional<KitLook> look;
        QColor fill;
    } rows[] = {
        { false, false, std::nullopt, clear },
        { false, true, std::nullopt, Theme::hover() },
        // Selected wins over the pointer.
        { true, true, std::nullopt, Theme::selected() },
        { true, false, std::nullopt, Theme::selected() },
        { false, false, KitLook::hover, Theme::hover() },
        // Only the hover look shows.
        { false, false, KitLook::pressed, clear },
        { false, false, KitLook::focus, clear },
    };
    int index = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(index++);
        MenuRowPage page({ .title = u"Open"_s, .selected = row.selected, .look = row.look });
        hoverRow(*page.row, row.hover);
        EXPECT_EQ(page.row->background(), row.fill);
        // The page is painted on the theme's background, so the expected pixel is the fill laid
        // over that same colour. A clear fill gives the plain background, and a translucent one
        // gives the blend.
        const QImage image = test::picture(page.page, Theme::background());
        // Beside the title, away from the rounded corners.
        EXPECT_TRUE(
            test::sameColor(image.pixelColor(page.row->width() - 20, 4), test::over(row.fill, Theme::background())));
    }
}

TEST(MenuRowTest, ADangerRowIsBadWhetherSelectedOrNot)
{
    for (const bool selected : { false, true }) {
        SCOPED_TRACE(selected);
        MenuRowPage page({ .title = u"Delete…"_s, .glyph = KitGlyph::trash, .selected = selected, .danger = true });
        EXPECT_EQ(page.row->titleColor(), Theme::bad());
        EXPECT_EQ(page.row->glyphColor(), Theme::bad());
        // As danger fixes the colour, selection can show in the title only through the heavier
        // weight.
        EXPECT_EQ(page.row->titleFont().weight(), selected ? QFont::Medium : QFont::Normal);
    }
    MenuRowPage plain({ .title = u"Open"_s, .glyph = KitGlyph::open });
    EXPECT_EQ(plain.row->titleColor(), Theme::ink());
    EXPECT_EQ(plain.row->glyphColor(), Theme::secondary());
}

TEST(MenuRowTest, TheTitleStartsAfterThePaddingOrTheGlyph)
{
    MenuRowPage bare({ .title = u"Open"_s });
    EXPECT_EQ(bare.row->titleStart(), 10);
    MenuRowPage withGlyph({ .title = u"Open"_s, .glyph = KitGlyph::open });
    // The side padding of 10, the glyph's 15 and a gap of 10 put the title at 35.
    EXPECT_EQ(withGlyph.row->titleStart(), 10 + 15 + 10);
}

TEST(MenuRowTest, ALongTitleIsCutToOneLineAndTheRowStays32Tall)
{
    const QString title = u"A very long title that cannot possibly fit inside a narrow menu row"_s;
    MenuRowPage page({ .title = title, .shortcut = u"Ctrl+R"_s }, 160);
    EXPECT_EQ(page.row->height(), 32);
    EXPECT_NE(page.row->shownTitle(), title);
    EXPECT_TRUE(page.row->shownTitle().endsWith(u'…'));
    // The cut is for the eye only: the accessible name keeps the full title, so a screen reader
    // does not lose the end.
    EXPECT_EQ(page.row->accessibleName(), title);
}

// A name from elsewhere (a board's, a skill's) holding breaks, tabs or direction controls is
// drawn on the row's one line, in the order it is written, and read out so.
TEST(MenuRowTest, ATitleFromElsewhereStaysOnOneLineInItsOwnOrder)
{
    // Breaks and tabs become spaces and direction controls are dropped. A carriage return with its
    // line feed counts as one break, so the third title gets one space for that pair and one for
    // the line separator, two in all. The same treatment applies to the shortcut.
    const struct
    {
        QString title;
        std::optional<QString> shortcut;
        QString shown;
        std::optional<QString> shownShortcut;
    } rows[] = {
        { u"Launch\nweek"_s, std::nullopt, u"Launch week"_s, std::nullopt },
        { u"Launch\tweek"_s, u"Ctrl\n+K"_s, u"Launch week"_s, u"Ctrl +K"_s },
        { u"a\r\n\u2028b"_s, std::nullopt, u"a  b"_s, std::nullopt },
        { u"notes \u202Ecod.exe"_s, std::nullopt, u"notes cod.exe"_s, std::nullopt },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.shown.toStdString());
        // 400 is wide enough for every title here, so a difference in the shown text comes from
        // the clean-up and not from a cut.
        MenuRowPage page({ .title = row.title, .shortcut = row.shortcut }, 400);
        EXPECT_EQ(page.row->shownTitle(), row.shown);
        EXPECT_EQ(page.row->accessibleName(), row.shown);
        EXPECT_EQ(page.row->height(), MenuRow::rowHeight);
        const QFontMetricsF title(page.row->titleFont());
        // The hint is built from the cleaned text, title and shortcut each rounded up on its own:
        // a title of 70.3 and a shortcut of 38.6 count as 71 and 39, plus two paddings and the
        // minimum gap. Measuring the raw text would give a width that does not match what is
        // drawn.
        int wide = int(std::ceil(title.horizontalAdvance(row.shown))) + 2 * MenuRow::sidePadding;
        if (row.shownShortcut)
            wide += MenuRow::minimumGap + int(std::ceil(QFontMetricsF(WorkspaceFont::font(11.5)).horizontalAdvance(*row.shownShortcut)));
        EXPECT_EQ(page.row->sizeHint(), QSize(wide, MenuRow::rowHeight));
    }
}

TEST(MenuRowTest, AClickAnywhereRunsTheActionAndSelectionIsOnlyShown)
{
    int runs = 0;
    MenuRowPage page({ .title = u"Open"_s, .selected = true, .action = [&runs] { ++runs; } });
    // Two points in from the top right corner, far from the title, to show that the whole row
    // takes clicks.
    QTest::mouseClick(page.row, Qt::LeftButton, {}, QPoint(page.row->width() - 2, 2));
    EXPECT_EQ(runs, 1);
    // The selected trait stays what the caller says, the click does not flip it.
    EXPECT_TRUE(page.row->isChecked());
}

TEST(MenuRowTest, AFurtherMenuIsMarkedByAChevronAtTheTrailingEdge)
{
    MenuRow row({ .title = u"Move to another board"_s, .submenu = true });
    row.resize(260, MenuRow::rowHeight);
    // Two pixels for each point, so the thin strokes of the chevron leave enough pixels to count.
    // Pixel positions below are therefore doubled points.
    QImage picture(row.size() * 2, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(2);
    picture.fill(Qt::transparent);
    row.render(&picture);
    // Pixels unlike the row's own ground between two x positions (in points) on its middle band.
    const QRgb ground = picture.pixel(picture.width() / 2, 1);
    // Adds one for each pixel whose grey and alpha together differ from the ground by more than
    // 40, which leaves out faint antialiasing. The band runs 6 points either side of the middle:
    // for a row 32 tall, pixel rows 20 to 43.
    const auto inked = [&picture, ground](qreal from, qreal to) {
        int count = 0;
        for (int y = 2 * (MenuRow::rowHeight / 2 - 6); y < 2 * (MenuRow::rowHeight / 2 + 6); ++y) {
            for (int x = int(2 * from); x < int(2 * to); ++x) {
                const QRgb pixel = picture.pixel(x, y);
                count += std::abs(qGray(pixel) - qGray(ground)) + std::abs(qAlpha(pixel) - qAlpha(ground)) > 40;
            }
        }
        return count;
    };
    const qreal markEnd = row.width() - MenuRow::sidePadding;
    EXPECT_GE(inked(markEnd - MenuRow::submenuMarkSize, markEnd), 10);
    // Nothing stands right after the title.
    const qreal titleEnd = row.titleStart() + QFontMetricsF(row.titleFont()).horizontalAdvance(row.props().title);
    // Makes sure that the strip checked next, 12 to 30 points after the title, ends before the
    // chevron begins; otherwise the mark itself would be counted there.
    EXPECT_LT(titleEnd + 30, markEnd - MenuRow::submenuMarkSize);
    EXPECT_EQ(inked(titleEnd + 12, titleEnd + 30), 0);
    EXPECT_GE(row.sizeHint().width(),
        int(MenuRow::sidePadding * 2 + MenuRow::markSpacing + MenuRow::submenuMarkSize));
}

TEST(MenuRowTest, RendersEveryState)
{
    test::RenderSheet sheet(u"menu-row"_s, 2);
    const auto add = [&sheet](const QString &caption, MenuRow::Props props) {
        auto *row = new MenuRow(std::move(props));
        // One width for all the rows gives cells of equal size, so the comparisons at the end see
        // a change of state and not a change of layout.
        row->setFixedWidth(230);
        sheet.add(caption, row);
    };
    add(u"plain"_s, { .title = u"Open"_s, .glyph = KitGlyph::open, .shortcut = u"Return"_s });
    add(u"selected"_s, { .title = u"Claude"_s, .selected = true });
    add(u"hover"_s, { .title = u"Rename…"_s, .glyph = KitGlyph::edit, .look = KitLook::hover });
    add(u"danger"_s,
        { .title = u"Delete…"_s, .glyph = KitGlyph::trash, .shortcut = u"Ctrl+Backspace"_s, .danger = true });
    add(u"submenu"_s, { .title = u"Move to"_s, .submenu = true });
    add(u"long"_s, { .title = u"A very long title that is cut at the end of the row"_s, .shortcut = u"Ctrl+D"_s });
    add(u"a board's name with a line feed and a tab"_s, { .title = u"Launch\nweek\tCtrl+Q"_s, .glyph = KitGlyph::board });
    add(u"a skill's name with an override"_s, { .title = u"notes \u202Ecod.exe"_s, .glyph = KitGlyph::folder });
    const QImage light = sheet.renderChecked();
    // Same sizes, different marks: the selection, the hover ground and the danger colour show.
    for (const QString &state : { u"selected"_s, u"hover"_s, u"danger"_s, u"submenu"_s })
        sheet.expectCellsDiffer(light, u"plain"_s, state);
}

} // namespace
} // namespace quenby
