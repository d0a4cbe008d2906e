#include "Shell/Kit/KitTable.h"

#include "Design/ScopedAppearance.h"
#include "Shell/Kit/KitKebab.h"
#include "Shell/Kit/KitTableRow.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <random>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

namespace Theme = WorkspaceTheme;

struct Sample
{
    QString id;
    QString name;
    QString state;
    bool ended = false;
    bool needsYou = false;
};

const QList<Sample> samples {
    { u"a1"_s, u"Review the parser"_s, u"Running"_s },
    { u"a2"_s, u"Fix flaky upload test"_s, u"Waiting"_s, false, true },
    { u"a3"_s, u"Port the settings page"_s, u"Ended"_s, true },
};

// What a page records of the table's actions.
struct Record
{
    QList<int> selected;
    QList<int> opened;
    QList<int> menus;
    int kebabs = 0;
};

KitTable::Props sampleProps(Record &record, const QList<Sample> &rows = samples)
{
    KitTable::Props props;
    props.columns = {
        { u"AGENT"_s, std::nullopt },
        { u"STATE"_s, 150.0 },
        { u"Working on"_s, 190.0 },
        { u"Last"_s, 150.0 },
        { u"Cost"_s, 98.0, Qt::AlignRight },
    };
    for (const Sample &sample : rows)
        props.rows.append(sample.id);
    props.dim = [rows](int row) { return rows.at(row).ended; };
    props.attention = [rows](int row) { return rows.at(row).needsYou; };
    props.onSelect = [&record](int row) { record.selected.append(row); };
    props.onOpen = [&record](int row) { record.opened.append(row); };
    props.cell = [rows](int row, int column) -> QWidget * {
        const Sample &sample = rows.at(row);
        const QString texts[] = { sample.name, sample.state, u"src/parser.cpp"_s, u"2 min ago"_s, u"$0.42"_s };
        return new QLabel(texts[column]);
    };
    return props;
}

TEST(KitTableTest, ColumnsLineUpUnderTheirLabelsAtTheWorkedWidths)
{
    Record record;
    KitTable table(sampleProps(record));
    EXPECT_EQ(table.minimumTableWidth(), 563);
    EXPECT_EQ(table.sizeHint().width(), 563);
    test::layOut(table, 700);
    ASSERT_EQ(table.rowCount(), 3);
    EXPECT_FALSE(table.scrolls());

    const QList<int> slotStarts { 0, 180, 313, 481, 614 };
    for (int column = 0; column < 4; ++column) {
        SCOPED_TRACE(column);
        const QWidget *label = table.header()->findChildren<QWidget *>().at(column);
        const QWidget *cell = table.row(1)->columns().itemAt(column)->widget();
        EXPECT_EQ(label->mapTo(&table, QPoint(0, 0)).x(), slotStarts[column] + 12);
        EXPECT_EQ(cell->mapTo(&table, QPoint(0, 0)).x(), slotStarts[column] + 12);
    }
    // The trailing column's cell ends 12 points before the slot's right end (614 + 87).
    const QWidget *cost = table.row(0)->columns().itemAt(4)->widget();
    EXPECT_EQ(cost->mapTo(&table, QPoint(cost->width(), 0)).x(), 614 + 87 - 12);
}

TEST(KitTableTest, NarrowerThanItsMinimumTheTableScrollsSidewaysAtTheMinimum)
{
    Record record;
    KitTable table(sampleProps(record));
    test::layOut(table, 400);
    EXPECT_TRUE(table.scrolls());
    QScrollArea *scroller = table.scrollArea();
    ASSERT_NE(scroller, nullptr);
    EXPECT_EQ(scroller->widget()->width(), 563);
    EXPECT_GT(scroller->horizontalScrollBar()->maximum(), 0);
    // The columns resolve exactly as at the minimum: 180, 98, 124, 98, 64 (564 in all).
    const QWidget *last = table.row(0)->columns().itemAt(4)->widget();
    EXPECT_EQ(last->mapTo(scroller->widget(), QPoint(last->width(), 0)).x(), 564 - 12);
    // The bar's height joins the table's.
    EXPECT_GT(table.heightForWidth(400), table.heightForWidth(700));
}

