/*
 * Runs one set of expectations against both the JSON file store and the in-memory store, so that
 * tests using the second can rely on it behaving like the first. A typed fixture builds a fresh
 * store for each test and hands it out as the DefaultsStore interface. The tests then cover typed
 * reads, key order, overwriting and removal.
 */
#include "Support/DefaultsStore.h"
#include "Support/JsonFileDefaultsStore.h"

#include "Support/JsonText.h"
#include "Support/MemoryDefaultsStore.h"
#include "Support/TempDir.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>
#include <type_traits>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using quenby::test::json;
using quenby::test::TempDir;

namespace {

// The same contract holds for the file store and for the double tests use in its place.
template<typename Store> class DefaultsStoreContractTest : public testing::Test
{
protected:
    DefaultsStore &store() { return m_store; }

private:
    // Must stay declared before m_store: members are initialized in this order, and makeStore()
    // takes the file's path from the folder. Destruction runs in reverse, so the folder also
    // outlives the store.
    TempDir m_folder;
    Store m_store = makeStore();

    // The branch not taken is discarded at compile time, so the memory store needs no constructor
    // that accepts a path.
    Store makeStore()
    {
        if constexpr (std::is_same_v<Store, JsonFileDefaultsStore>)
            return Store(m_folder.filePath(u"config/defaults.json"_s));
        else
            return Store();
    }
};

using DefaultsStoreKinds = testing::Types<JsonFileDefaultsStore, MemoryDefaultsStore>;
// Each TYPED_TEST below is instantiated once for every type in the list.
TYPED_TEST_SUITE(DefaultsStoreContractTest, DefaultsStoreKinds);

// Each key holds one type; every typed read answers only for its own type.
TYPED_TEST(DefaultsStoreContractTest, TypedReadsAnswerOnlyForTheStoredType)
{
    // The base class depends on the type parameter, so store() is found only through this->.
    DefaultsStore &store = this->store();
    ASSERT_TRUE(store.set(u"flag"_s, JSONValue(true)));
    ASSERT_TRUE(store.set(u"flagAsText"_s, JSONValue(u"true"_s)));
    ASSERT_TRUE(store.set(u"flagAsNumber"_s, JSONValue(1)));
    ASSERT_TRUE(store.set(u"whole"_s, JSONValue(qint64(9'007'199'254'740'993))));
    ASSERT_TRUE(store.set(u"wholeAsDouble"_s, JSONValue(3.0)));
    ASSERT_TRUE(store.set(u"fraction"_s, JSONValue(2.5)));
    ASSERT_TRUE(store.set(u"list"_s, json(R"(["a",1])")));
    ASSERT_TRUE(store.set(u"map"_s, json(R"({"a":[true]})")));

    // What each read must give for one key; an empty optional means the read has to answer
    // nothing, not a default such as false or 0.
    struct Expected
    {
        QString key;
        std::optional<bool> boolean;
        std::optional<QString> string;
        std::optional<double> number;
        std::optional<qint64> wholeNumber;
        bool isArray;
        bool isObject;
    };
    // Numbers cross over where the value allows: 3.0 also reads as the whole number 3, while 2.5
    // has no whole form. The value 2^53 + 1 stays exact as a qint64 but reads as 9007199254740992
    // through a double. Text "true" and the number 1 do not pass for a boolean.
    const Expected table[] = {
        { u"flag"_s, true, {}, {}, {}, false, false },
        { u"flagAsText"_s, {}, u"true"_s, {}, {}, false, false },
        { u"flagAsNumber"_s, {}, {}, 1.0, 1, false, false },
        { u"whole"_s, {}, {}, 9'007'199'254'740'992.0, 9'007'199'254'740'993, false, false },
        { u"wholeAsDouble"_s, {}, {}, 3.0, 3, false, false },
        { u"fraction"_s, {}, {}, 2.5, {}, false, false },
        { u"list"_s, {}, {}, {}, {}, true, false },
        { u"map"_s, {}, {}, {}, {}, false, true },
        { u"absent"_s, {}, {}, {}, {}, false, false },
    };
    for (const Expected &row : table) {
        SCOPED_TRACE(row.key.toStdString());
        EXPECT_EQ(store.boolean(row.key), row.boolean);
        EXPECT_EQ(store.string(row.key), row.string);
        EXPECT_EQ(store.number(row.key), row.number);
        EXPECT_EQ(store.wholeNumber(row.key), row.wholeNumber);
        EXPECT_EQ(store.array(row.key).has_value(), row.isArray);
        EXPECT_EQ(store.object(row.key).has_value(), row.isObject);
    }
    ASSERT_TRUE(store.array(u"list"_s).has_value());
    EXPECT_EQ(JSONValue(*store.array(u"list"_s)), json(R"(["a",1])"));
    ASSERT_TRUE(store.object(u"map"_s).has_value());
    EXPECT_EQ(JSONValue(*store.object(u"map"_s)), json(R"({"a":[true]})"));
}

TYPED_TEST(DefaultsStoreContractTest, KeysAreSortedAndNullOrRemoveTakesAKeyAway)
{
    DefaultsStore &store = this->store();
    EXPECT_TRUE(store.keys().isEmpty());
    ASSERT_TRUE(store.set(u"b"_s, JSONValue(u"v"_s)));
    ASSERT_TRUE(store.set(u"a"_s, JSONValue(false)));
    ASSERT_TRUE(store.set(u"c"_s, JSONValue(2)));
    // The second write to "a" replaces the value and adds no second key. The insertion order b, a,
    // c differs from the expected one, so the sorting is really tested.
    ASSERT_TRUE(store.set(u"a"_s, JSONValue(true)));
    EXPECT_EQ(store.keys(), (QStringList { u"a"_s, u"b"_s, u"c"_s }));
    EXPECT_EQ(store.boolean(u"a"_s), true);

    EXPECT_TRUE(store.set(u"b"_s, JSONValue()));
    EXPECT_FALSE(store.value(u"b"_s).has_value());
    EXPECT_TRUE(store.remove(u"c"_s));
    // Removing a key that was not there counts as success, so callers need not look first.
    EXPECT_TRUE(store.remove(u"never-set"_s));
    EXPECT_EQ(store.keys(), QStringList { u"a"_s });
}

} // namespace
