/*
 * Checks a file tree row from its geometry up to its pixels. Most tests build props with treeRow,
 * change a field or two, size the row by hand and compare its frames, fill or rendered picture
 * with worked-out numbers. Events are sent straight to the row to try hovering and clicking, and
 * its accessibility interface is queried for what is read aloud. The last tests put rows and marks
 * on render sheets, one of which is compared with a stored image. Where theme colours are
 * expected, an appearance is pinned before they are read.
 */
#include "Shell/Kit/FileTreeRow.h"

#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitIdentity.h"
#include "Support/RenderSheet.h"
#include "Support/TextRules.h"
#include "Support/WidgetProbe.h"

#include <QAccessible>
#include <QApplication>
#include <QEnterEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

using RowKind = FileTreeRow::Kind;

// Registers the fonts before each test, because the shortening of names and the painted text both
// depend on font measurements.
class FileTreeRowTest : public ::testing::Test
{
protected:
    void SetUp() override { WorkspaceFont::registerUnbundled(); }
};

// Builds the least that a row needs. Selection, gone, look, size, time and action keep their
// defaults until a test sets them on the returned props.
FileTreeRow::Props treeRow(const QString &name, int depth, RowKind kind, std::optional<FileMark::Kind> mark = {})
{
    FileTreeRow::Props props;
    props.name = TextRules::shownName(name);
    props.depth = depth;
    props.kind = kind;
    props.mark = mark;
    return props;
}

