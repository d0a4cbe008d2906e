/*
 * Checks how an unsaved board record is written as JSON, read back and cut down for keeping on
 * this computer. Writing and reading must return an equal record, including by way of text, and
 * reading gives either a whole record or nothing. The kept form limits the cards and both id sets,
 * so a very large board still makes a bounded record.
 */
#include "Board/BoardSyncUnsaved.h"

#include "Support/JSONValue.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace quenby {

namespace {

// The second changed id belongs to no card in the layout. Writing and reading must carry it
// through unharmed, whereas kept drops it.
BoardSyncUnsaved unsavedSample()
{
    BoardLayout layout;
    layout.cards.append(BoardCard { .id = QUuid(u"6f1c2d3e-4a5b-4c6d-8e7f-90a1b2c3d4e5"_s), .kind = u"agent"_s,
        .agent = u"agt-1"_s, .frame = { 20, 40, 400, 188 }, .extra = {} });
    layout.extra.insert(u"theme"_s, JSONValue(u"dark"_s));
    return BoardSyncUnsaved {
        .layout = layout,
        .version = 12,
        .changed = { QUuid(u"6f1c2d3e-4a5b-4c6d-8e7f-90a1b2c3d4e5"_s), QUuid(u"00000000-0000-0000-0000-00000000000b"_s) },
        .removed = { QUuid(u"abcdefab-cdef-abcd-efab-cdefabcdefab"_s) },
    };
}

} // namespace

TEST(BoardSyncUnsavedTest, WritesFourKeysWithUpperCaseIdsAndReadsBack)
{
    const BoardSyncUnsaved unsaved = unsavedSample();
    const JSONValue json = unsaved.json();
    EXPECT_EQ(json.object()->keys(), (QStringList { u"changed"_s, u"layout"_s, u"removed"_s, u"version"_s }));
    EXPECT_EQ(json.member(u"version"_s), JSONValue(qint64(12)));
    // Ids are written in upper case and without braces, unlike QUuid's own default text, which is
    // lower case and braced.
    EXPECT_EQ(json.member(u"removed"_s), JSONValue(JSONValue::Array { JSONValue(u"ABCDEFAB-CDEF-ABCD-EFAB-CDEFABCDEFAB"_s) }));
    // Checks only the number of ids, since a QSet gives no order to rely on.
    EXPECT_EQ(json.member(u"changed"_s)->array()->size(), 2);
    EXPECT_EQ(json.member(u"layout"_s), unsaved.layout.json());

    EXPECT_EQ(BoardSyncUnsaved::fromJSON(json), unsaved);
    // Through text, as the defaults file keeps it.
    EXPECT_EQ(BoardSyncUnsaved::fromJSON(JSONValue::fromJSON(json.toJSON())), unsaved);
    // A record with nothing in it must read back as a record, not as a missing one.
    const BoardSyncUnsaved empty;
    EXPECT_EQ(BoardSyncUnsaved::fromJSON(empty.json()), empty);
}