TEST(KitTableTest, HeaderShowsTitlesInLabelCase)
{
    Record record;
    KitTable table(sampleProps(record, {}));
    QStringList titles;
    for (const QWidget *label : table.header()->findChildren<QWidget *>())
        titles.append(label->accessibleName());
    EXPECT_EQ(titles, (QStringList { u"Agent"_s, u"State"_s, u"Working on"_s, u"Last"_s, u"Cost"_s }));
}

TEST(KitTableTest, WithoutRecordsOnlyTheHeaderShowsAndItsLineFallsUnderTheEdge)
{
    const ScopedAppearance pinned(Appearance::light);
    Record record;
    KitTable table(sampleProps(record, {}));
    test::layOut(table, 600);
    EXPECT_EQ(table.rowCount(), 0);
    EXPECT_EQ(table.height(), KitTable::headerHeight - 1);
    const QImage image = test::picture(table, Theme::background());
    // The last line of pixels is the border, not the header's strong line.
    const QColor head = test::over(Theme::surfaceHead(), test::over(Theme::surface(), Theme::background()));
    const QColor border = test::over(Theme::line(), head);
    EXPECT_TRUE(test::sameColor(image.pixelColor(300, table.height() - 1), border, 3))
        << image.pixelColor(300, table.height() - 1).name().toStdString();
    // Between two labels: the head's fill.
    EXPECT_TRUE(test::sameColor(image.pixelColor(150, 4), head, 3));
}

TEST(KitTableTest, RowsShowSelectionDimTextAttentionAndTheirRule)
{
    const ScopedAppearance pinned(Appearance::light);
    Record record;
    KitTable::Props props = sampleProps(record);
    props.selected = u"a2"_s;
    KitTable table(props);
    test::layOut(table, 700);

    EXPECT_FALSE(table.row(0)->props().selected);
    EXPECT_TRUE(table.row(1)->props().selected);
    EXPECT_FALSE(table.row(2)->props().selected);
    EXPECT_EQ(table.row(0)->palette().color(QPalette::WindowText), Theme::ink());
    EXPECT_EQ(table.row(2)->palette().color(QPalette::WindowText), Theme::text3());

    const QImage image = test::picture(table, Theme::background());
    const KitTableRow &selected = *table.row(1);
    const QPoint inside = selected.mapTo(&table, QPoint(300, 3));
    EXPECT_TRUE(test::sameColor(image.pixelColor(inside), Theme::selected(), 3));
    // The attention bar: 3 points of warnDot at the row's leading edge, inside the border.
    const QPoint bar = selected.mapTo(&table, QPoint(2, selected.height() / 2));
    EXPECT_TRUE(test::sameColor(image.pixelColor(bar), Theme::warnDot(), 3));
    const QPoint pastBar = selected.mapTo(&table, QPoint(4, selected.height() / 2));
    EXPECT_TRUE(test::sameColor(image.pixelColor(pastBar), Theme::selected(), 3));
    // The first row's rule along its bottom.
    const KitTableRow &first = *table.row(0);
    const QPoint rule = first.mapTo(&table, QPoint(300, first.height() - 1));
    EXPECT_TRUE(test::sameColor(image.pixelColor(rule), test::over(Theme::line(), Theme::surface()), 3));
}

TEST(KitTableTest, RowTextFollowsTheAppearance)
{
    const ScopedAppearance light(Appearance::light);
    Record record;
    KitTable table(sampleProps(record));
    test::layOut(table, 700);
    const QLabel *cell = qobject_cast<QLabel *>(table.row(0)->columns().itemAt(0)->widget());
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->palette().color(QPalette::WindowText), Theme::ink());
    const ScopedAppearance dark(Appearance::dark);
    // A change of appearance repaints the window; the rows take their colours as they paint.
    (void)test::picture(table);
    EXPECT_EQ(cell->palette().color(QPalette::WindowText), Theme::ink());
    EXPECT_EQ(table.row(2)->palette().color(QPalette::WindowText), Theme::text3());
}

