/*
 * Checks how a board's layout, view and unsaved edits go into a key-value defaults store and come
 * back out. Tests either plant raw JSON under a board's key or let the storage write it, then
 * compare what the matching reader returns, which is nullopt when the kept JSON cannot be used.
 * The readers differ in strictness: a layout object is read as far as it goes, while a view or an
 * unsaved record is taken whole or refused. Stores are created inside the tests, so nothing kept
 * in one test reaches another.
 */
#include "Shell/Board/BoardStorage.h"

#include "Board/BoardSyncUnsaved.h"
#include "Board/Canvas.h"
#include "Board/PlatformBoard.h"
#include "Support/JSONValue.h"
#include "Support/MemoryDefaultsStore.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// The key test spells this id out again inside its expected strings, so the two must change
// together.
const QString kStorageBoard = u"brd-0123456789ab"_s;

// Fills each place where a layout can carry data: a card's known fields, an extra key on the card,
// an extra key on the layout and an entry that is no card. The card's id is fixed so that the
// unsaved record can name the same card.
BoardLayout storageLayout()
{
    BoardLayout layout;
    layout.cards.append(BoardCard { .id = QUuid(7u, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1),
        .kind = u"agent"_s,
        .agent = u"agt-000000000007"_s,
        .frame = { 20, 40, 400, 188 },
        .extra = { { u"zoom"_s, JSONValue(1.15) } } });
    layout.extra.insert(u"theme"_s, JSONValue(u"dusk"_s));
    layout.unreadable.append(JSONValue(u"not a card"_s));
    return layout;
}

// The expected keys are written out in full rather than built from the prefixes. A changed prefix
// would leave layouts, views and edits already kept under the old key unfound, and this test fails
// first.
TEST(BoardStorageTest, TheThreeKeysAreTheirPrefixesFollowedByTheBoardId)
{
    EXPECT_EQ(BoardStorage::layoutKey(kStorageBoard), u"board.layout.brd-0123456789ab"_s);
    EXPECT_EQ(BoardStorage::viewKey(kStorageBoard), u"board.view.brd-0123456789ab"_s);
    EXPECT_EQ(BoardStorage::unsavedKey(kStorageBoard), u"board.unsaved.brd-0123456789ab"_s);
}

TEST(BoardStorageTest, AViewIsThreeFiniteNumbersWithTheZoomHeldToItsLimits)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // Each kept value is meant as x, y, zoom. An out-of-range zoom is pulled to the nearer limit,
    // so 3 reads as 1.5 and 0.1 as 0.25, while 0.58 stays as it is. A wrong count, a number that
    // is not finite or a text refuses the whole view instead of being repaired.
    const struct
    {
        const char *name;
        JSONValue kept;
        std::optional<CanvasView> expected;
    } cases[] = {
        { "a zoom above the limit", JSONValue(JSONValue::Array { JSONValue(120), JSONValue(-40), JSONValue(3) }),
            CanvasView { { 120, -40 }, 1.5 } },
        { "a zoom below it", JSONValue(JSONValue::Array { JSONValue(0), JSONValue(0), JSONValue(0.1) }),
            CanvasView { { 0, 0 }, 0.25 } },
        { "a zoom inside", JSONValue(JSONValue::Array { JSONValue(-3.5), JSONValue(8), JSONValue(0.58) }),
            CanvasView { { -3.5, 8 }, 0.58 } },
        { "two numbers", JSONValue(JSONValue::Array { JSONValue(1), JSONValue(2) }), std::nullopt },
        { "four numbers", JSONValue(JSONValue::Array { JSONValue(1), JSONValue(2), JSONValue(1), JSONValue(4) }),
            std::nullopt },
        { "NaN", JSONValue(JSONValue::Array { JSONValue(1), JSONValue(nan), JSONValue(1) }), std::nullopt },
        { "an infinite zoom", JSONValue(JSONValue::Array { JSONValue(1), JSONValue(2), JSONValue(infinity) }),
            std::nullopt },
        { "a text inside", JSONValue(JSONValue::Array { JSONValue(1), JSONValue(u"2"_s), JSONValue(1) }),
            std::nullopt },
        { "no array", JSONValue(JSONValue::Object { { u"x"_s, JSONValue(1) } }), std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each case, so that a refused value cannot be hidden by one planted
        // earlier.
        const auto defaults = std::make_shared<MemoryDefaultsStore>();
        defaults->plant(BoardStorage::viewKey(kStorageBoard), c.kept);
        EXPECT_EQ(BoardStorage(defaults).view(kStorageBoard), c.expected);
    }
    EXPECT_EQ(BoardStorage().view(kStorageBoard), std::nullopt);
}

