/*
 * Walks one ledger through construction, add() and remove(): duplicates passed in stay, adding a
 * text already held changes nothing, and removing "a" takes out both copies while the rest keep
 * their order.
 */
#include "Agentd/MemoryDeviceLedger.h"

#include <QList>
#include <QString>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(MemoryDeviceLedgerTest, KeepsAnyTextOnceAndForgetsEveryCopy)
{
    MemoryDeviceLedger ledger({ u"a"_s, u"b"_s, u"a"_s });
    EXPECT_EQ(ledger.pending(), QList<QString>({ u"a"_s, u"b"_s, u"a"_s }));
    ledger.add(u"b"_s);
    ledger.add(u"not a device id"_s);
    EXPECT_EQ(ledger.pending(), QList<QString>({ u"a"_s, u"b"_s, u"a"_s, u"not a device id"_s }));
    ledger.remove(u"a"_s);
    EXPECT_EQ(ledger.pending(), QList<QString>({ u"b"_s, u"not a device id"_s }));
}

} // namespace