TEST(KitTableTest, SelectionMatchingNoRecordHighlightsNone)
{
    Record record;
    for (const std::optional<QString> &selected : { std::optional<QString>(), std::optional<QString>(u"gone"_s) }) {
        SCOPED_TRACE(selected.value_or(u"none"_s).toStdString());
        KitTable::Props props = sampleProps(record);
        props.selected = selected;
        KitTable table(props);
        for (int i = 0; i < table.rowCount(); ++i)
            EXPECT_FALSE(table.row(i)->props().selected);
    }
}

TEST(KitTableTest, ClicksSelectDoubleClicksOpenAndSelectAnywhereOnTheRow)
{
    Record record;
    KitTable table(sampleProps(record));
    test::layOut(table, 700);
    // Empty space in a cell's padding takes the click as well as the text.
    QTest::mouseClick(table.row(2), Qt::LeftButton, {}, QPoint(600, 3));
    EXPECT_EQ(record.selected, QList<int> { 2 });
    // A double click arrives as a click and then the double click: it selects and opens.
    QTest::mouseClick(table.row(0), Qt::LeftButton, {}, QPoint(40, 15));
    QTest::mouseDClick(table.row(0), Qt::LeftButton, {}, QPoint(40, 15));
    EXPECT_EQ(record.opened, QList<int> { 0 });
    EXPECT_EQ(record.selected, (QList<int> { 2, 0 }));
    // A secondary press does not select.
    QTest::mouseClick(table.row(1), Qt::RightButton, {}, QPoint(40, 15));
    EXPECT_EQ(record.selected, (QList<int> { 2, 0 }));
}

TEST(KitTableTest, APageThatRebuildsTheTableFromItsClickHandlerIsSafe)
{
    Record record;
    KitTable::Props props = sampleProps(record);
    KitTable *table = nullptr;
    props.onSelect = [&table, &record](int row) {
        KitTable::Props next = table->props();
        next.selected = next.rows.at(row);
        next.onSelect = [&record](int again) { record.selected.append(again); };
        table->setProps(next);
        // Still running on what it captured after the table took new props.
        record.selected.append(row);
    };
    KitTable owned(props);
    table = &owned;
    test::layOut(owned, 700);
    QTest::mouseClick(owned.row(1), Qt::LeftButton, {}, QPoint(40, 15));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(record.selected, QList<int> { 1 });
    EXPECT_TRUE(owned.row(1)->props().selected);
    test::layOut(owned, 700);
    // The new rows run the new action.
    QTest::mouseClick(owned.row(2), Qt::LeftButton, {}, QPoint(40, 15));
    EXPECT_EQ(record.selected, (QList<int> { 1, 2 }));
}

TEST(KitTableTest, SetSelectedMovesTheHighlightWithoutNewRows)
{
    Record record;
    KitTable table(sampleProps(record));
    test::layOut(table, 700);
    KitTableRow *first = table.row(0);
    table.setSelected(u"a3"_s);
    EXPECT_EQ(table.row(0), first);
    EXPECT_FALSE(table.row(0)->props().selected);
    EXPECT_TRUE(table.row(2)->props().selected);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(table.row(2))->state().selected);
    table.setSelected(std::nullopt);
    EXPECT_FALSE(table.row(2)->props().selected);
}

TEST(KitTableTest, MissingActionsMakeClicksDoNothing)
{
    Record record;
    KitTable::Props props = sampleProps(record);
    props.onSelect = nullptr;
    props.onOpen = nullptr;
    KitTable table(props);
    test::layOut(table, 700);
    QTest::mouseDClick(table.row(0), Qt::LeftButton, {}, QPoint(40, 15));
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(40, 15), table.row(0)->mapToGlobal(QPoint(40, 15)));
    QApplication::sendEvent(table.row(0), &menuEvent);
    EXPECT_TRUE(record.selected.isEmpty());
    EXPECT_TRUE(record.opened.isEmpty());
    EXPECT_EQ(table.openMenu(), nullptr);
}

