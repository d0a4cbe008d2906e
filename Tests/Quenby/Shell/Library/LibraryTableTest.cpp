#include "Shell/Library/LibraryTable.h"

#include "Support/WidgetProbe.h"

#include <QPointer>

#include <gtest/gtest.h>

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

} // namespace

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