TEST_F(FileTreeRowTest, PiecesLineUpByDepthWithOrWithoutAChevronOrAMark)
{
    // Each depth adds 16 points to a left padding of 10, so depth 3 starts at 10 + 3 * 16 = 58.
    // The 10-point chevron slot and a gap of 7 follow, which puts the next piece at 75. A mark
    // there takes 16 and another gap of 7, which moves the icon to 98; without a mark the icon
    // itself stands at 75.
    const struct
    {
        const char *name;
        FileTreeRow::Props props;
        qreal disclosure;
        std::optional<qreal> mark;
        qreal icon;
    } cases[] = {
        { "folder at depth 0", treeRow(u"src"_s, 0, RowKind::folder(true)), 10, std::nullopt, 27 },
        { "file at depth 0", treeRow(u"a.c"_s, 0, RowKind::file()), 10, std::nullopt, 27 },
        { "file at depth 3", treeRow(u"a.c"_s, 3, RowKind::file()), 58, std::nullopt, 75 },
        { "marked image at depth 3", treeRow(u"a.png"_s, 3, RowKind::image(), FileMark::Kind::added), 58, 75, 98 },
        { "marked folder at depth 1", treeRow(u"lib"_s, 1, RowKind::folder(false), FileMark::Kind::deleted), 26, 43,
            66 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FileTreeRow row(c.props);
        // The height comes from the row's own hint, so the next check is really about the hint
        // being 28.
        row.resize(400, row.sizeHint().height());
        EXPECT_EQ(row.height(), 28);
        const FileTreeRow::Frames frames = row.frames();
        // Chevron, mark and icon are centred in the 28 points: (28 - 10) / 2 = 9, then 6 and 7. A
        // file keeps the chevron slot as well, so its icon lines up with that of a folder at the
        // same depth.
        EXPECT_EQ(frames.disclosure, QRectF(c.disclosure, 9, 10, 10));
        EXPECT_EQ(frames.mark.has_value(), c.mark.has_value());
        if (c.mark) {
            EXPECT_EQ(*frames.mark, QRectF(*c.mark, 6, 16, 16));
            ASSERT_NE(row.markWidget(), nullptr);
            // The frame is only a computed rectangle; this checks that the mark's child widget was
            // really placed there.
            EXPECT_EQ(frameIn(row, *row.markWidget()), QRect(int(*c.mark), 6, 16, 16));
        }
        EXPECT_EQ(frames.icon, QRectF(c.icon, 7, 14, 14));
        EXPECT_EQ(frames.name.left(), c.icon + 14 + 7);
        // The columns keep their widths whether or not they hold text.
        EXPECT_EQ(frames.time, QRectF(400 - 10 - 64, 0, 64, 28));
        // Counted from the right edge of 400, time starts at 326 and size at 262, and the name
        // ends 8 points earlier, at 254.
        EXPECT_EQ(frames.size, QRectF(400 - 10 - 64 - 8 - 56, 0, 56, 28));
        EXPECT_EQ(frames.name.right(), frames.size.left() - 8);
    }
}

TEST_F(FileTreeRowTest, BothColumnsKeepTheirWidthsAtEveryWidthAndTheNameTakesTheRest)
{
    // At depth 1 without a mark the name starts at 64, and the size column starts at the width
    // less 138. At 400 the name ends at 254. At 184 the same sum gives 38, left of the name's
    // start, so the name ends at 64 with no width instead of a negative one.
    for (const int width : { 400, 344, 329, 265, 264, 184 }) {
        SCOPED_TRACE(width);
        FileTreeRow row(treeRow(u"prices.ts"_s, 1, RowKind::file()));
        row.resize(width, 28);
        const FileTreeRow::Frames frames = row.frames();
        EXPECT_EQ(frames.time, QRectF(width - 10 - 64, 0, 64, 28));
        EXPECT_EQ(frames.size, QRectF(width - 10 - 64 - 8 - 56, 0, 56, 28));
        EXPECT_EQ(frames.name.right(), std::max(frames.name.left(), frames.size.left() - 8));
    }
}

TEST_F(FileTreeRowTest, ContentStartsTenPointsInAtDepthZeroAndFiftyEightAtDepthThree)
{
    const ScopedAppearance pinned(Appearance::light);
    for (const auto &[depth, start] : { std::pair { 0, 10 }, std::pair { 3, 58 } }) {
        SCOPED_TRACE(depth);
        FileTreeRow row(treeRow(u"src"_s, depth, RowKind::folder(false)));
        row.resize(400, 28);
        // An unselected row has no fill, so the leftmost ink is the chevron's and not a
        // background's.
        const QRect ink = inkedBounds(picture(row));
        ASSERT_FALSE(ink.isEmpty());
        // The chevron's stroke starts a little inside its 10-point slot.
        EXPECT_GE(ink.left(), start);
        EXPECT_LE(ink.left(), start + 4);
    }
}

TEST_F(FileTreeRowTest, SelectionWinsOverHoverAndOnlyTheHoverLookShows)
{
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        const ScopedAppearance pinned(appearance);
        const QColor ground = WorkspaceTheme::surface();
        const QColor clear(Qt::transparent);
        // The look and the pointer are separate inputs: a forced hover look changes the fill but
        // not hovering(), which reports the pointer. Selection beats both, and the pressed and
        // focus looks leave the row clear.
        const struct
        {
            const char *name;
            bool selected;
            std::optional<KitLook> look;
            bool pointer;
            QColor fill;
        } cases[] = {
            { "rest", false, std::nullopt, false, clear },
            { "hover look", false, KitLook::hover, false, WorkspaceTheme::hover() },
            { "pointer over", false, std::nullopt, true, WorkspaceTheme::hover() },
            { "pressed look", false, KitLook::pressed, false, clear },
            { "focus look", false, KitLook::focus, false, clear },
            { "selected", true, std::nullopt, false, WorkspaceTheme::selected() },
            { "selected under the pointer", true, KitLook::hover, true, WorkspaceTheme::selected() },
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.name);
            FileTreeRow::Props props = treeRow(u"a.c"_s, 0, RowKind::file());
            props.selected = c.selected;
            props.look = c.look;
            FileTreeRow row(props);
            row.resize(300, 28);
            if (c.pointer) {
                QEnterEvent enter(QPointF(150, 14), QPointF(150, 14), QPointF(150, 14));
                // Sent directly to the row, so the result does not depend on where the real cursor
                // happens to be.
                QApplication::sendEvent(&row, &enter);
            }
            EXPECT_EQ(row.hovering(), c.pointer);
            EXPECT_EQ(row.fill(), c.fill);
            const QImage image = picture(row, ground);
            // A clear fill leaves the ground as it is; any other has to be blended over the ground
            // to get the colour the picture holds.
            const QColor expected = c.fill.alpha() == 0 ? ground : over(c.fill, ground);
            // Clear of every piece, and the rounded corner cut away.
            EXPECT_TRUE(sameColor(image.pixelColor(150, 2), expected));
            // The tolerance is wide because antialiasing can let a trace of the fill into the
            // corner pixel.
            EXPECT_TRUE(sameColor(image.pixelColor(0, 0), ground, 40));
            if (c.pointer) {
                // Leaving has to undo the hover, or the row would stay lit after the pointer moved
                // on.
                QEvent leave(QEvent::Leave);
                QApplication::sendEvent(&row, &leave);
                EXPECT_FALSE(row.hovering());
            }
        }
    }
}