TEST(KitTableTest, SecondaryClickShowsTheMenuBuiltForThatRow)
{
    Record record;
    KitTable::Props props = sampleProps(record);
    props.menu = [&record](int row, QWidget *parent) {
        record.menus.append(row);
        auto *menu = new QMenu(parent);
        menu->addAction(u"Open"_s);
        menu->addAction(u"Delete…"_s);
        return menu;
    };
    KitTable table(props);
    test::layOut(table, 700);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(40, 15), table.row(1)->mapToGlobal(QPoint(40, 15)));
    QApplication::sendEvent(table.row(1), &menuEvent);
    EXPECT_EQ(record.menus, QList<int> { 1 });
    ASSERT_NE(table.openMenu(), nullptr);
    EXPECT_EQ(table.openMenu()->actions().size(), 2);
    EXPECT_TRUE(record.selected.isEmpty());
    table.openMenu()->close();
}

TEST(KitTableTest, AClickOnTheTrailingViewSelectsNothing)
{
    for (const bool button : { true, false }) {
        SCOPED_TRACE(button ? "kebab" : "label");
        Record record;
        KitTable::Props props = sampleProps(record);
        props.menu = [&record](int row, QWidget *parent) {
            record.menus.append(row);
            return new QMenu(parent);
        };
        // A kebab takes its clicks; a plain label lets them through to the row beneath,
        // which must still leave them alone.
        props.trailing = [&record, button](int) -> QWidget * {
            if (button)
                return new KitKebab({ .label = u"More"_s, .action = [&record] { ++record.kebabs; } });
            return new QLabel(u"•••"_s);
        };
        KitTable table(props);
        test::layOut(table, 700);
        QWidget *trailing = table.row(1)->trailing();
        ASSERT_NE(trailing, nullptr);
        EXPECT_EQ(trailing->geometry().right() + 1, table.row(1)->width() - KitTableRow::trailingInset);
        EXPECT_NEAR(trailing->geometry().center().y(), table.row(1)->rect().center().y(), 1);

        const QPoint middle = trailing->rect().center();
        QTest::mouseClick(trailing, Qt::LeftButton, {}, middle);
        QTest::mouseDClick(trailing, Qt::LeftButton, {}, middle);
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, middle, trailing->mapToGlobal(middle));
        QApplication::sendEvent(trailing, &menuEvent);
        EXPECT_TRUE(record.selected.isEmpty());
        EXPECT_TRUE(record.opened.isEmpty());
        EXPECT_TRUE(record.menus.isEmpty());
        EXPECT_EQ(record.kebabs > 0, button);
    }
}

TEST(KitTableTest, ATallCellSetsTheRowHeightAndTheOthersCentre)
{
    Record record;
    KitTable::Props props = sampleProps(record);
    props.cell = [](int, int column) -> QWidget * {
        auto *cell = new QWidget;
        cell->setFixedSize(30, column == 1 ? 44 : 16);
        return cell;
    };
    KitTable table(props);
    test::layOut(table, 700);
    const KitTableRow &row = *table.row(0);
    EXPECT_EQ(row.height(), 64);
    EXPECT_EQ(row.columns().itemAt(0)->widget()->geometry().center().y(), row.rect().center().y());
}

TEST(KitTableTest, EveryRowIsBuiltAndReadsAsOneSelectedElement)
{
    Record record;
    QList<Sample> many;
    for (int i = 0; i < 60; ++i)
        many.append({ u"r%1"_s.arg(i), u"Agent %1"_s.arg(i), u"Running"_s });
    KitTable::Props props = sampleProps(record, many);
    props.selected = u"r59"_s;
    KitTable table(props);
    test::layOut(table, 700);
    ASSERT_EQ(table.rowCount(), 60);
    // Rows far below any window are laid out all the same.
    EXPECT_GT(table.row(59)->geometry().top(), 1500);
    EXPECT_EQ(table.row(59)->columns().itemAt(0)->widget()->width() > 0, true);

    QAccessibleInterface *row = QAccessible::queryAccessibleInterface(table.row(59));
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->text(QAccessible::Name).startsWith(u"Agent 59, Running"_s));
    EXPECT_TRUE(row->state().selected);
    EXPECT_EQ(row->childCount(), 0);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(table.row(0))->state().selected);
}

