/*
 * Checks the small widgets of the page one at a time, by geometry, by sampled pixels and by
 * drawing them together. Each test lays its widget out at a set width before measuring, because
 * positions and heights mean nothing until then. Colour checks draw the widget over a known ground
 * and compare single pixels with the theme's colours composited in the same order. The last test
 * puts the pieces on one sheet at two widths and asserts little beyond the wrapping row's height.
 */
#include "Shell/ThisMac/DeviceHead.h"
#include "Shell/ThisMac/FolderHead.h"
#include "Shell/ThisMac/StatBox.h"
#include "Shell/ThisMac/WrapRow.h"

#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/RuntimeTag.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"

#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace quenby;
using namespace quenby::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// The cells' left edges and widths in the head row.
QList<QPair<int, int>> headCells(ThisMacHeadRow &head)
{
    QList<QPair<int, int>> cells;
    for (QWidget *cell : head.cellViews())
        cells.append({ cell->geometry().left(), cell->width() });
    return cells;
}

} // namespace

TEST(ThisMacPiecesTest, StatBoxPadsItsContentOnTheSurfaceWithAHairlineEdge)
{
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        SCOPED_TRACE(appearance == Appearance::light ? "light" : "dark");
        // Pinned before the box is built and the theme colours are read, so both sides of each
        // comparison use the same appearance.
        const ScopedAppearance pinned(appearance);
        auto *figure = new QLabel(u"42 GB"_s);
        StatBox box(figure);
        layOut(box, 240);
        EXPECT_EQ(figure->geometry().topLeft(), QPoint(StatBox::padding, StatBox::padding));
        EXPECT_EQ(figure->width(), 240 - 2 * StatBox::padding);
        // The height follows the content: the label's own hint plus the padding above and below
        // it.
        EXPECT_EQ(box.sizeHint().height(), figure->sizeHint().height() + 2 * StatBox::padding);

        const QColor ground = WorkspaceTheme::background();
        const QImage image = picture(box, ground);
        // Theme colours may be translucent, so the expected ones are composited too: the surface
        // over the ground here, and the hairline over that surface below.
        const QColor surface = over(WorkspaceTheme::surface(), ground);
        // Sampled near the bottom edge, since the middle of the box holds the figure's text. The
        // two edge samples below allow a difference of 3.
        EXPECT_TRUE(sameColor(image.pixelColor(box.width() / 2, box.height() - 6), surface));
        EXPECT_TRUE(sameColor(image.pixelColor(box.width() / 2, 0), over(WorkspaceTheme::line(), surface), 3));
        EXPECT_TRUE(sameColor(image.pixelColor(0, box.height() / 2), over(WorkspaceTheme::line(), surface), 3));
        // The corners of 16 leave the very corner to the ground.
        EXPECT_TRUE(sameColor(image.pixelColor(1, 1), ground));
    }
}

TEST(ThisMacPiecesTest, HeadsTitleTheirColumnsAtTheRowsWidths)
{
    struct Case
    {
        const char *name;
        ThisMacHeadRow *head;
        QStringList titles;
        // The fixed cells' widths, left to right; the flexible one takes the rest.
        QList<int> fixed;
    };
    DeviceHead devices;
    FolderHead folders;
    // The empty titles at both ends stand for cells that show no text. Each row has one more title
    // than fixed widths, because the flexible cell is left out of the latter.
    const QList<Case> cases {
        { "devices", &devices, { {}, u"Device"_s, u"System"_s, u"Agents"_s, u"State"_s, {} },
            { 15, 190, 90, 190, 26 } },
        { "folders", &folders, { {}, u"Folder"_s, u"Agents"_s, u"Size"_s, {} }, { 15, 90, 64, 26 } },
    };
    constexpr int width = 900;
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        layOut(*test.head, width);
        EXPECT_EQ(test.head->height(), ThisMacHeadRow::rowHeight);
        QStringList shown;
        for (int i = 0; i < test.head->cellViews().size(); ++i)
            shown.append(test.head->shownTitle(i));
        EXPECT_EQ(shown, test.titles);

        const QList<QPair<int, int>> cells = headCells(*test.head);
        EXPECT_EQ(cells.first().first, ThisMacHeadRow::padding);
        EXPECT_EQ(cells.last().first + cells.last().second, width - ThisMacHeadRow::padding);
        // What remains after both paddings, the gaps between cells and the fixed widths. The
        // devices' fixed cells add up to 511 and have five gaps, so their flexible cell gets 389
        // less two paddings and five gaps; for the folders it is 705 less two paddings and four
        // gaps.
        int flexible = width - 2 * ThisMacHeadRow::padding - ThisMacHeadRow::gap * int(cells.size() - 1);
        for (const int fixed : test.fixed)
            flexible -= fixed;
        QList<int> widths;
        for (qsizetype i = 0; i < cells.size(); ++i) {
            widths.append(cells.at(i).second);
            if (i > 0) {
                // Cells follow each other with exactly one gap, so together with the two edge
                // checks above the row is filled with no overlap or slack.
                EXPECT_EQ(cells.at(i).first, cells.at(i - 1).first + cells.at(i - 1).second + ThisMacHeadRow::gap);
            }
        }
        QList<int> expected = test.fixed;
        // The flexible cell is the second in both heads, so the devices expect 15, flexible, 190,
        // 90, 190, 26. A head that flexes another column would need its own index here.
        expected.insert(1, flexible);
        EXPECT_EQ(widths, expected);
    }
}

