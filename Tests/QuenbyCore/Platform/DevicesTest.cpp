/*
 * Checks how registered devices, facts about the local computer and the list of agents are merged
 * into display rows. The small helpers build records with only the fields a case needs, and
 * Devices::rows combines them: this computer first, if it can be shown, then the others sorted by
 * name. Rows are compared whole where wording and flags matter, and by id where only order or
 * membership does.
 */
#include "Platform/Devices.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using Devices::Kind;
using Devices::Local;
using DeviceRow = Devices::Row;

const QString kThis = u"dev-00000000000a"_s;
const QDateTime kSeen(QDate(2025, 2, 1), QTime(9, 30), QTimeZone::utc());

// The defaults describe a sparse record: system unknown, offline and never seen.
PlatformDevice device(const QString &id, const QString &name, std::optional<QString> os = std::nullopt,
    std::optional<QString> version = std::nullopt, bool online = false,
    std::optional<QDateTime> lastSeen = std::nullopt)
{
    return PlatformDevice { .id = id,
        .name = name,
        .os = std::move(os),
        .osVersion = std::move(version),
        .online = online,
        .lastSeen = std::move(lastSeen) };
}

// Places the agent on a device. Agents built without this helper have no device placement and must
// not count towards a row.
PlatformAgent agentOn(const QString &id, const QString &device, PlatformAgentState state = PlatformAgentState::idle)
{
    return PlatformAgent { .id = id, .name = id, .state = state, .placement = PlatformPlacement::local(device) };
}

QStringList idsOf(const QList<DeviceRow> &rows)
{
    QStringList ids;
    for (const DeviceRow &row : rows)
        ids.append(row.id);
    return ids;
}

TEST(DevicesTest, KindNounAndSystemLine)
{
    struct Case
    {
        std::optional<QString> os;
        std::optional<QString> version;
        Kind kind;
        QString noun;
        QString system;
    };
    // A missing or empty system name counts as macOS, and names are matched by exact case, so
    // MacOS falls to other and is shown as it stands. On a Mac only the first non-empty part of
    // the version is kept: .15..2 gives 15, and three dots give nothing. Windows shows its version
    // and Linux leaves it out.
    const QList<Case> cases {
        { std::nullopt, u"15.3.1"_s, Kind::mac, u"Mac"_s, u"macOS 15"_s },
        { u""_s, std::nullopt, Kind::mac, u"Mac"_s, u"macOS"_s },
        { u"macos"_s, u"14.6"_s, Kind::mac, u"Mac"_s, u"macOS 14"_s },
        { u"macos"_s, u"..."_s, Kind::mac, u"Mac"_s, u"macOS"_s },
        { u"macos"_s, u".15..2"_s, Kind::mac, u"Mac"_s, u"macOS 15"_s },
        { u"macos"_s, u""_s, Kind::mac, u"Mac"_s, u"macOS"_s },
        { u"windows"_s, std::nullopt, Kind::windows, u"PC"_s, u"Windows"_s },
        { u"windows"_s, u""_s, Kind::windows, u"PC"_s, u"Windows"_s },
        { u"windows"_s, u"11"_s, Kind::windows, u"PC"_s, u"Windows 11"_s },
        { u"linux"_s, u"6.1"_s, Kind::linux, u"Linux computer"_s, u"Linux"_s },
        { u"freebsd"_s, u"14.1"_s, Kind::other, u"computer"_s, u"freebsd"_s },
        { u"MacOS"_s, u"15"_s, Kind::other, u"computer"_s, u"MacOS"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.os.value_or(u"(none)"_s).toStdString() + " " + c.version.value_or(u"(none)"_s).toStdString());
        EXPECT_EQ(Devices::kind(c.os), c.kind);
        EXPECT_EQ(Devices::noun(c.kind), c.noun);
        EXPECT_EQ(Devices::system(c.os, c.version), c.system);
    }
}

TEST(DevicesTest, ThisComputerBeforeItHasADeviceRecordIsALinuxComputer)
{
    // With no device id the row gets the placeholder id this. The local version 6.1.0 does not
    // appear; only the processor text follows the system name.
    const QList<DeviceRow> rows
        = Devices::rows({}, std::nullopt, Local { u"Ada’s workstation"_s, u"6.1.0"_s, u"AMD Ryzen 7"_s }, {});

    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first(),
        (DeviceRow { u"this"_s, u"Ada’s workstation"_s, Kind::linux, true, u"Linux · AMD Ryzen 7"_s, u"No agents"_s,
            false, std::nullopt }));
    EXPECT_EQ(rows.first().noun(), u"Linux computer"_s);
}