TEST(KitTableTest, Renders)
{
    test::RenderSheet sheet(u"kit-table"_s);
    Record record;
    KitTable::Props props = sampleProps(record);
    props.selected = u"a1"_s;
    // The ••• button lies over a column kept free for it.
    props.columns.append({ QString(), 44.0 });
    props.cell = [cell = props.cell](
                     int row, int column) -> QWidget * { return column < 5 ? cell(row, column) : new QWidget; };
    props.trailing = [](int) -> QWidget * { return new KitKebab({ .label = u"More"_s }); };
    auto *table = new KitTable(props);
    table->setFixedWidth(760);
    sheet.add(u"wide, selected, dim, attention, trailing"_s, table);
    auto *empty = new KitTable(sampleProps(record, {}));
    empty->setFixedWidth(760);
    sheet.add(u"no records"_s, empty);
    const QImage light = sheet.renderAll();
    EXPECT_LT(test::RenderSheet::goldenDifference(
                  light, test::RenderSheet::goldenPath(u"Quenby/Shell/Kit/Goldens"_s, u"kit-table-light.png"_s)),
        0.01);

    // Narrower than its minimum the table keeps 563 points and scrolls sideways.
    test::RenderSheet narrow(u"kit-table-narrow"_s);
    narrow.add(u"narrow: scrolls sideways"_s, new KitTable(sampleProps(record)));
    EXPECT_FALSE(narrow.renderAll(460).isNull());
}

} // namespace
} // namespace quenby

namespace quenby {
namespace {

// A table of `count` plain rows in a scroll area 300 points tall, as a page holds it.
struct ScrolledTable
{
    explicit ScrolledTable(int count)
    {
        for (int i = 0; i < count; ++i)
            many.append({ u"r%1"_s.arg(i), u"Agent %1"_s.arg(i), u"Running"_s });
        props = sampleProps(record, many);
        props.dim = [this](int row) { return many.at(row).ended; };
        props.attention = [this](int row) { return many.at(row).needsYou; };
        props.cell = [this](int row, int column) -> QWidget * {
            ++made;
            auto *cell = new QLabel(column == 0 ? many.at(row).name : u"x"_s);
            cell->setFixedHeight(row % 7 == 3 ? 44 : 16);
            return cell;
        };
        // Every seventh row is taller: its own shape.
        props.shape = [](int row) { return row % 7 == 3 ? 1 : 0; };
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        table = new KitTable(props);
        column->addWidget(table);
        area.setWidgetResizable(true);
        area.setWidget(content);
        area.resize(720, 300);
        test::layOut(area, 720);
        area.resize(720, 300);
        QApplication::processEvents();
    }

    [[nodiscard]] QList<int> built() const
    {
        QList<int> found;
        for (int i = 0; i < table->rowCount(); ++i) {
            if (table->row(i))
                found.append(i);
        }
        return found;
    }

