#include "Shell/Library/LibraryTable.h"

#include "Shell/Library/LibraryRow.h"
#include "Shell/Library/LibraryTableHead.h"
#include "Support/WidgetProbe.h"

#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// A piece of the given height that tells when it is deleted.
QWidget *tablePiece(int height)
{
    auto *piece = new QWidget;
    piece->setFixedHeight(height);
    return piece;
}

QList<int> tableTops(const LibraryTable &table)
{
    QList<int> tops;
    for (const QWidget *piece : table.content())
        tops.append(piece->geometry().top());
    return tops;
}

// A row's state or action of the given width.
class TableCellProbe final : public QWidget
{
public:
    explicit TableCellProbe(int width)
        : m_width(width)
    { }
    [[nodiscard]] QSize sizeHint() const override { return QSize(m_width, 20); }

private:
    int m_width;
};

struct TableProbeRow
{
    TableCellProbe *state;
    TableCellProbe *action;
    LibraryRow *row;
};

TableProbeRow tableRow(const QString &title, int state, int action)
{
    LibraryItem item;
    item.title = title;
    auto *stateView = new TableCellProbe(state);
    auto *actionView = new TableCellProbe(action);
    return { stateView, actionView, new LibraryRow(item, { .state = stateView, .action = actionView }) };
}

// A table in a 400-point scroll area of its own window.
struct TableInScroll
{
    QWidget window;
    QScrollArea *scroll = new QScrollArea(&window);
    LibraryTable *table = new LibraryTable({}, {});

    TableInScroll()
    {
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.resize(500, 400);
        scroll->setGeometry(window.rect());
        scroll->setWidgetResizable(true);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(table);
        column->addStretch();
        scroll->setWidget(content);
    }
};

} // namespace

TEST(LibraryTableTest, StateAndActionCellsKeepTheirWidthsHoweverWideTheirWords)
{
    const TableProbeRow usual = tableRow(QStringLiteral("Usual"), 100, 80);
    const TableProbeRow wordy = tableRow(QStringLiteral("Wordy"), 200, 150);
    LibraryTable table(
        { QStringLiteral("Name"), QStringLiteral("Chips"), QStringLiteral("State") }, { usual.row, wordy.row });
    layOut(table, 988);
    // Every row has the same 150- and 120-point cells, whatever its words ask for.
    const QList<LibraryColumns::Span> cells = LibraryColumns::cells(988);
    ASSERT_EQ(cells[LibraryColumns::state].width, 150);
    ASSERT_EQ(cells[LibraryColumns::action].width, 120);
    for (const TableProbeRow *row : { &usual, &wordy }) {
        SCOPED_TRACE(row->row->item().title.toStdString());
        const QRect action = row->action->parentWidget()->geometry();
        EXPECT_EQ(action.left(), qRound(cells[LibraryColumns::action].x));
        EXPECT_EQ(action.width(), 120);
        EXPECT_EQ(row->state->geometry().left(), qRound(cells[LibraryColumns::state].x));
    }
}

