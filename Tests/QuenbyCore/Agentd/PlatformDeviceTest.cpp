/*
 * Checks the lenient reading of device records from JSON: a valid id is the one hard requirement,
 * and other members that are missing or of the wrong type take a fallback instead of failing the
 * device. Many tests go through readDevice, which joins a fixed id with the given member text and
 * passes the parsed value to PlatformDevice::fromJSON. Base disk states are also read on their own
 * through BaseDisk::fromJSON. PlatformDevice::list reads an array of devices and leaves out the
 * entries that do not read, so one bad record does not cost the others.
 */
#include "Agentd/PlatformDevice.h"

#include "Support/JSONValue.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using BaseDisk = PlatformDevice::BaseDisk;
using DeviceFolder = PlatformDevice::Folder;

// Has to stay equal to the id spelled out in readDevice, because expected devices are built from
// this constant.
const QString kDeviceID = u"dev-0123456789ab"_s;

// A device with id kDeviceID and the other members given.
std::optional<PlatformDevice> readDevice(const QByteArray &members)
{
    // The members are pasted in as raw text after the id, so they must be empty or start with a
    // comma, and the closing brace is added here. Passing ,"diskLow":true gives
    // {"id":"dev-0123456789ab","diskLow":true}.
    return PlatformDevice::fromJSON(JSONValue::fromJSON(R"({"id":"dev-0123456789ab")" + members + "}"));
}

QDateTime utc(int year, int month, int day, int hour, int minute, int second, int millisecond = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, millisecond), QTimeZone::utc());
}

TEST(PlatformDeviceTest, FullDeviceReadsEveryMember)
{
    // Besides the known members, the text carries later, extra and an image size, which must not
    // disturb the reading. The free disk size is written with a decimal point and still has to
    // come out as an integer.
    const auto device = readDevice(R"(,"name":"Studio","arch":"arm64","os":"macos","osVersion":"14.5.0",
        "agentdVersion":"1.4.2","online":true,"lastSeen":"2024-05-01T10:00:00.123Z",
        "createdAt":"2024-04-01T08:30:00Z",
        "capabilities":{"saveRestore":true,"cpus":10,"memoryMib":32768,"freeDiskBytes":512000000000.0,
            "image":{"digest":"sha256:abc","size":3},"later":1},
        "folders":[{"id":"fld-00000000000a","name":"demo","readOnlyOnly":false},{"id":"fld-00000000000b"}],
        "templates":["base","node"],"diskLow":true,
        "baseDisk":{"state":"building","step":"downloading","progress":0.25},"extra":{"x":1})");

    // The digest is lifted out of capabilities.image into a member of the device itself. The
    // second folder gives just an id, so its name becomes that id and it counts as read-only.
    const PlatformDevice expected {
        .id = kDeviceID,
        .name = u"Studio"_s,
        .arch = u"arm64"_s,
        .os = u"macos"_s,
        .osVersion = u"14.5.0"_s,
        .agentdVersion = u"1.4.2"_s,
        .online = true,
        .lastSeen = utc(2024, 5, 1, 10, 0, 0, 123),
        .createdAt = utc(2024, 4, 1, 8, 30, 0),
        .saveRestore = true,
        .cpus = 10,
        .memoryMib = 32768,
        .freeDiskBytes = 512'000'000'000,
        .imageDigest = u"sha256:abc"_s,
        .folders = { DeviceFolder { u"fld-00000000000a"_s, u"demo"_s, false },
            DeviceFolder { u"fld-00000000000b"_s, u"fld-00000000000b"_s, true } },
        .templates = { u"base"_s, u"node"_s },
        .diskLow = true,
        .baseDisk = BaseDisk::building(u"downloading"_s, 0.25),
    };
    EXPECT_EQ(device, expected);
}

TEST(PlatformDeviceTest, OnlyAValidDeviceIDMakesADevice)
{
    // The rows cover a missing id, ids of other JSON types, eleven and thirteen digits instead of
    // twelve, upper-case letters in the prefix or the digits, a folder prefix, a leading space,
    // and a root value that is not an object.
    const QList<QByteArray> rejected {
        R"({"name":"Studio"})",
        R"({"id":null})",
        R"({"id":7})",
        R"({"id":["dev-0123456789ab"]})",
        R"({"id":"dev-0123456789a"})",
        R"({"id":"dev-0123456789abc"})",
        R"({"id":"DEV-0123456789AB"})",
        R"({"id":"dev-0123456789AB"})",
        R"({"id":"fld-0123456789ab"})",
        R"({"id":" dev-0123456789ab"})",
        R"("dev-0123456789ab")",
        R"(["dev-0123456789ab"])",
        "null",
    };
    for (const QByteArray &text : rejected) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(PlatformDevice::fromJSON(JSONValue::fromJSON(text)), std::nullopt);
    }
    // An empty optional is accepted as input and gives an empty result, so a value that may be
    // absent can be passed straight in.
    EXPECT_EQ(PlatformDevice::fromJSON(std::nullopt), std::nullopt);

    // Nothing but the id is needed; everything else takes its fallback.
    const PlatformDevice bare { .id = kDeviceID, .name = PlatformDevice::fallbackName.toString() };
    // The members not named in bare hold the defaults of the struct, so this comparison ties the
    // fallbacks of the reader to those defaults. Changing one without the other fails here.
    EXPECT_EQ(readDevice(""), bare);
    EXPECT_TRUE(PlatformDevice::isID(kDeviceID));
    EXPECT_FALSE(PlatformDevice::isID(u"dev-0123456789aB"_s));
}