TEST_F(FileTreeRowTest, AClickAnywhereOnTheRowRunsItsActionOnce)
{
    int runs = 0;
    FileTreeRow::Props props = treeRow(u"src"_s, 1, RowKind::folder(true), FileMark::Kind::modified);
    props.action = [&runs] { ++runs; };
    QWidget window;
    // The window is the row's parent and deletes it.
    auto *row = new FileTreeRow(props, &window);
    KitIdentity::setIdentifier(*row, u"tree-row"_s);
    layOut(window, 400);
    // Set after layOut, so that the row has the size the points below are worked out for.
    row->resize(400, 28);
    FileTreeRow *found = byIdentifier<FileTreeRow>(window, u"tree-row"_s);
    ASSERT_EQ(found, row);
    // The chevron, the mark, the gap after the name, the size column, the trailing padding.
    const QList<QPoint> points { { 31, 14 }, { 51, 14 }, { 200, 3 }, { 290, 14 }, { 396, 27 } };
    // At depth 1 with a mark the chevron spans 26 to 36 and the mark 43 to 59, so 31 and 51 are
    // their centres. The size column runs from 262 to 318 with its centre at 290, and 396 lies in
    // the last 10 points.
    for (const QPoint &point : points) {
        SCOPED_TRACE(point.x());
        // Comparing with the count just before the click keeps a failure at one point from
        // spoiling the checks of the next.
        const int before = runs;
        QTest::mouseClick(row, Qt::LeftButton, {}, point);
        EXPECT_EQ(runs, before + 1);
    }
}

TEST_F(FileTreeRowTest, AssistiveTechnologyReadsTheNameTheSelectionAndTheMark)
{
    for (const bool selected : { false, true }) {
        SCOPED_TRACE(selected);
        FileTreeRow::Props props = treeRow(u"main.swift"_s, 0, RowKind::file(), FileMark::Kind::deleted);
        props.selected = selected;
        FileTreeRow row(props);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&row);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->role(), QAccessible::Button);
        EXPECT_EQ(accessible->text(QAccessible::Name), u"main.swift"_s);
        // The state is a bit field, turned into a bool here to compare it with the flag.
        EXPECT_EQ(bool(accessible->state().selected), selected);
        // The mark is the row's one child there; icons and chevron are painted, not widgets.
        ASSERT_EQ(accessible->childCount(), 1);
        EXPECT_EQ(accessible->child(0)->text(QAccessible::Name), u"Deleted"_s);
    }
}

TEST_F(FileTreeRowTest, AGoneFileIsStruckThroughInTheThirdTextColour)
{
    const ScopedAppearance pinned(Appearance::light);
    // Both pictures come from the same text, size and frame and differ in the gone flag alone. The
    // strip starts at the name, at 48, and its 120 points end at 168, well before the size column
    // at 262, so it holds nothing but the name.
    const auto nameInk = [](bool gone) {
        FileTreeRow::Props props = treeRow(u"removed.txt"_s, 0, RowKind::file());
        props.gone = gone;
        FileTreeRow row(props);
        row.resize(400, 28);
        const QRectF name = row.frames().name;
        return picture(row).copy(QRect(int(name.left()), 0, 120, 28));
    };
    const QImage gone = nameInk(true);
    const QImage kept = nameInk(false);
    // The longest run of inked pixels along one pixel row: a strike line crosses the whole name.
    const auto longestRun = [](const QImage &image) {
        int longest = 0;
        for (int y = 0; y < image.height(); ++y) {
            int run = 0;
            for (int x = 0; x < image.width(); ++x) {
                // One faint pixel ends a run: ink, ink, gap, ink counts 1, 2, 0, 1, so the longest
                // is 2.
                run = image.pixelColor(x, y).alpha() > 100 ? run + 1 : 0;
                longest = std::max(longest, run);
            }
        }
        return longest;
    };
    const QRect goneInk = inkedBounds(gone);
    // Three pixels are allowed for soft line ends. In the name without a line, the gaps between
    // letters must keep the longest run under half of the width.
    EXPECT_GE(longestRun(gone), goneInk.width() - 3);
    EXPECT_LT(longestRun(kept), inkedBounds(kept).width() / 2);
    // Drawn in text3, which is ink made translucent: where glyph and strike line cross, the two
    // layers add up, but nowhere is it the opaque ink of a file that is still there.
    const auto strongest = [](const QImage &image) {
        int most = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                most = std::max(most, image.pixelColor(x, y).alpha());
        return most;
    };
    const qreal text3 = WorkspaceTheme::text3().alphaF();
    EXPECT_GE(strongest(gone), int(255 * text3) - 4);
    // Two layers of alpha a let (1 - a) * (1 - a) of the ground through, so a crossing has the
    // rest as its alpha. For example, an alpha of 0.4 would give 0.64 there, and the two bounds
    // would be about 98 and 167 out of 255.
    EXPECT_LE(strongest(gone), int(255 * (1 - (1 - text3) * (1 - text3))) + 4);
    EXPECT_GE(strongest(kept), 253);
}

