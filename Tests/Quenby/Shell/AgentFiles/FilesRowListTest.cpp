/*
 * Checks a scrolling list that keeps widgets just for the rows near its viewport. Lines go in
 * through setLines, and the tests then look at built() for the widgets that exist, bindings() for
 * how often rows were given props, and contentHeight() for the full scroll length. Rows are 28
 * high and inset 8 at each side, so expected positions follow from the index. A row can be brought
 * in from far away with reveal().
 */
#include "Shell/AgentFiles/FilesRowList.h"

#include "Files/FilesWords.h"
#include "Shell/Kit/FileTreeRow.h"
#include "Shell/Kit/KitWrapText.h"

#include "Support/TextRules.h"
#include "Support/WidgetProbe.h"

#include <QLabel>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Makes file rows numbered from `from`, named with five padded digits (7 becomes 00007.txt) so
// that name order and index order agree. Calling it again with the same arguments gives equal
// lines, which the unchanged-list check relies on.
QList<FilesRowList::Line> rowListLines(int count, int from = 0)
{
    QList<FilesRowList::Line> lines;
    for (int i = from; i < from + count; ++i) {
        FilesRow row = FilesRow::make(u"logs/%1.txt"_s.arg(i, 5, 10, QLatin1Char('0')),
            u"%1.txt"_s.arg(i, 5, 10, QLatin1Char('0')), 1, FilesRow::Kind { FilesRow::Kind::File {} });
        row.size = i;
        lines.append({ .row = row, .selected = false, .counts = false });
    }
    return lines;
}

// A list 300 points high in a window, its rows named after their files.
class FilesRowListTest : public ::testing::Test
{
protected:
    // Counts the paging widgets made. Declared ahead of the list because the list's second
    // function writes to it.
    int pagingRows = 0;
    // Two functions feed the list: one turns a line into props for a file row, the other builds a
    // whole widget for a paging row.
    FilesRowList list { [](const FilesRowList::Line &line) {
                           return FileTreeRow::Props { .name = TextRules::shownName(line.row.name),
                               .depth = line.row.depth,
                               .kind = FileTreeRow::Kind::file(),
                               .mark = std::nullopt,
                               .size = FilesWords::size(line.row.size),
                               .time = std::nullopt,
                               .selected = line.selected,
                               .gone = false,
                               .look = std::nullopt,
                               .action = {} };
                       },
        [this](const FilesRow &row, QWidget *parent) {
            ++pagingRows;
            auto *made = new QLabel(u"more of "_s + row.path, parent);
            // Gives builtNames() something to report for a widget that isn't a FileTreeRow.
            made->setObjectName(u"paging"_s);
            return made;
        } };

    void SetUp() override
    {
        layOut(list, 360);
        list.resize(360, 300);
        QCoreApplication::processEvents();
    }

    // Names what is built now, in the order built() gives: file rows by their drawn name, others
    // by object name.
    QStringList builtNames() const
    {
        QStringList names;
        for (QWidget *row : list.built()) {
            if (auto *file = qobject_cast<FileTreeRow *>(row))
                names.append(file->props().name.text());
            else
                names.append(row->objectName());
        }
        return names;
    }
};