TEST(PlatformDeviceTest, MembersOfAnotherTypeReadAsMissing)
{
    // No value is converted to the wanted type: the string "true" and the number 1 are not
    // booleans, a number is not a time, and a single object or string is not taken as a list of
    // one. The id is valid, so a device still results.
    const auto device = readDevice(R"(,"name":3,"arch":64,"os":null,"osVersion":14.5,"agentdVersion":true,
        "online":"true","lastSeen":1714557600000,"createdAt":{"at":"2024-05-01T10:00:00Z"},
        "folders":{"id":"fld-00000000000a"},"templates":"base","diskLow":1,"baseDisk":"ready")");
    const PlatformDevice expected { .id = kDeviceID, .name = PlatformDevice::fallbackName.toString() };
    EXPECT_EQ(device, expected);
    EXPECT_EQ(PlatformDevice::fallbackName, u"Computer");
}

TEST(PlatformDeviceTest, AnEmptyNameIsKept)
{
    const auto device = readDevice(R"(,"name":"")");
    ASSERT_TRUE(device);
    // Qt compares a null QString equal to an empty one, so this tells an empty name from the
    // fallback name but not empty from null.
    EXPECT_EQ(device->name, QString());
}

TEST(PlatformDeviceTest, CapabilitiesReadOnlyFromAnObject)
{
    // Members outside "capabilities" still read when it is of the wrong kind.
    for (const QByteArray &capabilities :
        { QByteArray(R"([{"cpus":8}])"), QByteArray(R"("cpus")"), QByteArray("null") }) {
        SCOPED_TRACE(capabilities.toStdString());
        const auto device = readDevice(
            R"(,"capabilities":)" + capabilities + R"(,"templates":["base"],"folders":[{"id":"fld-00000000000a"}])");
        // A failed ASSERT leaves the whole test, not just this pass of the loop, which keeps the
        // lines below from dereferencing an empty optional.
        ASSERT_TRUE(device);
        EXPECT_EQ(device->saveRestore, std::nullopt);
        EXPECT_EQ(device->cpus, std::nullopt);
        EXPECT_EQ(device->memoryMib, std::nullopt);
        EXPECT_EQ(device->freeDiskBytes, std::nullopt);
        EXPECT_EQ(device->imageDigest, std::nullopt);
        EXPECT_EQ(device->templates, QList<QString> { u"base"_s });
        EXPECT_EQ(device->folders.size(), 1);
    }

    struct Case
    {
        QByteArray capabilities;
        // In these members an empty optional means the value was absent or did not read, which
        // stays distinct from a reported false or 0.
        std::optional<bool> saveRestore;
        std::optional<qint64> cpus;
        std::optional<qint64> memoryMib;
        std::optional<qint64> freeDiskBytes;
        std::optional<QString> imageDigest;
    };
    // Integers may be written with a zero fraction, so 8.0 reads as 8, while 8.5 is dropped rather
    // than rounded. The sign is not checked, so -1 comes through. 8999999999999999 lies below 2^53
    // and is exact as a double; 1e16 lies above that and does not read.
    const QList<Case> cases {
        { R"({"cpus":8.0,"memoryMib":-1,"freeDiskBytes":0})", std::nullopt, 8, -1, 0, std::nullopt },
        { R"({"cpus":8.5,"memoryMib":"16384","freeDiskBytes":1e16})", std::nullopt, std::nullopt, std::nullopt,
            std::nullopt, std::nullopt },
        { R"({"freeDiskBytes":8999999999999999})", std::nullopt, std::nullopt, std::nullopt, 8'999'999'999'999'999,
            std::nullopt },
        { R"({"saveRestore":false})", false, std::nullopt, std::nullopt, std::nullopt, std::nullopt },
        { R"({"saveRestore":"yes","cpus":true})", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
            std::nullopt },
        { R"({"image":{"digest":"sha256:1"}})", std::nullopt, std::nullopt, std::nullopt, std::nullopt, u"sha256:1"_s },
        { R"({"image":{"digest":1}})", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt },
        { R"({"image":"sha256:1"})", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt },
        { R"({"image":[{"digest":"sha256:1"}]})", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
            std::nullopt },
        // The members are read inside "capabilities" only.
        { R"({},"cpus":8,"saveRestore":true)", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.capabilities.toStdString());
        // Since the text is pasted in as it stands, the last row can close its capabilities object
        // early and place cpus and saveRestore beside it, at the top level of the device.
        const auto device = readDevice(R"(,"capabilities":)" + c.capabilities);
        ASSERT_TRUE(device);
        EXPECT_EQ(device->saveRestore, c.saveRestore);
        EXPECT_EQ(device->cpus, c.cpus);
        EXPECT_EQ(device->memoryMib, c.memoryMib);
        EXPECT_EQ(device->freeDiskBytes, c.freeDiskBytes);
        EXPECT_EQ(device->imageDigest, c.imageDigest);
    }
}