TEST(DevicesTest, ThisMacTakesItsRecordsFactsButItsOwnName)
{
    const QList<PlatformDevice> devices {
        device(u"dev-00000000000b"_s, u"beta"_s, u"linux"_s),
        device(kThis, u"Registered name"_s, u"macos"_s, u"14.6"_s, true, kSeen),
    };
    // Two of the four count: a3 is terminated and a4 is not placed on a device.
    const QList<PlatformAgent> agents { agentOn(u"a1"_s, kThis), agentOn(u"a2"_s, kThis),
        agentOn(u"a3"_s, kThis, PlatformAgentState::terminated),
        PlatformAgent { .id = u"a4"_s, .state = PlatformAgentState::running } };

    // The empty processor text must not leave a dangling separator after Linux. This computer
    // comes first, though its record is second in the input.
    const QList<DeviceRow> rows = Devices::rows(devices, kThis, Local { u"Studio"_s, std::nullopt, u""_s }, agents);

    ASSERT_EQ(rows.size(), 2);
    // The local facts say what this computer runs, whatever system its record names.
    EXPECT_EQ(rows[0], (DeviceRow { kThis, u"Studio"_s, Kind::linux, true, u"Linux"_s, u"2 agents"_s, true, kSeen }));
    EXPECT_EQ(rows[1],
        (DeviceRow {
            u"dev-00000000000b"_s, u"beta"_s, Kind::linux, false, u"Linux"_s, u"No agents"_s, false, std::nullopt }));
}

TEST(DevicesTest, WithoutLocalFactsThisMacIsItsRecordMarkedAsThis)
{
    // The record names no system, so it reads as a Mac, and 15.1 is shortened to macOS 15.
    const QList<PlatformDevice> devices { device(kThis, u"Registered name"_s, std::nullopt, u"15.1"_s, true, kSeen) };

    const QList<DeviceRow> rows = Devices::rows(devices, kThis, std::nullopt, { agentOn(u"a1"_s, kThis) });

    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0],
        (DeviceRow { kThis, u"Registered name"_s, Kind::mac, true, u"macOS 15"_s, u"1 agent"_s, true, kSeen }));
}

TEST(DevicesTest, AnUnlistedThisDeviceLeavesEveryListedDeviceAmongTheOthers)
{
    const QList<PlatformDevice> devices { device(u"dev-00000000000b"_s, u"beta"_s) };
    const QList<PlatformAgent> agents { agentOn(u"a1"_s, kThis) };

    const QList<DeviceRow> withLocal
        = Devices::rows(devices, kThis, Local { u"desk"_s, std::nullopt, u"Intel Core i5"_s }, agents);
    // The row falls back to the id this, so the agent placed on kThis is not counted for it.
    EXPECT_EQ(idsOf(withLocal), (QStringList { u"this"_s, u"dev-00000000000b"_s }));
    EXPECT_EQ(withLocal[0].agents, u"No agents"_s);
    EXPECT_EQ(withLocal[0].system, u"Linux · Intel Core i5"_s);

    // With neither a record nor local facts there is nothing to show for this computer, so it gets
    // no row.
    EXPECT_EQ(idsOf(Devices::rows(devices, kThis, std::nullopt, agents)), QStringList { u"dev-00000000000b"_s });
    EXPECT_EQ(idsOf(Devices::rows(devices, std::nullopt, std::nullopt, agents)), QStringList { u"dev-00000000000b"_s });
}

TEST(DevicesTest, OtherDevicesSortByNameWithoutCaseThenById)
{
    // The three spellings of alpha tie once case is ignored, so their ids decide: dev-2, dev-3,
    // dev-4.
    const QList<PlatformDevice> devices {
        device(u"dev-5"_s, u"beta"_s),
        device(u"dev-4"_s, u"alpha"_s),
        device(u"dev-3"_s, u"Alpha"_s),
        device(u"dev-2"_s, u"ALPHA"_s),
        device(u"dev-9"_s, u"Zeta"_s),
        device(u"dev-1"_s, u"\U0001F600 emoji"_s),
        device(u"dev-0"_s, u"\uFF21 wide"_s),
    };

    // In UTF-16 the emoji starts with the surrogate D83D, which is below FF21, so comparing code
    // units would put dev-1 before dev-0.
    const QList<DeviceRow> rows = Devices::rows(devices, std::nullopt, std::nullopt, {});

    // Code-point order puts U+FF21 before U+1F600, which UTF-16 order would reverse.
    EXPECT_EQ(idsOf(rows),
        (QStringList { u"dev-2"_s, u"dev-3"_s, u"dev-4"_s, u"dev-5"_s, u"dev-9"_s, u"dev-0"_s, u"dev-1"_s }));
}

TEST(DevicesTest, AgentCountsOnlyCountLiveAgentsOnTheDevice)
{
    const QString other = u"dev-00000000000b"_s;
    // A suspended agent still counts, so a1, a2 and a3 make three. The terminated one and the one
    // without a device do not.
    const QList<PlatformAgent> agents {
        agentOn(u"a1"_s, other),
        agentOn(u"a2"_s, other, PlatformAgentState::suspended),
        agentOn(u"a3"_s, other),
        agentOn(u"gone"_s, other, PlatformAgentState::terminated),
        PlatformAgent { .id = u"cloud"_s, .state = PlatformAgentState::running },
    };

    EXPECT_EQ(
        Devices::rows({ device(other, u"b"_s) }, std::nullopt, std::nullopt, agents).first().agents, u"3 agents"_s);
    // Skipping the first three leaves only the agents that do not count, and the row says so in
    // words, not with a zero.
    EXPECT_EQ(Devices::rows({ device(other, u"b"_s) }, std::nullopt, std::nullopt, agents.mid(3)).first().agents,
        u"No agents"_s);
}

} // namespace