TEST_F(FilesRowListTest, OnlyTheRowsNearTheViewportHaveWidgets)
{
    list.setLines(rowListLines(10'000), u"A note after the last row."_s);
    // 300 points of rows and 240 beyond: a few dozen widgets for ten thousand rows.
    EXPECT_EQ(list.contentHeight(), 28 * 10'000 + list.note()->height() + 8);
    EXPECT_EQ(list.widget()->height(), list.contentHeight());
    QList<QWidget *> built = list.built();
    // The bounds in whole rows: 300 / 28 is 10 to fill the viewport, and (300 + 240) / 28 + 2 is
    // 21 with the margin below it.
    EXPECT_GE(built.size(), 300 / 28);
    EXPECT_LE(built.size(), (300 + 240) / 28 + 2);
    EXPECT_EQ(builtNames().first(), u"00000.txt"_s);
    // Each in its place, inset 8 on both sides.
    EXPECT_EQ(built.at(3)->geometry(), QRect(8, 3 * 28, list.viewport()->width() - 16, 28));

    // Far down, the rows there are built and those at the top given back.
    QWidget *deep = list.reveal(7'000);
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(qobject_cast<FileTreeRow *>(deep)->props().name.text(), u"07000.txt"_s);
    // Row 7,000 sits at 196,000 from its index alone, though the rows before it were never all
    // built.
    EXPECT_EQ(deep->y(), 7'000 * 28);
    EXPECT_FALSE(builtNames().contains(u"00000.txt"_s));
    // In the middle of the list the 240 margin applies both above and below: 780 / 28 + 2 is 29.
    EXPECT_LE(list.built().size(), (300 + 2 * 240) / 28 + 2);
    // At the end, the note follows the last row.
    list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
    EXPECT_TRUE(builtNames().contains(u"09999.txt"_s));
    EXPECT_EQ(list.note()->y(), 10'000 * 28);
    EXPECT_TRUE(shownIn(list, list.note()));
    EXPECT_EQ(list.note()->findChild<KitWrapText *>()->text(), u"A note after the last row."_s);
    // The last valid index is 9,999; one past it gives null rather than the nearest row.
    EXPECT_EQ(list.reveal(10'000), nullptr);
}

TEST_F(FilesRowListTest, ANewListTouchesOnlyTheRowsThatChanged)
{
    list.setLines(rowListLines(200), std::nullopt);
    // The baseline for the counts below: one binding for each row built by the first list.
    const qint64 first = list.bindings();
    EXPECT_EQ(first, list.built().size());
    // Keeps the widget pointers, so the later checks can tell a moved widget from one made again.
    const QList<QWidget *> before = list.built();

    // The same list again changes nothing.
    list.setLines(rowListLines(200), std::nullopt);
    EXPECT_EQ(list.bindings(), first);

    // One row inserted at the top: it alone gets props; the others move down, kept.
    QList<FilesRowList::Line> shifted = rowListLines(200);
    FilesRow inserted = FilesRow::make(u"logs/new.txt"_s, u"new.txt"_s, 1, FilesRow::Kind { FilesRow::Kind::File {} });
    shifted.prepend({ .row = inserted, .selected = false, .counts = false });
    list.setLines(shifted, std::nullopt);
    EXPECT_EQ(list.bindings(), first + 1);
    EXPECT_EQ(builtNames().first(), u"new.txt"_s);
    // The same widget as before, one row lower and still showing its old name.
    EXPECT_EQ(before.at(0)->y(), 28);
    EXPECT_EQ(qobject_cast<FileTreeRow *>(before.at(0))->props().name.text(), u"00000.txt"_s);

    // A row chosen: it alone is given props again, and draws selected.
    shifted[5].selected = true;
    list.setLines(shifted, std::nullopt);
    // One more than after the insertion, so the selection didn't rebind its neighbours.
    EXPECT_EQ(list.bindings(), first + 2);
    EXPECT_TRUE(qobject_cast<FileTreeRow *>(list.reveal(5))->props().selected);
}

TEST_F(FilesRowListTest, APagingRowIsMadeAgainOnlyForNewCounts)
{
    QList<FilesRowList::Line> lines = rowListLines(3);
    // The last argument is the paging row's key. It stays the same for the next page while the
    // counts inside the kind change.
    FilesRow more
        = FilesRow::make(u"logs"_s, QString(), 1, FilesRow::Kind { FilesRow::Kind::More { 3, 9 } }, u"logs/<more>"_s);
    lines.append({ .row = more, .selected = false, .counts = false });
    list.setLines(lines, std::nullopt);
    EXPECT_EQ(builtNames(), (QStringList { u"00000.txt"_s, u"00001.txt"_s, u"00002.txt"_s, u"paging"_s }));
    EXPECT_EQ(pagingRows, 1);
    EXPECT_EQ(list.built().last()->geometry(), QRect(8, 3 * 28, 360 - 16, 28));
    // The next page came: the paging row moves down with its new counts.
    QList<FilesRowList::Line> longer = rowListLines(6);
    more.kind = FilesRow::Kind { FilesRow::Kind::More { 6, 9 } };
    longer.append({ .row = more, .selected = false, .counts = false });
    list.setLines(longer, std::nullopt);
    QCoreApplication::processEvents();
    // The counts went from 3 of 9 to 6 of 9, so a second widget was made even though the key is
    // unchanged.
    EXPECT_EQ(pagingRows, 2);
    EXPECT_EQ(builtNames().size(), 7);
    // Six file rows stand above it: 6 * 28 = 168.
    EXPECT_EQ(list.built().last()->y(), 6 * 28);
    // The list emptied: no widget shows.
    list.setLines({}, std::nullopt);
    EXPECT_TRUE(list.built().isEmpty());
    // Without rows or a note, just the 8 of space at the end is left.
    EXPECT_EQ(list.contentHeight(), 8);
}

} // namespace