TEST(PlatformDeviceTest, TimesReadWithAndWithoutFractionalSeconds)
{
    struct Case
    {
        QByteArray text;
        std::optional<QDateTime> time;
    };
    // QDateTime equality compares instants, so 12:00 at +02:00 equals 10:00 UTC. A date alone, or
    // a space in place of the T, is not accepted.
    const QList<Case> cases {
        { R"("2024-05-01T10:00:00.123Z")", utc(2024, 5, 1, 10, 0, 0, 123) },
        { R"("2024-05-01T10:00:00Z")", utc(2024, 5, 1, 10, 0, 0) },
        { R"("2024-05-01T12:00:00+02:00")", utc(2024, 5, 1, 10, 0, 0) },
        { R"("2024-05-01")", std::nullopt },
        { R"("2024-05-01 10:00:00Z")", std::nullopt },
        { R"("yesterday")", std::nullopt },
        { R"("")", std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // The same text goes into both members, which shows that they follow the same rules for
        // times.
        const auto device = readDevice(R"(,"lastSeen":)" + c.text + R"(,"createdAt":)" + c.text);
        ASSERT_TRUE(device);
        EXPECT_EQ(device->lastSeen, c.time);
        EXPECT_EQ(device->createdAt, c.time);
    }
}

TEST(PlatformDeviceTest, FoldersAndTemplatesKeepWhatReadsInOrder)
{
    // Three of the seven folders survive. The others fall out for an id with eleven digits, a bare
    // string in place of an object, an upper-case id and a missing id. An unreadable name or
    // readOnlyOnly does not drop the folder. The ids run c, a, b so that sorting would show.
    const auto device = readDevice(R"(,"folders":[
            {"id":"fld-00000000000c","name":"last-named","readOnlyOnly":true},
            {"id":"fld-0000000000a"},
            "fld-00000000000d",
            {"id":"FLD-00000000000E"},
            {"id":"fld-00000000000a","name":7,"readOnlyOnly":"false"},
            {"name":"no id"},
            {"id":"fld-00000000000b","name":"","readOnlyOnly":false}],
        "templates":["node",3,null,"base",{"name":"x"},"node"])");
    ASSERT_TRUE(device);
    const QList<DeviceFolder> folders {
        { u"fld-00000000000c"_s, u"last-named"_s, true },
        // Only a JSON false shares read-write; a name of another kind falls back to the id.
        { u"fld-00000000000a"_s, u"fld-00000000000a"_s, true },
        { u"fld-00000000000b"_s, QString(), false },
    };
    EXPECT_EQ(device->folders, folders);
    // Entries that are not strings are skipped and the repeated node stays. The extra parentheses
    // are needed because the preprocessor would otherwise split the macro argument at the commas
    // inside the braces.
    EXPECT_EQ(device->templates, (QList<QString> { u"node"_s, u"base"_s, u"node"_s }));
}

