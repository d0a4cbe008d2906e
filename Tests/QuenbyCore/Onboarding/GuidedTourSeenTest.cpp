/*
 * Checks that GuidedTourSeen keeps a separate seen flag for each account, stored as a boolean
 * under a key that ends in the account id. It can be built over a defaults store or from a read
 * and a write function.
 */
#include "Onboarding/GuidedTourSeen.h"

#include "Support/JSONValue.h"
#include "Support/MemoryDefaultsStore.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(GuidedTourSeenTest, WritesTrueUnderTheAccountsKey)
{
    MemoryDefaultsStore store;
    const GuidedTourSeen seen(store);
    EXPECT_FALSE(seen.read(u"user-1"_s));
    seen.write(u"user-1"_s);
    EXPECT_EQ(store.value(u"platformTour.seen.user-1"_s), JSONValue(true));
    // Compares the whole key list, so a write that also left something under another key would
    // fail.
    EXPECT_EQ(store.keys(), QStringList { u"platformTour.seen.user-1"_s });
    EXPECT_TRUE(seen.read(u"user-1"_s));
    EXPECT_FALSE(seen.read(u"user-2"_s));
}

// The type matters as well as the value: the text "true", the number 1 and an array holding true
// are read as not seen.
TEST(GuidedTourSeenTest, OnlyAStoredTrueBooleanReadsAsSeen)
{
    const QList<std::pair<JSONValue, bool>> rows {
        { JSONValue(true), true },
        { JSONValue(false), false },
        { JSONValue(u"true"_s), false },
        { JSONValue(1), false },
        { JSONValue(JSONValue::Array { JSONValue(true) }), false },
    };
    for (const auto &[stored, read] : rows) {
        SCOPED_TRACE(stored.toJSON().toStdString());
        MemoryDefaultsStore store;
        store.plant(u"platformTour.seen.user-1"_s, stored);
        EXPECT_EQ(GuidedTourSeen(store).read(u"user-1"_s), read);
    }
}

TEST(GuidedTourSeenTest, WithoutFunctionsNothingIsSeenOrRecorded)
{
    const GuidedTourSeen none({}, {});
    EXPECT_FALSE(none.read(u"user-1"_s));
    // Has no effect and must not fail; the read after it shows that nothing was remembered.
    none.write(u"user-1"_s);
    EXPECT_FALSE(none.read(u"user-1"_s));
}
