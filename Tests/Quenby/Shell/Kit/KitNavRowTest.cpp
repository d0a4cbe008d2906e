/*
 * Builds sidebar rows, counts and a drop line, then checks their geometry, colours, clicks,
 * accessible text and painted pixels. The row tests share the Column fixture, whose page has a
 * 10-point margin, so a 240-point page gives the row a frame at (10, 10) that is 220 wide. State
 * reaches a row in two ways: through Props, given at construction or replaced with setProps, and
 * through setHovering for the pointer. Titles pass through TextRules::shownName before they reach
 * a row. The last test paints the looks side by side and compares the sheet with a stored picture.
 */
#include "Shell/Kit/KitNavRow.h"

#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitDropLine.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitNavCount.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Support/RenderSheet.h"
#include "Support/TextRules.h"
#include "Support/WidgetProbe.h"
#include "Testing/CanvasProbe.h"

#include <QAccessible>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

namespace Theme = WorkspaceTheme;

// A sidebar column 240 points wide holding one row.
struct Column
{
    // The width is that of the page, not of the row: the margins take 10 points on each side, so
    // 240 leaves 220.
    explicit Column(KitNavRow::Props props, int width = 240)
    {
        // Made without a parent; attaching the layout to the page is what puts the row under it,
        // so the layout has to be attached before the page is laid out and measured.
        row = new KitNavRow(std::move(props));
        // The stretch after the row takes the page's spare height, so the row keeps its own height
        // of 34 at the top instead of growing.
        KitLayout::Column({ row, KitLayout::Stretch {} }, 0, QMargins(10, 10, 10, 10)).attachTo(&page);
        test::layOut(page, width);
    }

    QWidget page;
    // Borrowed: it is good for as long as the page lives, so a test must keep its Column in scope
    // while it uses the row.
    KitNavRow *row = nullptr;
};

// The fill goes by dragging first, then on, then hovered, then nothing. The text is ink when the
// row is on or dragged, text3 when it is merely dim, and secondary otherwise. So a row that is
// dim, dragged and hovered at once gets ink on surface: the drag outranks both others.
TEST(KitNavRowTest, StatesChooseTextAndBackgroundInPrecedence)
{
    // Motion and appearance are pinned before the first row is made and stay so to the end of the
    // test, because the colours are read straight after the state is set.
    const KitMotion::Pin still(false);
    const ScopedAppearance pinned(Appearance::light);
    // A default QColor is invalid and differs even from a fully transparent colour, so these cases
    // ask that the row report no fill at all.
    const QColor none;
    const struct
    {
        const char *name;
        bool on, dragging, dim, hovered;
        QColor text;
        QColor fill;
    } cases[] = {
        { "at rest", false, false, false, false, Theme::secondary(), none },
        { "hovered", false, false, false, true, Theme::secondary(), Theme::hover() },
        { "dim", false, false, true, false, Theme::text3(), none },
        { "on", true, false, false, false, Theme::ink(), Theme::selected() },
        // Selected wins over the pointer; dragging over selected.
        { "on and hovered", true, false, false, true, Theme::ink(), Theme::selected() },
        { "on and dragging", true, true, false, false, Theme::ink(), Theme::surface() },
        { "dim and on", true, false, true, false, Theme::ink(), Theme::selected() },
        { "dim and dragging", false, true, true, true, Theme::ink(), Theme::surface() },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Column column({ .title = TextRules::shownName(u"Boards"_s),
            .glyph = KitGlyph::board,
            .on = c.on,
            .dragging = c.dragging,
            .dim = c.dim });
        // Hovering is not part of Props, so it is set on the finished row.
        column.row->setHovering(c.hovered);
        EXPECT_EQ(column.row->textColor(), c.text);
        EXPECT_EQ(column.row->background(), c.fill);
        // The weight follows `on` alone: the dragged row that is not on has ink text but stays at
        // normal weight.
        EXPECT_EQ(column.row->font().weight(), c.on ? QFont::Medium : QFont::Normal);
    }
}