TEST(PlatformDeviceTest, BaseDiskStates)
{
    struct Case
    {
        QByteArray text;
        std::optional<BaseDisk> disk;
    };
    // Progress is limited to the range 0 to 1, so 1.7 becomes 1 and -0.2 becomes 0; a missing or
    // non-numeric one is 0. The state must match exactly, including letter case and spaces, and an
    // unknown state gives no disk at all. A failed disk leaves its step and progress unused.
    const QList<Case> cases {
        { R"({"state":"ready"})", BaseDisk::ready() },
        { R"({"state":"failed","step":"unpacking","progress":0.5})", BaseDisk::failed() },
        { R"({"state":"building","step":"unpacking","progress":0.5})", BaseDisk::building(u"unpacking"_s, 0.5) },
        { R"({"state":"building","progress":1.7})", BaseDisk::building(QString(), 1) },
        { R"({"state":"building","progress":-0.2,"step":4})", BaseDisk::building(QString(), 0) },
        { R"({"state":"building","progress":"0.5","step":"unpacking"})", BaseDisk::building(u"unpacking"_s, 0) },
        { R"({"state":"building","progress":1})", BaseDisk::building(QString(), 1) },
        { R"({"state":"building"})", BaseDisk::building(QString(), 0) },
        { R"({"state":"Ready"})", std::nullopt },
        { R"({"state":"ready "})", std::nullopt },
        { R"({"state":"queued"})", std::nullopt },
        { R"({"state":1})", std::nullopt },
        { R"({"progress":0.5})", std::nullopt },
        { R"("ready")", std::nullopt },
        { R"(["ready"])", std::nullopt },
        { "null", std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const std::optional<BaseDisk> disk = BaseDisk::fromJSON(JSONValue::fromJSON(c.text));
        EXPECT_EQ(disk, c.disk);
        // Comparing the payload separately names the field that differs and does not rely on
        // operator== covering it. Both optionals are tested first because several rows expect no
        // disk.
        if (disk && c.disk && disk->value == BaseDisk::Case::building) {
            EXPECT_EQ(disk->step, c.disk->step);
            EXPECT_EQ(disk->progress, c.disk->progress);
        }
    }
    EXPECT_EQ(BaseDisk::fromJSON(std::nullopt), std::nullopt);
}

TEST(PlatformDeviceTest, ProgressThatIsNotFiniteReadsAsZero)
{
    // Limiting to a range does not settle these values: NaN compares false with both bounds and
    // would slip through std::clamp, and positive infinity would become 1. All three have to give
    // 0.
    for (const double progress : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
             -std::numeric_limits<double>::infinity() }) {
        SCOPED_TRACE(progress);
        // JSON text has no notation for NaN or infinity, so the object is built directly instead
        // of being parsed.
        const JSONValue state(
            JSONValue::Object { { u"state"_s, JSONValue(u"building"_s) }, { u"progress"_s, JSONValue(progress) } });
        const std::optional<BaseDisk> disk = BaseDisk::fromJSON(state);
        ASSERT_TRUE(disk);
        EXPECT_EQ(disk->progress, 0.0);
    }
}

TEST(PlatformDeviceTest, BaseDiskEqualityLooksAtThePayloadOfBuildingOnly)
{
    EXPECT_EQ(BaseDisk::building(u"a"_s, 0.5), BaseDisk::building(u"a"_s, 0.5));
    EXPECT_NE(BaseDisk::building(u"a"_s, 0.5), BaseDisk::building(u"b"_s, 0.5));
    EXPECT_NE(BaseDisk::building(u"a"_s, 0.5), BaseDisk::building(u"a"_s, 0.6));
    EXPECT_NE(BaseDisk::building(QString(), 0), BaseDisk::ready());
    EXPECT_NE(BaseDisk::ready(), BaseDisk::failed());
    // A ready disk that still carries a step and progress equals a plain ready one, so leftovers
    // from building do not count as a change.
    EXPECT_EQ((BaseDisk { BaseDisk::Case::ready, u"left over"_s, 0.3 }), BaseDisk::ready());
}

TEST(PlatformDeviceTest, ListSkipsDevicesThatDoNotReadAndKeepsOrder)
{
    // Of the six entries, the short id, the missing id and the bare number are skipped. Devices
    // sharing an id are not merged, so a caller that keys them by id has to expect duplicates.
    const QList<PlatformDevice> devices = PlatformDevice::list(JSONValue::fromJSON(R"({"devices":[
        {"id":"dev-00000000000b","name":"beta"},
        {"id":"dev-0000000000a"},
        {"name":"no id"},
        7,
        {"id":"dev-00000000000a","name":"alpha"},
        {"id":"dev-00000000000b","name":"beta again"}]})"));
    QList<QString> names;
    for (const PlatformDevice &device : devices)
        names.append(device.id + u' ' + device.name);
    EXPECT_EQ(names,
        (QList<QString> { u"dev-00000000000b beta"_s, u"dev-00000000000a alpha"_s, u"dev-00000000000b beta again"_s }));

    // A root that is not an object, and a devices member that is missing or not an array, give the
    // same empty list as an empty array. The result alone therefore cannot tell having no devices
    // from an unreadable answer.
    for (const QByteArray &text : { QByteArray("[]"), QByteArray("{}"), QByteArray(R"({"devices":{}})"),
             QByteArray(R"({"devices":null})"), QByteArray(R"({"devices":[]})"), QByteArray("\"devices\"") }) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(PlatformDevice::list(JSONValue::fromJSON(text)).isEmpty());
    }
}

} // namespace