TEST(BoardStorageTest, AKeptViewIsAnArrayOfOffsetAndZoomAndAViewJsonCannotCarryIsNotKept)
{
    const auto defaults = std::make_shared<MemoryDefaultsStore>();
    BoardStorage storage(defaults);
    storage.keep(CanvasView { { 120, -40 }, 0.75 }, kStorageBoard);
    // Compares the raw JSON as well as the view read back, since a writer and reader that both
    // swapped the order would still agree with each other.
    EXPECT_EQ(defaults->value(BoardStorage::viewKey(kStorageBoard)),
        JSONValue(JSONValue::Array { JSONValue(120), JSONValue(-40), JSONValue(0.75) }));
    EXPECT_EQ(storage.view(kStorageBoard), (CanvasView { { 120, -40 }, 0.75 }));

    // JSON has no NaN. Keeping such a view leaves the earlier one in place; it neither overwrites
    // nor clears it.
    storage.keep(CanvasView { { std::nan(""), 0 }, 1 }, kStorageBoard);
    EXPECT_EQ(storage.view(kStorageBoard), (CanvasView { { 120, -40 }, 0.75 }));
}

TEST(BoardStorageTest, ALayoutIsKeptAsTheBoardReadsItWithItsUnreadableEntries)
{
    const auto defaults = std::make_shared<MemoryDefaultsStore>();
    BoardStorage storage(defaults);
    EXPECT_EQ(storage.layout(kStorageBoard), std::nullopt);
    BoardLayout sent = storageLayout();
    // The expected layout is built afresh below and lacks this key, so the comparison fails if a
    // card key the board does not read is kept.
    sent.cards.first().extra.insert(u"notes"_s, JSONValue(u"the platform's own"_s));
    // The odd 123 milliseconds show that the stamp is not cut to whole seconds. The number is well
    // under 2^53, so a double holds it exactly.
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(1'700'000'000'123, Qt::UTC);
    storage.keep(sent, kStorageBoard, at);
    // Kept as a layout document, without the keys the board does not read (a card's content
    // zoom it does read): the platform's copy keeps those, and a save is only ever sent after
    // that copy was read. It is stamped as a cache, and the stamp is no key of the layout's.
    BoardLayout read = storageLayout();
    // Drops the theme from the expected layout but leaves the unreadable entry, which has to
    // survive being kept.
    read.extra = {};
    JSONValue::Object stamped = *read.json().object();
    stamped.insert(u"cachedAt"_s, JSONValue(1'700'000'000'123.0));
    EXPECT_EQ(defaults->value(BoardStorage::layoutKey(kStorageBoard)), JSONValue(stamped));
    EXPECT_EQ(storage.layout(kStorageBoard), read);

    // Only an object counts as a layout. The first value is a text that happens to contain JSON,
    // and it is not parsed.
    for (const JSONValue &kept : { JSONValue(u"{\"v\":1}"_s), JSONValue(3), JSONValue(JSONValue::Array {}) }) {
        SCOPED_TRACE(kept.toJSON().toStdString());
        defaults->plant(BoardStorage::layoutKey(kStorageBoard), kept);
        EXPECT_EQ(storage.layout(kStorageBoard), std::nullopt);
    }
    // An object that is no complete layout reads as far as it goes.
    defaults->plant(
        BoardStorage::layoutKey(kStorageBoard), JSONValue(JSONValue::Object { { u"cards"_s, JSONValue(7) } }));
    EXPECT_EQ(storage.layout(kStorageBoard), BoardLayout {});
}