// The numbers come from a row 34 high with 8 points of padding: a 16-point glyph centred in it
// starts at (34 - 16) / 2 = 9, and the title starts 10 points after the glyph, at 34.
TEST(KitNavRowTest, FrameGlyphAndTitleSitWhereTheRowSays)
{
    Column column(
        { .title = TextRules::shownName(u"Agents"_s), .glyph = KitGlyph::agents, .trailing = new KitNavCount(12) });
    KitNavRow &row = *column.row;
    EXPECT_EQ(test::frameIn(column.page, row), QRect(10, 10, 220, 34));
    EXPECT_EQ(row.glyphRect(), QRect(8, 9, 16, 16));
    EXPECT_EQ(row.titleRect().left(), 8 + 16 + 10);
    // The trailing count ends 8 points in and keeps its room, 4 points clear of the title.
    const QRect count = row.props().trailing->geometry();
    // QRect::right() is the last column inside the rectangle, left + width - 1, so 1 is added to
    // get the edge itself: 220 - 8 = 212.
    EXPECT_EQ(count.right() + 1, 220 - 8);
    // An upper bound, not an equality: the title may end sooner, but its room must leave the 4
    // points free.
    EXPECT_LE(row.titleRect().right() + 1 + 4, count.left());

    Column bare({ .title = TextRules::shownName(u"Agents"_s) });
    // Without a glyph the rectangle is an empty optional, not an empty QRect, and the title moves
    // left to the padding, so no gap is kept for the missing glyph.
    EXPECT_FALSE(bare.row->glyphRect());
    EXPECT_EQ(bare.row->titleRect().left(), 8);
}

// The float is drawn inside the widget and is not a move of the widget: the frame seen by the
// layout stays at (10, 10), while what the row paints shifts by 6.
TEST(KitNavRowTest, ADraggedRowFloatsSixPointsRightWithItsShadowOutsideTheFrame)
{
    const ScopedAppearance pinned(Appearance::light);
    Column column({ .title = TextRules::shownName(u"Sprint"_s), .glyph = KitGlyph::board, .dragging = true });
    KitNavRow &row = *column.row;
    // Layouts see the same frame; the band holds the shadow.
    EXPECT_EQ(test::frameIn(column.page, row), QRect(10, 10, 220, 34));
    // The body is the frame in the widget's own coordinates. The widget is larger than the frame
    // by the shadow band, so the glyph has to be measured from the body's corner and not from (0,
    // 0).
    const QRect body = KitOutsetItem::body(row);
    // Across, 6 points of float come on top of the 8 of padding; down, the 9 points are the same
    // as in a resting row.
    EXPECT_EQ(row.glyphRect(), QRect(body.left() + 6 + 8, body.top() + 9, 16, 16));
    // Painted over the opaque background, so that a translucent shadow shows up as a darker pixel
    // that can be compared.
    const QImage image = test::picture(column.page, Theme::background());
    // Below the row the shadow darkens the ground.
    const QColor below = image.pixelColor(120, 10 + 34 + 4);
    EXPECT_LT(below.lightness(), Theme::background().lightness());
}

// Runs with and without a glyph, since a compact row that has nothing to draw must still keep its
// size, its hover fill and its clicks.
TEST(KitNavRowTest, CompactShowsOnlyTheGlyphAndStillTakesClicks)
{
    for (const bool glyph : { true, false }) {
        SCOPED_TRACE(glyph);
        int clicks = 0;
        auto *count = new KitNavCount(3);
        Column column({ .title = TextRules::shownName(u"A long title"_s),
                          .glyph = glyph ? std::optional(KitGlyph::agents) : std::nullopt,
                          .compact = true,
                          .action = [&clicks] { ++clicks; },
                          .trailing = count },
            240);
        KitNavRow &row = *column.row;
        // The page offers 220 points, yet the compact row keeps to 40.
        EXPECT_EQ(test::frameIn(column.page, row).size(), QSize(40, 34));
        // isVisibleTo asks whether the count would show if the row did, so the answer does not
        // depend on the page being on screen.
        EXPECT_FALSE(count->isVisibleTo(&row));
        // (20, 17) is the middle of the 40 by 34 row, well clear of its rounded corners.
        QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(20, 17));
        EXPECT_EQ(clicks, 1);
        // The empty compact row shows the hover fill all the same.
        row.setHovering(true);
        EXPECT_EQ(row.background(), Theme::hover());
    }
}

// The action swaps out the very props it was stored in while it is still running. The row has to
// keep the callable alive for the whole call; otherwise the replacement would destroy the lambda's
// captures and the lines after setProps would read them after their end.
TEST(KitNavRowTest, AnActionThatHandsTheRowNewPropsRunsWhole)
{
    int clicks = 0;
    QString after;
    Column column({ .title = TextRules::shownName(u"Agents"_s) });
    KitNavRow *row = column.row;
    // A copy: the row sees the new action when the whole value is handed back through setProps.
    KitNavRow::Props props = row->props();
    // The row pointer is captured by value and the two results by reference, so the lines after
    // setProps still need the closure itself to be alive.
    props.action = [row, &clicks, &after] {
        ++clicks;
        KitNavRow::Props next = row->props();
        next.on = !next.on;
        // The replacement does nothing, so the count could not rise again through the new action.
        next.action = [] {};
        row->setProps(next);
        // Still running on what it captured after its own props were replaced.
        after = u"done %1"_s.arg(clicks);
    };
    row->setProps(props);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(110, 17));
    // The text is written after the swap, so it proves that the action ran to its end, and "1"
    // that it ran once.
    EXPECT_EQ(after, u"done 1"_s);
    EXPECT_TRUE(row->props().on);
}