    Record record;
    QList<Sample> many;
    KitTable::Props props;
    int made = 0;
    QScrollArea area;
    KitTable *table = nullptr;
};

TEST(KitTableTest, InAScrollAreaOnlyTheRowsNearTheViewportHaveWidgets)
{
    ScrolledTable scrolled(1000);
    KitTable &table = *scrolled.table;
    ASSERT_EQ(table.rowCount(), 1000);
    const QList<int> first = scrolled.built();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(first.first(), 0);
    EXPECT_LT(first.size(), 40);
    // The places of rows without widgets follow their shapes, so the table is as tall as all
    // its rows: 143 rows of 64 points and 857 of 36, under the header, less the last rule.
    EXPECT_EQ(table.heightForWidth(700), KitTable::headerHeight + 143 * 64 + 857 * 36 - 1);
    EXPECT_EQ(table.rowRect(3).height(), 64);
    EXPECT_EQ(table.rowRect(999).bottom() + 1 - table.rowRect(0).top(), 143 * 64 + 857 * 36);

    // Scrolled to the end: the last rows come, the first go, and each sits at its place.
    QScrollBar *bar = scrolled.area.verticalScrollBar();
    bar->setValue(bar->maximum());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<int> last = scrolled.built();
    ASSERT_FALSE(last.isEmpty());
    EXPECT_EQ(last.last(), 999);
    EXPECT_GT(last.first(), 900);
    EXPECT_EQ(table.builtRowCount(), last.size());
    EXPECT_EQ(table.findChildren<KitTableRow *>().size(), last.size());
    for (const int index : last)
        EXPECT_EQ(table.row(index)->mapTo(&table, QPoint(0, 0)).y(), table.rowRect(index).top());
    // A click on a row far down still reaches the page with that row's place.
    QTest::mouseClick(table.row(998), Qt::LeftButton, {}, QPoint(40, 10));
    EXPECT_EQ(scrolled.record.selected, QList<int> { 998 });
}

TEST(KitTableTest, AnUpdateBuildsOnlyTheRowsThatChangedOrCame)
{
    ScrolledTable scrolled(200);
    KitTable &table = *scrolled.table;
    KitTableRow *zero = table.row(0);
    KitTableRow *two = table.row(2);
    ASSERT_NE(zero, nullptr);
    ASSERT_NE(two, nullptr);
    const int before = scrolled.made;

    // r1 changed, r0 moved down by one under a new record; r2 did not change.
    KitTable::Props next = scrolled.props;
    next.rows.prepend(u"new"_s);
    scrolled.many.prepend({ u"new"_s, u"Newcomer"_s, u"Running"_s });
    table.update(next, { u"r1"_s });
    EXPECT_EQ(table.rowCount(), 201);
    EXPECT_EQ(table.row(1), zero);
    EXPECT_EQ(table.row(3), two);
    EXPECT_NE(table.row(0), nullptr);
    EXPECT_NE(table.row(2), nullptr);
    // Two rows of five cells each: the new record's and r1's; the row that reaches into
    // view at the bottom makes five more.
    EXPECT_LE(scrolled.made - before, 15);
    EXPECT_GE(scrolled.made - before, 10);
    for (int index = 0; index < 4; ++index)
        EXPECT_EQ(table.row(index)->mapTo(&table, QPoint(0, 0)).y(), table.rowRect(index).top());

    // Removing a record keeps the others' rows; a selection moves without building any.
    const int kept = scrolled.made;
    next.rows.removeAt(0);
    scrolled.many.removeAt(0);
    next.selected = u"r2"_s;
    table.update(next, {});
    EXPECT_EQ(table.row(0), zero);
    EXPECT_EQ(table.row(2), two);
    EXPECT_TRUE(two->props().selected);
    EXPECT_LE(scrolled.made - kept, 5);
}

// Records changed in place, the list the same: a changed record far out of reach takes its
// new shape's height without a row being built for it, and the rows after it move with it.
TEST(KitTableTest, AnUpdateInPlaceGivesAChangedRecordOutOfReachItsNewHeight)
{
    ScrolledTable scrolled(1000);
    KitTable &table = *scrolled.table;
    ASSERT_EQ(table.row(501), nullptr);
    const int bottom = table.rowRect(999).bottom();

    // r501 becomes one of the tall rows; the list of identities is the very same.
    KitTable::Props next = scrolled.props;
    const auto tall = [](int row) { return row % 7 == 3 || row == 501; };
    next.shape = [tall](int row) { return tall(row) ? 1 : 0; };
    next.cell = [&scrolled, tall](int row, int column) -> QWidget * {
        ++scrolled.made;
        auto *cell = new QLabel(column == 0 ? scrolled.many.at(row).name : u"x"_s);
        cell->setFixedHeight(tall(row) ? 44 : 16);
        return cell;
    };
    const int made = scrolled.made;
    table.update(next, { u"r501"_s });
    EXPECT_EQ(scrolled.made, made);
    EXPECT_EQ(table.row(501), nullptr);
    EXPECT_EQ(table.rowRect(501).height(), 64);
    EXPECT_EQ(table.rowRect(999).bottom(), bottom + 64 - 36);
    EXPECT_EQ(table.heightForWidth(700), KitTable::headerHeight + 144 * 64 + 856 * 36 - 1);
}

TEST(KitTableTest, EveryColumnShowsAtEveryWidthOnThePlainWidthRule)
{
    Record record;
    KitTable::Props props = sampleProps(record);
    // A label wider than its column's slot at the minimum width does not hold the column open.
    props.columns[4].title = u"A label far wider than its slot"_s;
    KitTable table(props);
    EXPECT_EQ(table.minimumTableWidth(), KitColumnsLayout::minimum(table.widths()));
    for (const int width : { 900, 700, 563, 420, 300 }) {
        SCOPED_TRACE(width);
        test::layOut(table, width);
        EXPECT_EQ(table.shownColumns(), QList<bool>(5, true));
        const KitTableRow *row = table.row(0);
        const QList<QWidget *> labels = table.header()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (int column = 0; column < 5; ++column) {
            SCOPED_TRACE(column);
            EXPECT_TRUE(labels.at(column)->isVisibleTo(&table));
            EXPECT_TRUE(row->columns().itemAt(column)->widget()->isVisibleTo(row));
        }
        const int laidOut = std::max(width, table.minimumTableWidth());
        EXPECT_EQ(row->columns().resolved(row->width()), KitColumnsLayout::resolved(table.widths(), laidOut));
        EXPECT_EQ(table.scrolls(), width < table.minimumTableWidth());
    }
}

// The window as it shows after a change: the backing store the rows were painted into, and
// moved in as pixels.
QImage kitTableShown(QWidget &window)
{
    return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The first point where two pictures differ, none where they are the same.
std::optional<QPoint> kitTableFirstDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return QPoint(-1, -1);
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

// A table kept across changes shows, pixel for pixel, what painting the window afresh shows:
// records come (near the top, where every row after moves, or anywhere), go, change and get
// chosen, some of them taller than the others, with the list scrolled now and then and its
// end in view at times. The rows a change moves are moved as pixels where they can be; a
// row left where it was, a corner or a rule drawn twice, or a place uncovered and not
// painted shows here. The seed is printed so a failure can be run again.
TEST(KitTableTest, AKeptTableShowsAfterEveryChangeWhatAFreshPaintShows)
{
    const unsigned seed = std::random_device {}();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    const auto pick = [&random](int count) { return int(std::uniform_int_distribution<int>(0, count - 1)(random)); };

    QList<Sample> rows;
    for (int i = 0; i < 40; ++i)
        rows.append({ u"r%1"_s.arg(i), u"Agent %1"_s.arg(i), u"Running"_s, i % 5 == 4, i % 6 == 1 });
    int made = 40;
    Record record;
    std::optional<QString> selected = u"r0"_s;
    const auto propsNow = [&] {
        KitTable::Props props = sampleProps(record, rows);
        // A record that needs the person is of a taller shape.
        props.cell = [rows](int row, int column) -> QWidget * {
            const Sample &sample = rows.at(row);
            auto *cell = new QLabel(column == 0 ? sample.name : sample.state);
            cell->setFixedHeight(sample.needsYou ? 40 : 16);
            return cell;
        };
        props.shape = [rows](int row) { return rows.at(row).needsYou ? 1 : 0; };
        props.selected = selected;
        return props;
    };

    QScrollArea area;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 12);
    auto *table = new KitTable(propsNow());
    column->addWidget(table);
    column->addStretch(1);
    area.setWidgetResizable(true);
    area.setWidget(content);
    area.resize(720, 360);
    area.show();
    const auto settle = [] {
        for (int i = 0; i < 3; ++i) {
            QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    };
    settle();
    ASSERT_TRUE(area.windowHandle() && area.windowHandle()->isExposed());
    ASSERT_FALSE(kitTableFirstDifference(
        kitTableShown(area), area.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied)));
    QScrollBar *bar = area.verticalScrollBar();
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        QSet<QString> changed;
        switch (pick(7)) {
        case 0:
        case 1: {
            // Above every row in view, or among them.
            const int at = pick(2) ? 0 : pick(int(rows.size()) + 1);
            rows.insert(at, { u"n%1"_s.arg(made), u"Newcomer %1"_s.arg(made), u"Idle"_s, false, pick(3) == 0 });
            ++made;
            break;
        }
        case 2:
        case 3:
            if (rows.size() > 6)
                rows.removeAt(pick(2) ? 0 : pick(int(rows.size())));
            break;
        case 4: {
            Sample &sample = rows[pick(int(rows.size()))];
            sample.state = u"Changed %1"_s.arg(round);
            sample.needsYou = pick(2) == 0;
            changed.insert(sample.id);
            break;
        }
        case 5:
            selected = rows.at(pick(int(rows.size()))).id;
            break;
        default:
            // Now at the end of the list, now partway.
            bar->setValue(pick(2) ? bar->maximum() : pick(bar->maximum() + 1));
            break;
        }
        table->update(propsNow(), changed);
        settle();
        const QImage shown = kitTableShown(area);
        const QImage fresh = area.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const std::optional<QPoint> differs = kitTableFirstDifference(shown, fresh);
        EXPECT_FALSE(differs) << "first difference at " << differs->x() << ", " << differs->y() << " of "
                              << shown.width() << " x " << shown.height() << ", scrolled to " << bar->value();
        if (differs) {
            test::RenderSheet::save(shown, u"kit-table-kept-shown"_s);
            test::RenderSheet::save(fresh, u"kit-table-kept-fresh"_s);
            break;
        }
    }
}

} // namespace
} // namespace quenby