TEST_F(FileTreeRowTest, ALongNameIsShortenedInTheMiddleSoItsExtensionShows)
{
    const QString name = u"a-very-long-file-name-that-will-not-fit-in-the-row-at-all.swift"_s;
    FileTreeRow row(treeRow(name, 2, RowKind::file()));
    // At depth 2 the name starts at 80, and at this width it ends at 174, which leaves 94 points
    // for it. At 900 it has 674, and the full text comes back.
    row.resize(320, 28);
    const QString shown = row.shownName();
    EXPECT_NE(shown, name);
    EXPECT_TRUE(shown.contains(u'…'));
    EXPECT_TRUE(shown.startsWith(u"a-very"_s));
    EXPECT_TRUE(shown.endsWith(u".swift"_s));
    row.resize(900, 28);
    EXPECT_EQ(row.shownName(), name);
}

TEST_F(FileTreeRowTest, FolderKindsDifferByTheirOpenFlagOnly)
{
    EXPECT_EQ(RowKind::folder(true), RowKind::folder(true));
    EXPECT_NE(RowKind::folder(true), RowKind::folder(false));
    EXPECT_NE(RowKind::file(), RowKind::image());
    // The open flag counts for folders only: a file kind built by hand with the flag set equals
    // the plain one.
    EXPECT_EQ((RowKind { RowKind::Case::file, true }), RowKind::file());
}

} // namespace