// The row's hit area follows its rounded shape: (1, 1) lies inside the bounding rectangle but
// outside the corner's curve.
TEST(KitNavRowTest, ClicksOutsideTheRoundedCornersMissTheRow)
{
    int clicks = 0;
    Column column({ .title = TextRules::shownName(u"Agents"_s), .action = [&clicks] { ++clicks; } });
    // (A null point would mean the centre to QTest.)
    QTest::mouseClick(column.row, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(clicks, 0);
    // The same row takes a click in its middle, half of 220 by 34, so the miss above is due to the
    // place and not to a dead action.
    QTest::mouseClick(column.row, Qt::LeftButton, {}, QPoint(110, 17));
    EXPECT_EQ(clicks, 1);
}

TEST(KitNavRowTest, TheGlyphIsProbedUnderItsKeyOnlyWhileTheChecksRun)
{
    // The probe's state is shared beyond this test, so it is reset by a destructor, which also
    // runs if the test leaves early. Being declared before the two columns, it is destroyed after
    // them.
    struct Reset
    {
        ~Reset() { CanvasProbe::reset(); }
    } reset;
    // Made with the same key as the later row but before probing is switched on, so the key must
    // find no widget.
    Column off({ .title = TextRules::shownName(u"Agents"_s), .glyph = KitGlyph::agents, .iconProbe = u"nav-agents"_s });
    EXPECT_EQ(CanvasProbe::widget(u"nav-agents"_s), nullptr);

    CanvasProbe::setEnabled(true);
    Column on({ .title = TextRules::shownName(u"Agents"_s), .glyph = KitGlyph::agents, .iconProbe = u"nav-agents"_s });
    EXPECT_EQ(CanvasProbe::widget(u"nav-agents"_s), on.row);
    EXPECT_EQ(CanvasProbe::area(u"nav-agents"_s), on.row->glyphRect());
    // The probe follows the glyph when the row starts floating.
    KitNavRow::Props dragged = on.row->props();
    dragged.dragging = true;
    on.row->setProps(dragged);
    // Starting to float changes the row's band, and the layout takes that up when it next runs.
    // Running it here brings the geometry up to date before the probed area is compared.
    on.page.layout()->activate();
    EXPECT_EQ(CanvasProbe::area(u"nav-agents"_s), on.row->glyphRect());
}

// The selected state is what tells a screen reader that this row is the current one, as the
// colours do for the eye.
TEST(KitNavRowTest, ReadsAsAButtonSelectedWhileOn)
{
    Column column({ .title = TextRules::shownName(u"Needs you"_s), .on = true });
    QAccessibleInterface *row = QAccessible::queryAccessibleInterface(column.row);
    // Stops the test here, since the lines below go through the pointer.
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->role(), QAccessible::Button);
    EXPECT_EQ(row->text(QAccessible::Name), u"Needs you"_s);
    EXPECT_TRUE(row->state().selected);
    // No iconProbe is given here, and the row must not make up an object name of its own.
    EXPECT_TRUE(column.row->objectName().isEmpty());
}

// A board's name from elsewhere with a line feed or an override shows on the row's one line, in
// the order it is written, and is read out so.
TEST(KitNavRowTest, ABoardsNameFromElsewhereStaysOnOneLine)
{
    // Each pair gives the raw name and what must be shown. A line feed or a tab becomes one space,
    // the pair \r\n becomes a single space that is kept at the end, and the direction override
    // U+202E vanishes with nothing in its place.
    const struct
    {
        QString title;
        QString shown;
    } rows[] = {
        { u"Launch\nweek"_s, u"Launch week"_s },
        { u"Q3\tplans\r\n"_s, u"Q3 plans "_s },
        { u"Release \u202Eetad"_s, u"Release etad"_s },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.shown.toStdString());
        // The cleaning is done by shownName before the row is built; the row then has to show and
        // announce that same string.
        Column column({ .title = TextRules::shownName(row.title) });
        EXPECT_EQ(column.row->text(), row.shown);
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(column.row);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->text(QAccessible::Name), row.shown);
    }
}

