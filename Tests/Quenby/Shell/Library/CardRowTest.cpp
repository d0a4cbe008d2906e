#include "Shell/Library/CardRow.h"

#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/LetterTile.h"
#include "Shell/Library/LibraryCard.h"
#include "Shell/Library/LibraryMeta.h"
#include "Shell/Library/LibraryState.h"
#include "Shell/Library/LibraryTrailing.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace quenby;
using namespace quenby::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// A card as tall as its words need at a width: its area over the width, counting how often
// it was measured.
class RowProbeCard final : public QWidget
{
public:
    RowProbeCard(int area, int *measured)
        : m_area(area)
        , m_measured(measured)
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override
    {
        if (m_measured)
            ++*m_measured;
        return m_area / std::max(width, 1);
    }
    [[nodiscard]] QSize sizeHint() const override { return QSize(200, m_area / 200); }

    void setArea(int area)
    {
        m_area = area;
        updateGeometry();
    }

private:
    int m_area;
    int *m_measured;
};

// Cards whose areas are given by item, 20,000 for the rest.
struct RowProbeCards
{
    std::map<QString, int> areas;
    int built = 0;
    int measured = 0;

    CardRow::Card builder()
    {
        return [this](const QString &id) -> QWidget * {
            ++built;
            const auto found = areas.find(id);
            return new RowProbeCard(found == areas.end() ? 20000 : found->second, &measured);
        };
    }
};

QStringList cardRowTestIds(int count)
{
    QStringList ids;
    for (int i = 0; i < count; ++i)
        ids.append(u"card-%1"_s.arg(i));
    return ids;
}

// Counts the moves and resizes of the widgets it watches.
class RowGeometryCount final : public QObject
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

QList<int> cardRowCounts(const CardRow &row)
{
    QList<int> counts;
    for (const EqualColumns *columns : row.rows())
        counts.append(columns->count());
    return counts;
}

} // namespace

TEST(CardRowTest, SevenItemsInThreeColumnsMakeRowsAtZeroThreeAndSix)
{
    RowProbeCards cards;
    CardRow row(cards.builder(), 3);
    row.setItems(cardRowTestIds(7));
    layOut(row, 1000);

    EXPECT_EQ(cardRowCounts(row), (QList<int> { 3, 3, 1 }));
    QList<int> starts = row.memories().rows().keys();
    std::sort(starts.begin(), starts.end());
    EXPECT_EQ(starts, (QList<int> { 0, 3, 6 }));

    // Columns of 322.67; rows 62 high (20,000 over 322), 16 apart.
    const QRect first = KitOutsetItem::frame(*row.card(u"card-0"_s));
    const QRect last = KitOutsetItem::frame(*row.card(u"card-6"_s));
    EXPECT_EQ(first, QRect(0, 0, 323, 62));
    EXPECT_EQ(KitOutsetItem::frame(*row.card(u"card-4"_s)).topLeft(), QPoint(339, 62 + 16));
    // The short last row keeps the column width, at the leading side.
    EXPECT_EQ(last, QRect(0, 2 * (62 + 16), 323, 62));
    EXPECT_EQ(row.height(), 3 * 62 + 2 * 16);
    for (const int start : { 0, 3, 6 })
        EXPECT_EQ(row.memories().rows().value(start)->height, 62) << start;
}

TEST(CardRowTest, ATallCardMakesItsRowThatTallAndLeavesTheOthersAlone)
{
    RowProbeCards cards;
    cards.areas = { { u"card-1"_s, 64400 } };
    CardRow row(cards.builder(), 3);
    row.setItems(cardRowTestIds(5));
    layOut(row, 1000);
    for (const char *id : { "card-0", "card-1", "card-2" })
        EXPECT_EQ(KitOutsetItem::frame(*row.card(QString::fromLatin1(id))).height(), 200) << id;
    EXPECT_EQ(KitOutsetItem::frame(*row.card(u"card-3"_s)).height(), 62);
    EXPECT_EQ(row.heightForWidth(1000), 200 + 16 + 62);
}

