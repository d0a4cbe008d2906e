/*
 * Exercises a list of device ids that is kept as a JSON array under one key of a defaults store.
 * The tests change the list through add and remove and look at the stored value, or plant a raw
 * value in the store and look at what pending makes of it. A count of the store's changes tells
 * which calls wrote something. The last test shares one ledger between threads.
 */
#include "Agentd/DefaultsDeviceLedger.h"

#include "Support/JsonText.h"
#include "Support/MemoryDefaultsStore.h"

#include <QList>
#include <QString>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Spelled out here so that a changed key in the ledger fails the first test; ids stored under the
// old key would no longer be found.
const QString kLedgerKey = u"PlatformDevicesMadeHere"_s;

TEST(DefaultsDeviceLedgerTest, KeepsDeviceIdsInOrderAndWritesOnlyWhenTheyChange)
{
    auto defaults = std::make_shared<MemoryDefaultsStore>();
    DefaultsDeviceLedger ledger(defaults);
    EXPECT_EQ(DefaultsDeviceLedger::key, kLedgerKey);
    EXPECT_TRUE(ledger.pending().isEmpty());

    ledger.add(u"dev-00000000000b"_s);
    ledger.add(u"dev-00000000000a"_s);
    EXPECT_EQ(defaults->value(kLedgerKey), json(R"(["dev-00000000000b","dev-00000000000a"])"));
    EXPECT_EQ(ledger.pending(), QList<QString>({ u"dev-00000000000b"_s, u"dev-00000000000a"_s }));
    const int written = defaults->changes();

    // Nothing is written for an id already listed, one that is no device id, or a removal
    // of an id that is not there.
    for (const QString &id : { u"dev-00000000000b"_s, u"dev-00000000000B"_s, u"DEV-00000000000c"_s,
             u"dev-0000000000c"_s, u"fld-00000000000c"_s, QString() })
        ledger.add(id);
    ledger.remove(u"dev-00000000000c"_s);
    EXPECT_EQ(defaults->changes(), written);

    ledger.remove(u"dev-00000000000b"_s);
    EXPECT_EQ(defaults->value(kLedgerKey), json(R"(["dev-00000000000a"])"));
    EXPECT_EQ(defaults->changes(), written + 1);
}

TEST(DefaultsDeviceLedgerTest, ReadsOnlyTheDeviceIdsStoredAndDropsTheRestAtTheNextWrite)
{
    auto defaults = std::make_shared<MemoryDefaultsStore>();
    DefaultsDeviceLedger ledger(defaults);

    // A lone string is valid JSON but no array, so its well-formed id is not read.
    defaults->plant(kLedgerKey, json(R"("dev-00000000000a")"));
    EXPECT_TRUE(ledger.pending().isEmpty());

    defaults->plant(kLedgerKey,
        json(R"(["dev-00000000000a", 7, null, "dev-00000000000A", "dev-00000000000b", "dev-00000000000a"])"));
    // Reading filters but does not merge: the repeated id is listed twice, in stored order.
    EXPECT_EQ(
        ledger.pending(), QList<QString>({ u"dev-00000000000a"_s, u"dev-00000000000b"_s, u"dev-00000000000a"_s }));

    // Every copy goes, and what was not a device id goes with the write.
    ledger.remove(u"dev-00000000000a"_s);
    EXPECT_EQ(defaults->value(kLedgerKey), json(R"(["dev-00000000000b"])"));

    defaults->plant(kLedgerKey, json(R"([1, "dev-00000000000b"])"));
    ledger.add(u"dev-00000000000c"_s);
    EXPECT_EQ(defaults->value(kLedgerKey), json(R"(["dev-00000000000b","dev-00000000000c"])"));
}

TEST(DefaultsDeviceLedgerTest, AddsFromManyThreadsLoseNothing)
{
    auto defaults = std::make_shared<MemoryDefaultsStore>();
    auto ledger = std::make_shared<DefaultsDeviceLedger>(defaults);
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < 4; ++t) {
        // Thread t adds the numbers from t * 100 to t * 100 + 24 as twelve hex digits, so the
        // ranges never meet and 4 * 25 = 100 ids must remain.
        threads.emplace_back(QThread::create([ledger, t] {
            for (int i = 0; i < 25; ++i)
                ledger->add(u"dev-%1"_s.arg(t * 100 + i, 12, 16, QChar(u'0')));
        }));
        threads.back()->start();
    }
    for (const auto &thread : threads)
        thread->wait();
    EXPECT_EQ(ledger->pending().size(), 100);
}

} // namespace