TEST(KitNavCountTest, ShowsTheNumberAsWritten)
{
    // Covers zero, which is still shown, a negative value, and 1234, which gets no thousands
    // separator. The casts give the list one element type, as the loop over a braced list needs.
    for (const qint64 value : { qint64(0), qint64(7), qint64(-3), qint64(1234) }) {
        SCOPED_TRACE(value);
        KitNavCount count(value);
        EXPECT_EQ(count.text(), QString::number(value));
        EXPECT_EQ(count.accessibleName(), QString::number(value));
    }
    // Digits of equal width: 11 is as wide as 88.
    EXPECT_EQ(KitNavCount(11).sizeHint().width(), KitNavCount(88).sizeHint().width());
}

TEST(KitDropLineTest, ACoralBarEightPointsInWithAPointAboveAndBelow)
{
    const ScopedAppearance pinned(Appearance::light);
    KitDropLine line;
    line.resize(200, KitDropLine::lineHeight);
    EXPECT_EQ(line.height(), 4);
    EXPECT_EQ(line.bar(), QRectF(8, 1, 184, 2));
    // Mouse events go through the line to whatever lies under it, so showing it does not get in
    // the pointer's way.
    EXPECT_TRUE(line.testAttribute(Qt::WA_TransparentForMouseEvents));
    const QImage image = test::picture(line);
    // Row 1 is the first of the bar's two rows; the tolerance of 3 allows for rounding in the
    // painted colour.
    EXPECT_TRUE(test::sameColor(image.pixelColor(100, 1), Theme::coral(), 3));
    // Two places outside the bar must stay fully transparent: the point above it, and x = 4,
    // inside the 8-point inset.
    EXPECT_EQ(qAlpha(image.pixel(100, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(4, 2)), 0);
}

TEST(KitNavRowTest, Renders)
{
    test::RenderSheet sheet(u"kit-nav-rows"_s, 2);
    // Takes the props by value and moves them into the row. Hovering is passed apart because it is
    // not one of the props.
    const auto add = [&sheet](const QString &caption, KitNavRow::Props props, bool hover = false) {
        auto *row = new KitNavRow(std::move(props));
        // A dragged row's widget holds its shadow's band beside the 240-point frame.
        const int band = row->props().dragging ? 2 * KitNavRow::shadowBand : 0;
        // The fixed width is that of the widget, so the bands are added to the frame's 240 points,
        // or to 40 when compact; without them a dragged row would be drawn narrower than the
        // others.
        row->setFixedWidth((row->props().compact ? 40 : 240) + band);
        row->setHovering(hover);
        sheet.add(caption, row);
    };
    add(u"at rest, count"_s,
        { .title = TextRules::shownName(u"Agents"_s), .glyph = KitGlyph::agents, .trailing = new KitNavCount(12) });
    add(u"hovered"_s, { .title = TextRules::shownName(u"Boards"_s), .glyph = KitGlyph::board }, true);
    add(u"on"_s,
        { .title = TextRules::shownName(u"Needs you"_s),
            .glyph = KitGlyph::check,
            .on = true,
            .trailing = new KitNavCount(3) });
    add(u"dim"_s, { .title = TextRules::shownName(u"Ended agent"_s), .glyph = KitGlyph::terminal, .dim = true });
    add(u"dragging"_s,
        { .title = TextRules::shownName(u"Sprint board"_s), .glyph = KitGlyph::board, .on = true, .dragging = true });
    add(u"long title"_s,
        { .title = TextRules::shownName(u"A very long board name that will not fit on the row"_s),
            .glyph = KitGlyph::board,
            .trailing = new KitNavCount(1024) });
    add(u"compact"_s, { .title = TextRules::shownName(u"Agents"_s), .glyph = KitGlyph::agents, .compact = true });
    add(u"compact, on"_s,
        { .title = TextRules::shownName(u"Agents"_s), .glyph = KitGlyph::agents, .on = true, .compact = true });
    auto *line = new KitDropLine;
    line->setFixedWidth(240);
    sheet.add(u"drop line"_s, line);
    const QImage light = sheet.renderAll();
    // Asks for a small difference rather than an exact match with the stored picture.
    EXPECT_LT(test::RenderSheet::goldenDifference(
                  light, test::RenderSheet::goldenPath(u"Quenby/Shell/Kit/Goldens"_s, u"kit-nav-rows-light.png"_s)),
        0.01);
}

} // namespace
} // namespace quenby