namespace {

// Fills a sheet with one row for each state worth seeing, all at the given width. Adding, removing
// or changing a row also changes the wide sheet, which has to match its stored image.
void addTreeRenders(test::RenderSheet &sheet, int width)
{
    // Returns the row, so that it can still be changed after it has joined the sheet, as the
    // disabled one is.
    const auto add = [&](const QString &caption, FileTreeRow::Props props) {
        auto *row = new FileTreeRow(std::move(props));
        row->setFixedWidth(width);
        sheet.add(caption, row);
        return row;
    };
    const auto withColumns = [](FileTreeRow::Props props, const QString &size, const QString &time) {
        props.size = size;
        props.time = time;
        return props;
    };
    add(u"open folder, depth 0"_s, withColumns(treeRow(u"Sources"_s, 0, RowKind::folder(true)), QString(), u"2m"_s));
    add(u"closed folder, depth 1, modified"_s,
        withColumns(treeRow(u"Kit"_s, 1, RowKind::folder(false), FileMark::Kind::modified), QString(), u"5m"_s));
    add(u"file, depth 2, added"_s,
        withColumns(treeRow(u"CodeView.cpp"_s, 2, RowKind::file(), FileMark::Kind::added), u"12 KB"_s, u"just now"_s));
    add(u"image, depth 2"_s, withColumns(treeRow(u"icon.png"_s, 2, RowKind::image()), u"4 KB"_s, u"1h"_s));
    FileTreeRow::Props gone
        = withColumns(treeRow(u"Old.cpp"_s, 2, RowKind::file(), FileMark::Kind::deleted), u"3 KB"_s, u"1d"_s);
    gone.gone = true;
    add(u"gone, deleted"_s, gone);
    FileTreeRow::Props selected = withColumns(treeRow(u"main.cpp"_s, 1, RowKind::file()), u"900 B"_s, u"3d"_s);
    selected.selected = true;
    add(u"selected"_s, selected);
    FileTreeRow::Props hovered = withColumns(treeRow(u"README.md"_s, 0, RowKind::file()), u"1 KB"_s, u"Jan 4"_s);
    hovered.look = KitLook::hover;
    add(u"hover look"_s, hovered);
    // Copied from the hovered row, so the look is the only prop in which the two differ.
    FileTreeRow::Props pressed = hovered;
    pressed.look = KitLook::pressed;
    add(u"pressed look (no change)"_s, pressed);
    FileTreeRow::Props both = selected;
    both.look = KitLook::hover;
    add(u"selected and hovered"_s, both);
    add(u"long name, no size or time"_s,
        treeRow(u"a-very-long-file-name-that-will-not-fit-in-a-narrow-row.swift"_s, 3, RowKind::file(),
            FileMark::Kind::modified));
    auto *disabled = add(u"disabled"_s, withColumns(treeRow(u"locked.txt"_s, 0, RowKind::file()), u"1 KB"_s, u"2h"_s));
    // Being disabled is a state of the widget and not one of the props, so it is set on the row
    // itself.
    disabled->setEnabled(false);
}

TEST_F(FileTreeRowTest, RendersInBothAppearancesNarrowAndWide)
{
    for (const auto &[name, width] :
        { std::pair { u"file-tree-row-narrow"_s, 300 }, std::pair { u"file-tree-row-wide"_s, 520 } }) {
        SCOPED_TRACE(name.toStdString());
        test::RenderSheet sheet(name);
        addTreeRenders(sheet, width);
        const QImage light = sheet.renderAll();
        EXPECT_FALSE(light.isNull());
        // Only the wide sheet is compared with a stored image, in the dark appearance; the narrow
        // one only has to render.
        if (width == 520) {
            const QImage dark = sheet.render(Appearance::dark, 1);
            const QString golden
                = QStringLiteral(QT_TESTCASE_SOURCEDIR) + u"/Quenby/Shell/Kit/Goldens/file-tree-row-dark@1x.png"_s;
            // The limit lets a slight difference through instead of asking for equal pixels.
            EXPECT_LT(test::RenderSheet::goldenDifference(dark, golden), 0.005);
        }
    }
}

// Each mark is its tone's square with its letter in the tone's ink, in the look it is drawn
// in: sampled in the mark's own frame, the edge of the square is the tint over the ground and
// its middle holds the ink, so a mark drawn in another kind's tone, in the other look's, or
// without its letter shows here.
TEST_F(FileTreeRowTest, EachMarkDrawsItsTintAndLetterInBothAppearances)
{
    test::RenderSheet sheet(u"file-mark"_s, 3);
    for (const FileMark::Kind kind : FileMark::allKinds)
        sheet.add(FileMark::label(kind), new FileMark({ kind }));
    sheet.renderChecked();
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        SCOPED_TRACE(appearance == Appearance::light ? "light" : "dark");
        const QImage image = sheet.render(appearance, 1);
        // The sheet is told its appearance directly. This pin is for the theme colours read below,
        // which must come from the same look as the picture.
        const ScopedAppearance pinned(appearance);
        const QColor ground = WorkspaceTheme::background();
        // Each kind's tone, from the theme's tokens: added green, changed blue, deleted red.
        const struct
        {
            FileMark::Kind kind;
            QColor tint;
            QColor ink;
        } tones[] = {
            { FileMark::Kind::added, WorkspaceTheme::addBG(), WorkspaceTheme::add() },
            { FileMark::Kind::modified, WorkspaceTheme::infoBG(), WorkspaceTheme::info() },
            { FileMark::Kind::deleted, WorkspaceTheme::delBG(), WorkspaceTheme::del() },
        };
        for (const auto &[kind, tintToken, inkToken] : tones) {
            SCOPED_TRACE(FileMark::raw(kind).toStdString());
            const QImage mark = sheet.cell(image, FileMark::label(kind));
            // Asserted, because the sample points below are fixed and fit a picture of this size.
            ASSERT_EQ(mark.size(), QSize(int(FileMark::side), int(FileMark::side)));
            const QColor tint = over(tintToken, ground);
            // The square's edges, clear of its rounded corners and of the letter.
            for (const QPoint at : { QPoint(1, 8), QPoint(14, 8), QPoint(8, 1), QPoint(8, 14) }) {
                EXPECT_TRUE(sameColor(mark.pixelColor(at), tint, 3))
                    << at.x() << "," << at.y() << ": " << mark.pixelColor(at).name().toStdString() << " for "
                    << tint.name().toStdString();
            }
            // The letter: the ink of its tone reached in the middle, and nowhere another's.
            const QColor ink = over(inkToken, ground);
            // Counts pixels close to the tone's ink in the middle 10 by 10 of the mark. Matching
            // its own ink is loose, at 24, since antialiasing softens thin strokes; matching
            // another tone's is held to 6, so that a blend passing near that colour is not taken
            // for it.
            int inked = 0;
            for (int y = 3; y < 13; ++y) {
                for (int x = 3; x < 13; ++x) {
                    if (sameColor(mark.pixelColor(x, y), ink, 24))
                        ++inked;
                    for (const auto &other : tones) {
                        // Skips the tone's own ink, which is expected here.
                        if (other.ink != inkToken) {
                            EXPECT_FALSE(sameColor(mark.pixelColor(x, y), over(other.ink, ground), 6)) << x << "," << y;
                        }
                    }
                }
            }
            // Four of the 100 pixels looked at are enough to show that the letter was drawn.
            EXPECT_GE(inked, 4) << "no letter in the ink of " << ink.name().toStdString();
        }
    }
}

} // namespace