TEST(BoardStorageTest, AnUnsavedRecordReadsWholeOrNotAtAll)
{
    const auto defaults = std::make_shared<MemoryDefaultsStore>();
    BoardStorage storage(defaults);
    BoardSyncUnsaved unsaved { storageLayout(), 4, { QUuid(7u, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1) }, {} };
    defaults->plant(BoardStorage::unsavedKey(kStorageBoard), unsaved.json());
    EXPECT_EQ(storage.unsaved(kStorageBoard), unsaved);

    // The record's last list is empty, yet its key must still be there: an absent list is not read
    // as an empty one.
    JSONValue::Object partial = *unsaved.json().object();
    partial.remove(u"removed"_s);
    for (const JSONValue &kept : { JSONValue(partial), JSONValue(u"garbage"_s) }) {
        defaults->plant(BoardStorage::unsavedKey(kStorageBoard), kept);
        EXPECT_EQ(storage.unsaved(kStorageBoard), std::nullopt);
    }
}

TEST(BoardStorageTest, AHugeCardComesOutNoLargerThanTheLargestCardFromEverySource)
{
    // A card as wide and tall as the canvas reaches: drawn zoomed out it asked for gigabytes.
    const QByteArray card = R"({"id":"6f1c2a9e-0b7d-4c1e-9a3f-2d5e8b7c4a10","kind":"agent",)"
                            R"("agent":"agt-0123456789ab","x":40,"y":60,"w":100000,"h":100000})";
    const JSONValue layout = JSONValue::fromJSON(R"({"v":1,"cards":[)" + card + "]}");
    const auto defaults = std::make_shared<MemoryDefaultsStore>();
    BoardStorage storage(defaults);
    defaults->plant(BoardStorage::layoutKey(kStorageBoard), layout);
    // The version and both empty lists are needed, because an unsaved record lacking a key is
    // refused and the frame would never be compared.
    JSONValue::Object record { { u"layout"_s, layout }, { u"version"_s, JSONValue(3) },
        { u"changed"_s, JSONValue(JSONValue::Array {}) }, { u"removed"_s, JSONValue(JSONValue::Array {}) } };
    defaults->plant(BoardStorage::unsavedKey(kStorageBoard), JSONValue(record));
    JSONValue::Object document { { u"id"_s, JSONValue(kStorageBoard) }, { u"name"_s, JSONValue(u"Launch"_s) },
        { u"layout"_s, layout }, { u"layoutVersion"_s, JSONValue(3) } };

    const std::optional<PlatformBoard> platform = PlatformBoard::fromJSON(document);
    const std::optional<BoardLayout> kept = storage.layout(kStorageBoard);
    const std::optional<BoardSyncUnsaved> unsaved = storage.unsaved(kStorageBoard);
    // Stops here if a source did not read, since the table below dereferences all three optionals.
    ASSERT_TRUE(platform && kept && unsaved);
    // Only the size is cut, from 100000 each way to the largest card; the corner stays at 40, 60.
    const CanvasRect held { 40, 60, Canvas::maximumSize.w, Canvas::maximumSize.h };
    const struct
    {
        const char *source;
        // A reference into the optionals above, which therefore have to outlive the table.
        const BoardLayout &layout;
    } sources[] = { { "the platform's document", platform->layout }, { "this computer's copy", *kept },
        { "the unsaved edits", unsaved->layout } };
    for (const auto &source : sources) {
        SCOPED_TRACE(source.source);
        ASSERT_EQ(source.layout.cards.size(), 1);
        EXPECT_EQ(source.layout.cards.first().frame, held);
    }
}

TEST(BoardStorageTest, StoresInMemoryShareNothing)
{
    BoardStorage first;
    BoardStorage second;
    EXPECT_TRUE(first.inMemory());
    // A store that was handed in does not count as in memory, even when that store itself keeps
    // its values in memory.
    EXPECT_FALSE(BoardStorage(std::make_shared<MemoryDefaultsStore>()).inMemory());
    first.keep(storageLayout(), kStorageBoard, QDateTime::currentDateTimeUtc());
    first.keep(CanvasView { { 1, 2 }, 1 }, kStorageBoard);
    EXPECT_TRUE(first.layout(kStorageBoard));
    EXPECT_FALSE(second.layout(kStorageBoard));
    EXPECT_FALSE(second.view(kStorageBoard));
}

} // namespace
