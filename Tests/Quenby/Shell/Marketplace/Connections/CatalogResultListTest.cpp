#include "Shell/Marketplace/Connections/CatalogResultList.h"

#include "Design/WorkspaceFont.h"
#include "Shell/Marketplace/Connections/CatalogResultRow.h"
#include "Support/WidgetProbe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include <gtest/gtest.h>

using namespace quenby;
using namespace quenby::test;
using namespace Qt::Literals::StringLiterals;

namespace {

McpCatalogEntry listEntry(int index, std::optional<QString> description = std::nullopt)
{
    return McpCatalogEntry(u"io.github.acme/server-%1"_s.arg(index), u"Server %1"_s.arg(index), std::move(description),
        u"1.0.0"_s, u"active"_s, std::nullopt, { McpDraft::Kind::remote }, {}, std::nullopt);
}

QList<McpCatalogEntry> listEntries(int from, int to)
{
    QList<McpCatalogEntry> entries;
    for (int index = from; index < to; ++index)
        entries.append(listEntry(index));
    return entries;
}

// Counts the moves and resizes of the rows it watches.
class ListGeometryCount final : public QObject
{
public:
    int events = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            ++events;
        return false;
    }
};

class CatalogResultListTest : public ::testing::Test
{
protected:
    CatalogResultListTest() { WorkspaceFont::registerUnbundled(); }

    QStringList names() const
    {
        QStringList shown;
        for (const CatalogResultRow *row : list.rows())
            shown.append(row->props().entry.name);
        return shown;
    }

    int tagged = 0;
    QStringList pressed;
    CatalogResultList list { [this](const McpCatalogEntry &entry) {
                                ++tagged;
                                return entry.name.endsWith(u'0') ? u"Added"_s : entry.kindWords();
                            },
        [this](const QString &name) { pressed.append(name); } };
};

} // namespace

TEST_F(CatalogResultListTest, APageAppendedBuildsAndPlacesOnlyTheNewRows)
{
    list.setEntries(listEntries(0, 4));
    layOut(list, 360);
    const QList<CatalogResultRow *> before = list.rows();
    ASSERT_EQ(before.size(), 4);
    ListGeometryCount moved;
    for (CatalogResultRow *row : before)
        row->installEventFilter(&moved);
    const int tagsBefore = tagged;

    list.setEntries(listEntries(0, 7));
    QCoreApplication::sendPostedEvents();

    EXPECT_EQ(list.rows().first(4), before);
    EXPECT_EQ(moved.events, 0);
    // Only the three new rows read their tags.
    EXPECT_EQ(tagged - tagsBefore, 3);
    const QList<CatalogResultRow *> rows = list.rows();
    ASSERT_EQ(rows.size(), 7);
    for (qsizetype index = 1; index < rows.size(); ++index)
        EXPECT_EQ(rows[index]->geometry().top(), rows[index - 1]->geometry().bottom() + 1 + CatalogResultList::spacing);
    EXPECT_EQ(rows.constLast()->width(), 360);
    EXPECT_EQ(list.sizeHint().height(), rows.constLast()->geometry().bottom() + 1);
    EXPECT_EQ(rows[0]->tagText(), u"Added"_s);

    // The same list again touches nothing at all.
    const QList<McpCatalogEntry> same = listEntries(0, 7);
    list.setEntries(same);
    list.setEntries(same);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(moved.events, 0);
    EXPECT_EQ(tagged - tagsBefore, 3);
}

TEST_F(CatalogResultListTest, RowsAreKeptByNameThroughNewOrdersAndDroppedOnesGo)
{
    list.setEntries(listEntries(0, 4));
    layOut(list, 360);
    const QPointer<CatalogResultRow> kept = list.row(listEntry(2).name);
    const QPointer<CatalogResultRow> dropped = list.row(listEntry(1).name);
    const int tagsBefore = tagged;

    // A new search: a row kept moves to its new place, a repeated name is shown once.
    list.setEntries({ listEntry(2), listEntry(9), listEntry(2), listEntry(0) });
    EXPECT_EQ(names(), (QStringList { listEntry(2).name, listEntry(9).name, listEntry(0).name }));
    EXPECT_EQ(list.row(listEntry(2).name), kept.data());
    EXPECT_EQ(kept->geometry().top(), 0);
    EXPECT_FALSE(dropped->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dropped.isNull());
    EXPECT_EQ(list.row(listEntry(1).name), nullptr);
    EXPECT_EQ(tagged - tagsBefore, 1);

    // A kept row whose entry changed is redrawn with it; the others are not asked again.
    McpCatalogEntry changed = listEntry(0);
    changed.version = u"2.0.0"_s;
    list.setEntries({ listEntry(2), listEntry(9), changed });
    EXPECT_EQ(list.row(changed.name)->props().entry.version, u"2.0.0"_s);
    EXPECT_EQ(tagged - tagsBefore, 2);

    list.setEntries({});
    EXPECT_TRUE(list.rows().isEmpty());
    EXPECT_EQ(list.sizeHint().height(), 0);
}

TEST_F(CatalogResultListTest, MovingThePickRedrawsTheRowItLeavesAndTheOneItReaches)
{
    list.setEntries(listEntries(0, 50));
    layOut(list, 360);
    const QString first = listEntry(3).name;
    const QString second = listEntry(4).name;
    list.setSelected(first);
    const int tagsBefore = tagged;
    list.setSelected(second);
    for (const CatalogResultRow *row : list.rows())
        EXPECT_EQ(row->props().selected, row->props().entry.name == second) << row->props().entry.name.toStdString();
    EXPECT_TRUE(list.row(second)->isChecked());
    EXPECT_EQ(tagged, tagsBefore);
    // Retagging names only those rows.
    list.retag({ first, second, u"not listed"_s });
    EXPECT_EQ(tagged - tagsBefore, 2);
    list.retagAll();
    EXPECT_EQ(tagged - tagsBefore, 2 + 50);
    // A new row for the picked name is built selected; pressing a row reports its name.
    list.setSelected(listEntry(60).name);
    list.setEntries(listEntries(0, 61));
    EXPECT_TRUE(list.row(listEntry(60).name)->props().selected);
    EXPECT_FALSE(list.row(second)->props().selected);
    list.row(first)->click();
    EXPECT_EQ(pressed, QStringList { first });
}

TEST_F(CatalogResultListTest, ARowThatGrowsMovesOnlyTheRowsBelowIt)
{
    list.setEntries(listEntries(0, 5));
    layOut(list, 360);
    ListGeometryCount above;
    list.rows()[0]->installEventFilter(&above);
    const int top = list.rows()[3]->geometry().top();
    const int height = list.sizeHint().height();

    McpCatalogEntry grown
        = listEntry(1, u"Reads issues and pull requests and answers in the thread it was asked in."_s);
    QList<McpCatalogEntry> entries = listEntries(0, 5);
    entries[1] = grown;
    list.setEntries(entries);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

    const int growth = list.rows()[1]->height() - list.rows()[0]->height();
    EXPECT_GT(growth, 0);
    EXPECT_EQ(list.rows()[3]->geometry().top(), top + growth);
    EXPECT_EQ(list.sizeHint().height(), height + growth);
    EXPECT_EQ(above.events, 0);
}