TEST(ThisMacPiecesTest, HeadsAreDrawnOnTheHeadFillOverARule)
{
    const ScopedAppearance pinned(Appearance::light);
    FolderHead head;
    layOut(head, 600);
    const QColor ground = WorkspaceTheme::background();
    const QImage image = picture(head, ground);
    // A point between titles shows the head fill; the bottom line is the rule's.
    EXPECT_TRUE(sameColor(image.pixelColor(4, 4), over(WorkspaceTheme::surfaceHead(), ground)));
    // Only a difference from the fill is asked for, so the rule's exact colour is not fixed by
    // this test.
    EXPECT_FALSE(sameColor(image.pixelColor(4, head.height() - 1), image.pixelColor(4, 4)));
}

TEST(ThisMacPiecesTest, RendersThePiecesNarrowAndWide)
{
    for (const int width : { 420, 960 }) {
        SCOPED_TRACE(width);
        // The width is part of the sheet's name, which keeps the two passes apart:
        // this-mac-pieces-420 and this-mac-pieces-960.
        RenderSheet sheet(u"this-mac-pieces-%1"_s.arg(width));
        auto *statColumn = new QWidget;
        auto *statLayout = new QVBoxLayout(statColumn);
        // No margins of its own, so the inset seen around the text is the StatBox's padding alone.
        statLayout->setContentsMargins(0, 0, 0, 0);
        auto *label = new QLabel(u"Disk"_s);
        label->setFont(WorkspaceFont::font(12.5, QFont::Medium));
        auto *figure = new QLabel(u"118 GB free of 494 GB"_s);
        figure->setFont(WorkspaceFont::font(16, QFont::DemiBold));
        statLayout->addWidget(label);
        statLayout->addWidget(figure);
        auto *stat = new StatBox(statColumn);
        // Every piece is fixed at 64 less than the sheet, which makes 356 and 896.
        stat->setFixedWidth(width - 64);
        sheet.add(u"StatBox"_s, stat);

        auto *devices = new DeviceHead;
        devices->setFixedWidth(width - 64);
        sheet.add(u"DeviceHead"_s, devices);
        auto *folders = new FolderHead;
        folders->setFixedWidth(width - 64);
        sheet.add(u"FolderHead"_s, folders);

        auto *tags = new WrapRow(12, 10);
        // Types repeat to give the row enough tags to wrap, and the unknown one carries markup
        // characters so the sheet shows how a tag draws such text.
        for (const QString &type : { u"claude-code"_s, u"codex"_s, u"opencode"_s, u"an-unknown-runtime-<b>x</b>"_s,
                 u"claude-code"_s, u"codex"_s, u"opencode"_s, u"claude-code"_s })
            tags->add(new RuntimeTag({ type, std::nullopt, 13 }));
        tags->setFixedWidth(width - 64);
        sheet.add(u"WrapRow"_s, tags);
        const QImage image = sheet.renderAll(width);
        EXPECT_FALSE(image.isNull());
        // The tags wrap onto more lines when the row is narrow.
        EXPECT_EQ(tags->height(), tags->heightForWidth(width - 64));
    }
}