// Rows of records that leave the list are kept out of the table: records that come back not
// named as changed show those rows again, and a record named as changed gets a new row.
TEST(KitTableTest, RowsOfRecordsThatLeaveComeBackUnlessChanged)
{
    ScrolledTable scrolled(200);
    KitTable &table = *scrolled.table;
    QList<KitTableRow *> first;
    for (int index = 0; index < 4; ++index) {
        ASSERT_NE(table.row(index), nullptr);
        first.append(table.row(index));
    }
    const KitTable::Props all = scrolled.props;
    const QList<Sample> samples = scrolled.many;

    KitTable::Props fewer = all;
    fewer.rows = all.rows.mid(3);
    scrolled.many = samples.mid(3);
    table.update(fewer, {});
    EXPECT_EQ(table.row(0), first.at(3));
    EXPECT_EQ(table.findChildren<KitTableRow *>().size(), table.builtRowCount());

    scrolled.many = samples;
    const int made = scrolled.made;
    table.update(all, { u"r1"_s });
    EXPECT_EQ(table.row(0), first.at(0));
    EXPECT_NE(table.row(1), first.at(1));
    EXPECT_EQ(table.row(2), first.at(2));
    EXPECT_EQ(table.row(3), first.at(3));
    // Only r1's five cells were made again.
    EXPECT_EQ(scrolled.made - made, 5);
    EXPECT_EQ(table.findChildren<KitTableRow *>().size(), table.builtRowCount());
    for (int index = 0; index < 4; ++index) {
        EXPECT_TRUE(table.row(index)->isVisible());
        EXPECT_EQ(table.row(index)->mapTo(&table, QPoint(0, 0)).y(), table.rowRect(index).top());
    }
}

// A change that brings a screen of new rows builds at once those in the viewport; the rows
// near it follow once the loop is idle.
TEST(KitTableTest, AChangeOfManyRowsBuildsTheRowsInViewFirst)
{
    ScrolledTable scrolled(1000);
    // A window's height of rows in view.
    scrolled.area.resize(720, 1000);
    QApplication::processEvents();
    KitTable &table = *scrolled.table;
    const QList<int> near = scrolled.built();
    ASSERT_GT(near.size(), 30);
    QSet<QString> every;
    for (const QString &id : scrolled.props.rows)
        every.insert(id);
    table.update(scrolled.props, every);
    const QList<int> first = scrolled.built();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_LT(first.size(), near.size());
    const QRect seen(table.mapFrom(scrolled.area.viewport(), QPoint(0, 0)), scrolled.area.viewport()->size());
    for (const int index : first)
        EXPECT_TRUE(table.rowRect(index).intersects(seen)) << index;
    QApplication::processEvents();
    EXPECT_EQ(scrolled.built(), near);
}