TEST(LibraryTableTest, NewContentKeepsTheGivenPiecesInItsOrderAndDeletesTheRest)
{
    QWidget *a = tablePiece(40);
    QWidget *b = tablePiece(50);
    QWidget *c = tablePiece(60);
    LibraryTable table({}, { a, b, c });
    layOut(table, 500);
    EXPECT_EQ(tableTops(table), (QList<int> { 0, 40, 90 }));

    const QPointer<QWidget> gone(b);
    QWidget *d = tablePiece(30);
    table.setContent({ c, d, a });
    EXPECT_FALSE(b->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(table.content(), (QList<QWidget *> { c, d, a }));
    EXPECT_EQ(d->parentWidget(), &table);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(tableTops(table), (QList<int> { 0, 60, 90 }));
    // The last piece's bottom rule falls outside the box.
    EXPECT_EQ(table.heightForWidth(500), 60 + 30 + 40 - 1);
}

TEST(LibraryTableTest, APieceOfFixedHeightKeepsItWhateverItsLayoutAsks)
{
    // A head row fixes its height while its own layout would ask for less.
    auto *head = new QWidget;
    head->setFixedHeight(32);
    EXPECT_LT(head->sizeHint().height(), 32);
    QWidget *row = tablePiece(54);
    LibraryTable table({}, { head, row });
    layOut(table, 400);
    EXPECT_EQ(head->height(), 32);
    EXPECT_EQ(row->geometry().top(), 32);
}

TEST(LibraryTableTest, KeyedRowsAreMadeOnlyNearTheViewAndLetGoFarFromIt)
{
    TableInScroll world;
    QWidget &window = world.window;
    QScrollArea *scroll = world.scroll;
    LibraryTable *table = world.table;

    QStringList made;
    QList<LibraryTable::Slot> places;
    for (int n = 0; n < 2000; ++n)
        places.append({ QString::number(n), nullptr });
    auto *own = tablePiece(30);
    places.append({ QString(), own });
    table->setSlots(
        places,
        [&made](const QString &key) {
            made.append(key);
            return tablePiece(50);
        },
        50);
    window.show();
    QCoreApplication::processEvents();

    // Two thousand rows counted, a few dozen made: the view and a view's height beyond it.
    EXPECT_EQ(table->heightForWidth(table->width()), 2000 * 50 + 30 - 1);
    EXPECT_GT(made.size(), 8);
    EXPECT_LT(made.size(), 40);
    EXPECT_NE(table->made(u"0"_s), nullptr);
    EXPECT_EQ(table->made(u"1500"_s), nullptr);
    EXPECT_EQ(table->made(u"0"_s)->geometry().top(), 0);

    // Scrolled to the end: the rows there are made in their places, the first ones let go.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    ASSERT_NE(table->made(u"1999"_s), nullptr);
    EXPECT_EQ(table->made(u"1999"_s)->geometry().top(), 1999 * 50);
    EXPECT_EQ(own->geometry().top(), 2000 * 50);
    EXPECT_EQ(table->made(u"0"_s), nullptr);
    EXPECT_LT(table->content().size(), 80);

    // A row whose words changed is made again in its place; the others stay.
    QWidget *kept = table->made(u"1998"_s);
    const qsizetype before = made.size();
    table->remake(u"1999"_s);
    table->refill();
    EXPECT_EQ(made.size(), before + 1);
    EXPECT_EQ(made.last(), u"1999"_s);
    EXPECT_EQ(table->made(u"1998"_s), kept);

    // New places (a search that leaves two): the rows of the keys gone go, and once laid out
    // both rows left show.
    table->setSlots({ { u"1998"_s, nullptr }, { u"7"_s, nullptr } },
        [&made](const QString &key) {
            made.append(key);
            return tablePiece(50);
        },
        50);
    EXPECT_EQ(table->made(u"1999"_s), nullptr);
    QCoreApplication::processEvents();
    ASSERT_NE(table->made(u"7"_s), nullptr);
    ASSERT_NE(table->made(u"1998"_s), nullptr);
    EXPECT_EQ(table->made(u"7"_s)->geometry().top(), 50);
    EXPECT_EQ(table->content().size(), 2);
}

TEST(LibraryTableTest, RowsLetGoAreShownAgainForNewKeysFromTheNextTurn)
{
    TableInScroll world;
    int made = 0;
    QList<QPointer<QWidget>> rows;
    const auto make = [&made, &rows](const QString &key) {
        ++made;
        QWidget *row = tablePiece(50);
        row->setObjectName(key);
        rows.append(row);
        return row;
    };
    // The page shows a row again as another key's by giving it that key's words; keys
    // ending in 9 want a row of another kind, which the page refuses to reuse.
    QList<std::pair<QString, QString>> reused;
    const LibraryTable::RowReuse reuse = [&reused](QWidget *row, const QString &from, const QString &to) {
        if (to.endsWith(u'9'))
            return false;
        EXPECT_EQ(row->objectName(), from);
        row->setObjectName(to);
        reused.append({ from, to });
        return true;
    };
    const auto keys = [](int from, int count) {
        QList<LibraryTable::Slot> places;
        for (int n = from; n < from + count; ++n)
            places.append({ QString::number(n), nullptr });
        return places;
    };
    world.table->setSlots(keys(0, 1000), make, 50, reuse);
    world.window.show();
    QCoreApplication::processEvents();
    const int first = made;
    ASSERT_GT(first, 8);

    // Other keys in the same turn as the rows shown were let go: none of those is reused yet
    // (a click on one may still be running), so rows are made.
    QSet<QString> shownBefore;
    for (const QWidget *row : world.table->content())
        shownBefore.insert(row->objectName());
    world.table->setSlots(keys(5000, 1000), make, 50, reuse);
    world.table->refill();
    for (const auto &[from, to] : std::as_const(reused))
        EXPECT_FALSE(shownBefore.contains(from)) << from.toStdString();
    EXPECT_GT(made, first);
    QCoreApplication::processEvents();

    // A turn later, another search: the rows set aside show the new keys, in their places,
    // and only those the page refuses are made.
    const int beforeSearch = made;
    world.table->setSlots(keys(9000, 1000), make, 50, reuse);
    QCoreApplication::processEvents();
    ASSERT_FALSE(reused.isEmpty());
    EXPECT_EQ(world.table->rowsReused(), reused.size());
    for (int n = 9000; n < 9000 + 8; ++n) {
        const QString key = QString::number(n);
        SCOPED_TRACE(key.toStdString());
        QWidget *row = world.table->made(key);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->objectName(), key);
        EXPECT_EQ(row->geometry().top(), (n - 9000) * 50);
        EXPECT_TRUE(row->isVisibleTo(world.table));
    }
    int refusedShown = 0;
    for (QWidget *row : world.table->content())
        refusedShown += row->objectName().endsWith(u'9') ? 1 : 0;
    EXPECT_EQ(made - beforeSearch, refusedShown);
    for (const auto &[from, to] : std::as_const(reused))
        EXPECT_EQ(world.table->made(from), nullptr);

    // Without a way to reuse them, the rows set aside go: only the three shown are left.
    world.table->setSlots(keys(0, 3), make, 50);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(std::count_if(rows.cbegin(), rows.cend(), [](const QPointer<QWidget> &row) { return !row.isNull(); }), 3);
}