// Ids are compared as QUuid values, so either letter case reads the same. A key not known here,
// such as note, does not spoil the record.
TEST(BoardSyncUnsavedTest, ReadsLowerCaseIdsAndIgnoresOtherKeys)
{
    const std::optional<BoardSyncUnsaved> read = BoardSyncUnsaved::fromJSON(JSONValue::fromJSON(
        R"({"layout":{"cards":[]},"version":3,"changed":["abcdefab-cdef-abcd-efab-cdefabcdefab"],"removed":[],"note":1})"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->version, 3);
    EXPECT_EQ(read->changed, QSet<QUuid> { QUuid(u"abcdefab-cdef-abcd-efab-cdefabcdefab"_s) });
}

// Each object below has one thing wrong: a key left out, a value of the wrong type, a version that
// is not whole, or one bad id. A single bad id rejects the whole record, since a partly read set
// of ids would lose an edit silently. QUuid itself accepts braces, so the id check has to be
// stricter than its parser.
TEST(BoardSyncUnsavedTest, AnythingMissingOrMistypedReadsAsNothing)
{
    const std::vector<const char *> texts {
        R"([])",
        R"("layout")",
        R"({"version":3,"changed":[],"removed":[]})",
        R"({"layout":{},"changed":[],"removed":[]})",
        R"({"layout":{},"version":3,"removed":[]})",
        R"({"layout":{},"version":3,"changed":[]})",
        R"({"layout":"{}","version":3,"changed":[],"removed":[]})",
        R"({"layout":null,"version":3,"changed":[],"removed":[]})",
        R"({"layout":{},"version":"3","changed":[],"removed":[]})",
        R"({"layout":{},"version":3.5,"changed":[],"removed":[]})",
        R"({"layout":{},"version":null,"changed":[],"removed":[]})",
        R"({"layout":{},"version":3,"changed":{},"removed":[]})",
        R"({"layout":{},"version":3,"changed":[],"removed":"ABCDEFAB-CDEF-ABCD-EFAB-CDEFABCDEFAB"})",
        R"({"layout":{},"version":3,"changed":[7],"removed":[]})",
        R"({"layout":{},"version":3,"changed":["not-a-uuid"],"removed":[]})",
        R"({"layout":{},"version":3,"changed":[],"removed":["{abcdefab-cdef-abcd-efab-cdefabcdefab}"]})",
        R"({"layout":{},"version":3,"changed":["abcdefabcdefabcdefabcdefabcdefab"],"removed":[]})",
    };
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(BoardSyncUnsaved::fromJSON(JSONValue::fromJSON(QByteArray(text))), std::nullopt);
    }
}

} // namespace quenby

namespace quenby {

TEST(BoardSyncUnsavedTest, KeptHoldsTheLayoutAsThisComputerKeepsItWithTheIdsOfWhatItKept)
{
    BoardSyncUnsaved many;
    many.version = 8;
    // Goes 200 cards past the limit. Every card's id is in changed, and as many other ids are in
    // removed; the last byte, 3 or 9, keeps the two groups apart.
    for (uint n = 1; n <= uint(BoardLayout::keptCards) + 200; ++n) {
        const QUuid id(n, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3);
        many.layout.cards.append(BoardCard { .id = id, .kind = u"agent"_s, .agent = u"agt-%1"_s.arg(n),
            .frame = { 0, 0, 400, 188 }, .extra = { { u"notes"_s, JSONValue(u"long"_s) } } });
        many.changed.insert(id);
        many.removed.insert(QUuid(n, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9));
    }
    many.layout.extra.insert(u"theme"_s, JSONValue(u"dark"_s));

    const BoardSyncUnsaved kept = many.kept();
    EXPECT_EQ(kept.layout, many.layout.kept());
    EXPECT_EQ(kept.version, 8);
    // The changed ids shrink together with the cards: once a card is cut from the layout, its id
    // has nothing to refer to.
    ASSERT_EQ(kept.changed.size(), BoardLayout::keptCards);
    for (const BoardCard &card : kept.layout.cards)
        EXPECT_TRUE(kept.changed.contains(card.id));
    // Removed ids have no cards to follow, so they are cut by their own order. Sorting first makes
    // the choice the same each time, which a QSet's order would not.
    ASSERT_EQ(kept.removed.size(), BoardLayout::keptCards);
    EXPECT_TRUE(kept.removed.contains(QUuid(1u, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9))) << "the first ids in order";
    EXPECT_FALSE(kept.removed.contains(QUuid(uint(BoardLayout::keptCards) + 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9)));

    // A record within the bounds is kept as it is, but for the keys of the document's own.
    BoardSyncUnsaved small = unsavedSample();
    BoardSyncUnsaved expected = small;
    expected.layout.extra = {};
    expected.changed = { QUuid(u"6f1c2d3e-4a5b-4c6d-8e7f-90a1b2c3d4e5"_s) };
    EXPECT_EQ(small.kept(), expected) << "a changed id of no card of the layout is left out";
}

} // namespace quenby
