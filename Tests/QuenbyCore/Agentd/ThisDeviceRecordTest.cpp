/*
 * Checks that a device id is stored together with the id of the machine that kept it, and is
 * handed back only to a caller on that same machine. An in-memory store takes the place of real
 * settings. Reading answers nullopt for any mismatch or malformed record, and writing unusable ids
 * leaves the key empty.
 */
#include "Agentd/ThisDeviceRecord.h"

#include "Support/JsonText.h"
#include "Support/MemoryDefaultsStore.h"

#include <QList>
#include <QString>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Machine ids here are 32 lower-case hex digits, a form that "uninitialized" further down does not
// have.
const QString kRecordHere = u"0123456789abcdef0123456789abcdef"_s;
const QString kRecordElsewhere = u"fedcba9876543210fedcba9876543210"_s;
const QString kRecordDevice = u"dev-0000000000a0"_s;

TEST(ThisDeviceRecordTest, TheKeptDeviceIsBelievedOnlyOnTheComputerThatKeptIt)
{
    MemoryDefaultsStore defaults;
    EXPECT_EQ(ThisDeviceRecord::key, u"PlatformThisDevice"_s);
    EXPECT_TRUE(ThisDeviceRecord::write(defaults, kRecordDevice, kRecordHere));
    EXPECT_EQ(defaults.value(u"PlatformThisDevice"_s),
        json(R"({"device":"dev-0000000000a0","machine":"0123456789abcdef0123456789abcdef"})"));

    EXPECT_EQ(ThisDeviceRecord::read(defaults, kRecordHere), kRecordDevice);
    EXPECT_EQ(ThisDeviceRecord::read(defaults, kRecordElsewhere), std::nullopt);
    // A caller that does not know its own machine id gets nothing, even though the record is
    // sound.
    EXPECT_EQ(ThisDeviceRecord::read(defaults, std::nullopt), std::nullopt);

    EXPECT_TRUE(ThisDeviceRecord::clear(defaults));
    EXPECT_EQ(ThisDeviceRecord::read(defaults, kRecordHere), std::nullopt);
    // read also gives nullopt for a record it rejects, so the store itself is checked to be empty.
    EXPECT_FALSE(defaults.value(u"PlatformThisDevice"_s));
}

TEST(ThisDeviceRecordTest, ARecordThatCannotBeTiedToThisComputerIsNeitherReadNorKept)
{
    struct Case
    {
        const char *name;
        QByteArray stored;
    };
    const QList<Case> cases {
        { "a bare device id, as kept without a machine", R"("dev-0000000000a0")" },
        { "no machine", R"({"device":"dev-0000000000a0"})" },
        { "a machine of another type", R"({"device":"dev-0000000000a0","machine":7})" },
        { "no device id", R"({"device":"DEV-0000000000A0","machine":"0123456789abcdef0123456789abcdef"})" },
        { "a device of another type",
            R"({"device":["dev-0000000000a0"],"machine":"0123456789abcdef0123456789abcdef"})" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MemoryDefaultsStore defaults;
        // plant bypasses write, which lets the test store shapes that write would not produce.
        defaults.plant(u"PlatformThisDevice"_s, json(c.stored));
        EXPECT_EQ(ThisDeviceRecord::read(defaults, kRecordHere), std::nullopt);
    }

    // Writing without a machine id, or without a device id, clears what was kept.
    for (const auto &[device, machine] : QList<std::pair<QString, std::optional<QString>>> {
             { kRecordDevice, std::nullopt }, { kRecordDevice, u"uninitialized"_s }, { u"dev-1"_s, kRecordHere } }) {
        SCOPED_TRACE(machine.value_or(u"none"_s).toStdString());
        MemoryDefaultsStore defaults;
        // A good record goes in first, so the empty key afterwards proves that the second write
        // removed it.
        ThisDeviceRecord::write(defaults, kRecordDevice, kRecordHere);
        ThisDeviceRecord::write(defaults, device, machine);
        EXPECT_FALSE(defaults.value(u"PlatformThisDevice"_s));
    }
}

} // namespace