TEST(CardRowTest, ACardWhoseContentGrowsIsMeasuredAndPlacedAgain)
{
    RowProbeCards cards;
    CardRow row(cards.builder(), 2);
    row.setItems(cardRowTestIds(3));
    layOut(row, 416);
    ASSERT_EQ(row.height(), 100 + 16 + 100);
    // The card tells of its change by asking for a new layout, as one whose words changed does.
    static_cast<RowProbeCard *>(row.card(u"card-0"_s))->setArea(60000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(row.heightForWidth(416), 300 + 16 + 100);
    EXPECT_EQ(KitOutsetItem::frame(*row.card(u"card-1"_s)).height(), 300);
    EXPECT_EQ(KitOutsetItem::frame(*row.card(u"card-2"_s)).top(), 300 + 16);
}

TEST(CardRowTest, TheSizeWithoutAWidthIsTheRememberedOne)
{
    RowProbeCards cards;
    CardRow row(cards.builder(), 2);
    row.setItems(cardRowTestIds(3));
    // Never laid out: measured at 1000 (columns of 492) and nothing remembered.
    EXPECT_EQ(row.sizeHint(), QSize(1000, 40 + 16 + 40));
    for (const auto &memory : row.memories().rows())
        EXPECT_FALSE(memory->height.has_value());

    layOut(row, 416);
    EXPECT_EQ(row.height(), 100 + 16 + 100);
    EXPECT_EQ(row.sizeHint(), QSize(1000, 100 + 16 + 100));
}

TEST(CardRowTest, CardsStayByIdentityAndAreMeasuredOncePerWidth)
{
    RowProbeCards cards;
    CardRow row(cards.builder(), 3);
    row.setItems(cardRowTestIds(6));
    layOut(row, 1000);
    const int measured = cards.measured;
    QPointer<QWidget> kept = row.card(u"card-4"_s);
    QPointer<QWidget> dropped = row.card(u"card-0"_s);

    // A search that moves the cards around builds and measures none of them again.
    row.setItems({ u"card-4"_s, u"card-2"_s, u"card-5"_s, u"card-1"_s });
    EXPECT_EQ(cards.built, 6);
    EXPECT_EQ(cards.measured, measured);
    EXPECT_TRUE(dropped.isNull());
    ASSERT_FALSE(kept.isNull());
    EXPECT_EQ(row.card(u"card-4"_s), kept.data());
    EXPECT_EQ(KitOutsetItem::frame(*kept).topLeft(), QPoint(0, 0));
    EXPECT_EQ(cardRowCounts(row), (QList<int> { 3, 1 }));

    // A repeated identity shows once; a new one is built.
    row.setItems({ u"card-4"_s, u"card-4"_s, u"new"_s });
    EXPECT_EQ(row.items(), (QStringList { u"card-4"_s, u"new"_s }));
    EXPECT_EQ(cards.built, 7);
}

// A card shown for another item (a keystroke's search) takes the heights measured of that item
// in its old card; a card asking for a new layout while it shows what it was measured with keeps
// them. Other words, or another width, are measured again, and the row's height follows.
TEST(CardRowTest, KeptHeightsFollowTheItemAndGoWhenItsWordsOrTheWidthChange)
{
    // Each item's words, and the area a card of those words takes.
    std::map<QString, QString> words { { u"a"_s, u"short"_s }, { u"b"_s, u"long"_s }, { u"c"_s, u"short too"_s } };
    const std::map<QString, int> areas { { u"short"_s, 20000 }, { u"long"_s, 60000 }, { u"short too"_s, 40000 },
        { u"longer"_s, 80000 } };
    // How often each card was measured, by the item it was built for.
    std::map<QString, int> measured;
    CardRow row([&](const QString &id) -> QWidget * { return new RowProbeCard(areas.at(words.at(id)), &measured[id]); },
        2, nullptr, [&](const QString &id) { return words.at(id); });
    const auto probe = [&](const QString &id) { return static_cast<RowProbeCard *>(row.card(id)); };
    row.setItems({ u"a"_s, u"b"_s });
    layOut(row, 416);
    ASSERT_EQ(row.height(), 300);
    QWidget *first = row.card(u"a"_s);
    QWidget *second = row.card(u"b"_s);
    const std::map<QString, int> before = measured;

    // The keystroke: the first card shows c and the second a, each given its words by the page.
    probe(u"a"_s)->setArea(areas.at(words.at(u"c"_s)));
    ASSERT_TRUE(row.rename(u"a"_s, u"c"_s));
    probe(u"b"_s)->setArea(areas.at(words.at(u"a"_s)));
    ASSERT_TRUE(row.rename(u"b"_s, u"a"_s));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    ASSERT_EQ(row.card(u"c"_s), first);
    ASSERT_EQ(row.card(u"a"_s), second);
    EXPECT_EQ(row.heightForWidth(416), 200);
    EXPECT_EQ(KitOutsetItem::frame(*second).height(), 200);
    // Only c, never measured, was measured; a's heights came with it.
    EXPECT_GT(measured[u"a"_s], before.at(u"a"_s));
    EXPECT_EQ(measured[u"b"_s], before.at(u"b"_s));

    // A new layout asked while the card shows what it was measured with measures nothing.
    const int secondMeasured = measured[u"b"_s];
    QCoreApplication::postEvent(second, new QEvent(QEvent::LayoutRequest));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(row.heightForWidth(416), 200);
    EXPECT_EQ(measured[u"b"_s], secondMeasured);

    // c's words change: its kept heights go and the row follows.
    words[u"c"_s] = u"longer"_s;
    probe(u"c"_s)->setArea(areas.at(u"longer"_s));
    QCoreApplication::postEvent(first, new QEvent(QEvent::LayoutRequest));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(row.heightForWidth(416), 400);
    EXPECT_EQ(KitOutsetItem::frame(*second).height(), 400);

    // Another width measures again: columns of 400.
    layOut(row, 816);
    EXPECT_GT(measured[u"b"_s], secondMeasured);
    EXPECT_EQ(row.height(), 200);
    EXPECT_EQ(KitOutsetItem::frame(*second).height(), 200);

    // An item let go keeps its heights for the card that shows it next, until its words change.
    row.setItems({ u"c"_s });
    const int cMeasured = measured[u"a"_s];
    row.setItems({ u"c"_s, u"a"_s });
    EXPECT_EQ(measured[u"a"_s], cMeasured);
    EXPECT_EQ(row.heightForWidth(816), 200);
}

TEST(CardRowTest, APageAppendedBelowLeavesTheRowsAboveAndTheirCardsAlone)
{
    RowProbeCards cards;
    CardRow row(cards.builder(), 3);
    row.setItems(cardRowTestIds(7));
    layOut(row, 1000);
    const QList<const EqualColumns *> before = row.rows();
    QList<QLayoutItem *> items;
    for (const EqualColumns *columns : before.first(2)) {
        for (int i = 0; i < columns->count(); ++i)
            items.append(columns->itemAt(i));
    }
    RowGeometryCount moved;
    for (const QString &id : cardRowTestIds(7))
        row.card(id)->installEventFilter(&moved);
    const int measured = cards.measured;

    row.setItems(cardRowTestIds(12));
    QCoreApplication::sendPostedEvents();

    EXPECT_EQ(cards.built, 12);
    EXPECT_EQ(cardRowCounts(row), (QList<int> { 3, 3, 3, 3 }));
    // The full rows keep their items; the short last row is formed again with the new cards.
    const QList<const EqualColumns *> after = row.rows();
    ASSERT_EQ(after.size(), 4);
    QList<QLayoutItem *> kept;
    for (const EqualColumns *columns : after.first(2)) {
        for (int i = 0; i < columns->count(); ++i)
            kept.append(columns->itemAt(i));
    }
    EXPECT_EQ(kept, items);
    // No card already shown moved or was measured again: only the five new ones were.
    EXPECT_EQ(moved.events, 0);
    EXPECT_EQ(cards.measured - measured, 5);
    EXPECT_EQ(KitOutsetItem::frame(*row.card(u"card-11"_s)), QRect(2 * (323 + 16) - 1, 3 * (62 + 16), 323, 62));
    EXPECT_EQ(row.heightForWidth(1000), 4 * 62 + 3 * 16);

    // A card that grows measures again alone, and moves only the cards of its row and below.
    static_cast<RowProbeCard *>(row.card(u"card-4"_s))->setArea(64400);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(cards.measured - measured, 6);
    EXPECT_EQ(KitOutsetItem::frame(*row.card(u"card-0"_s)), QRect(0, 0, 323, 62));
    EXPECT_EQ(KitOutsetItem::frame(*row.card(u"card-3"_s)).height(), 200);
    EXPECT_EQ(KitOutsetItem::frame(*row.card(u"card-9"_s)).top(), 62 + 16 + 200 + 16 + 62 + 16);
    // The same items again change nothing.
    const int settled = moved.events;
    row.setItems(cardRowTestIds(12));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(moved.events, settled);
    EXPECT_EQ(cards.measured - measured, 6);
}

TEST(CardRowTest, MemoriesStayWhenTheColumnsChange)
{
    RowProbeCards cards;
    CardRow row(cards.builder(), 3);
    row.setItems(cardRowTestIds(7));
    layOut(row, 1000);
    const std::shared_ptr<EqualColumns::Memory> first = row.memories().row(0);
    const std::shared_ptr<EqualColumns::Memory> third = row.memories().row(6);
    row.setColumns(2);
    EXPECT_EQ(cardRowCounts(row), (QList<int> { 2, 2, 2, 1 }));
    EXPECT_EQ(row.memories().row(0), first);
    EXPECT_EQ(row.memories().row(6), third);
    // Laid out again at a real width, the rows write their memories afresh.
    layOut(row, 416);
    EXPECT_EQ(first->height, 100);
    EXPECT_EQ(row.memories().row(2)->height, 100);

    // Another arrangement asked about writes nothing.
    EXPECT_EQ(row.heightFor(1000, 3), 3 * 62 + 2 * 16);
    EXPECT_EQ(first->height, 100);
}

TEST(CardRowTest, NoItemsDrawNoRows)
{
    RowProbeCards cards;
    CardRow row(cards.builder(), 3);
    row.setItems({});
    layOut(row, 800);
    EXPECT_TRUE(row.rows().isEmpty());
    EXPECT_EQ(row.heightForWidth(800), 0);
    EXPECT_EQ(row.sizeHint().height(), 0);
    // A builder that makes no card for an item leaves that item out of the rows.
    CardRow none([](const QString &) -> QWidget * { return nullptr; }, 2);
    none.setItems(cardRowTestIds(3));
    EXPECT_TRUE(none.rows().isEmpty());
    EXPECT_EQ(none.items(), cardRowTestIds(3));
}

TEST(CardRowTest, ACardDeletedFromOutsideLeavesItsRow)
{
    RowProbeCards cards;
    CardRow row(cards.builder(), 2);
    row.setItems(cardRowTestIds(3));
    layOut(row, 416);
    delete row.card(u"card-1"_s);
    EXPECT_EQ(row.card(u"card-1"_s), nullptr);
    EXPECT_EQ(row.items(), (QStringList { u"card-0"_s, u"card-2"_s }));
    layOut(row, 600);
    EXPECT_EQ(cardRowCounts(row), (QList<int> { 2 }));
    EXPECT_EQ(KitOutsetItem::frame(*row.card(u"card-2"_s)).left(), 292 + 16);

    // A taken card is the caller's: deleting it later touches nothing of the row.
    std::unique_ptr<QWidget> taken(row.take(u"card-0"_s));
    ASSERT_NE(taken, nullptr);
    taken.reset();
    layOut(row, 700);
    EXPECT_EQ(row.items(), (QStringList { u"card-2"_s }));
    EXPECT_EQ(KitOutsetItem::frame(*row.card(u"card-2"_s)).left(), 0);
}

TEST(CardRowTest, RendersRowsOfLibraryCardsNarrowAndWide)
{
    const auto card = [](const QString &id) -> QWidget * {
        const int n = id.toInt();
        LibraryItem item;
        item.title
            = n == 2 ? u"A connection with a rather long name that has to be cut"_s : u"Connection %1"_s.arg(n + 1);
        if (n % 3 == 1)
            item.description = u"Reads issues and pull requests and answers in the thread, so the team sees it."_s;
        item.chips = LibraryViews::chips({ u"github"_s, u"linear"_s, u"sentry"_s }, 3);
        item.menu = { RowAction::open, RowAction::remove };
        return new LibraryCard({ item, {} },
            { new LetterTile({ .name = item.title }), new LibraryMeta(u"12 tools · remote"_s),
                new LibraryState(u"Ready"_s, LibraryState::Tone::ok), new LibraryTrailing(u"1,204 installs"_s) });
    };
    const struct
    {
        int width;
        int columns;
    } looks[] = { { 560, 2 }, { 1000, 3 } };
    for (const auto &look : looks) {
        RenderSheet sheet(u"card-row-%1"_s.arg(look.width));
        for (const int count : { 1, 4, 7 }) {
            auto *row = new CardRow(card, look.columns);
            QStringList ids;
            for (int i = 0; i < count; ++i)
                ids.append(QString::number(i));
            row->setItems(ids);
            row->setFixedWidth(look.width);
            sheet.add(u"%1 cards in %2 columns"_s.arg(count).arg(look.columns), row);
        }
        const QImage image = sheet.renderChecked();
        // Seven cards take more rows than four, and four more than one.
        const QList<std::pair<QString, QWidget *>> rows = sheet.pieces();
        EXPECT_LT(rows.at(0).second->height(), rows.at(1).second->height());
        EXPECT_LT(rows.at(1).second->height(), rows.at(2).second->height());
    }
}
