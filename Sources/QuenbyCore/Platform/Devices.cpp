/*
 * Builds the list of the account's computers as rows ready to show. rows looks up this computer's
 * record, counts the agents per device once, sorts the other devices by keys worked out beforehand
 * and puts this computer in front. kind, noun and system turn a record's system fields into words.
 * The functions keep no state of their own, so a changed device or agent list needs a new call of
 * rows.
 */
#include "Devices.h"

#include "Agentd/ThisMac.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace quenby::Devices {
namespace {

const QString kDeviceSeparator = u" · "_s;

// How many live agents each device holds, counted in one pass over the agents: an account
// with thousands of devices and agents would otherwise walk every agent once per device.
using DeviceAgentCounts = QHash<QString, qsizetype>;

// Agents for which hostOf yields no host are counted nowhere, so the counts can add up to less
// than the number of agents.
DeviceAgentCounts deviceAgentCounts(const QList<PlatformAgent> &agents)
{
    DeviceAgentCounts counts;
    for (const PlatformAgent &agent : agents) {
        if (const std::optional<QString> host = ThisMac::hostOf(agent))
            ++counts[*host];
    }
    return counts;
}

// A device that is not in the hash counts as 0, and so does an absent id, as when this computer
// has no record yet.
QString agentCount(const DeviceAgentCounts &agents, const std::optional<QString> &device)
{
    const qsizetype count = device ? agents.value(*device) : 0;
    if (count == 0)
        return u"No agents"_s;
    if (count == 1)
        return u"1 agent"_s;
    return QString::number(count) + u" agents"_s;
}

Row deviceRow(const PlatformDevice &device, const DeviceAgentCounts &agents, bool isThis)
{
    return Row { device.id, device.name, kind(device.os), isThis, system(device.os, device.osVersion),
        agentCount(agents, device.id), device.online, device.lastSeen };
}

// This computer runs Linux whatever its record says, and the Linux system line carries no
// version, so neither the local version nor the record's is shown here.
Row localRow(const Local &local, const std::optional<PlatformDevice> &device, const DeviceAgentCounts &agents)
{
    QStringList parts { system(u"linux"_s, std::nullopt), local.chip.value_or(QString()) };
    // Empty parts go before the join, so an unknown chip gives "Linux" without a dangling
    // separator.
    parts.removeAll(QString());
    const std::optional<QString> id = device ? std::optional(device->id) : std::nullopt;
    // The name comes from the computer itself, not from its record. Until there is a record the
    // row goes by localID, with no agents, offline and without a last-seen time.
    return Row { id.value_or(localID.toString()), local.name, Kind::linux, true, parts.join(kDeviceSeparator),
        agentCount(agents, id), device ? device->online : false, device ? device->lastSeen : std::nullopt };
}

} // namespace

QString Row::noun() const
{
    return Devices::noun(kind);
}

Kind kind(const std::optional<QString> &os)
{
    if (!os || os->isEmpty() || *os == u"macos")
        return Kind::mac;
    if (*os == u"windows")
        return Kind::windows;
    if (*os == u"linux")
        return Kind::linux;
    return Kind::other;
}

QString noun(Kind kind)
{
    switch (kind) {
    case Kind::mac:
        return u"Mac"_s;
    case Kind::windows:
        return u"PC"_s;
    case Kind::linux:
        return u"Linux computer"_s;
    case Kind::other:
        return u"computer"_s;
    }
    return u"computer"_s;
}

QString system(const std::optional<QString> &os, const std::optional<QString> &version)
{
    if (os && !os->isEmpty() && *os != u"macos") {
        if (*os == u"windows")
            return version && !version->isEmpty() ? u"Windows "_s + *version : u"Windows"_s;
        if (*os == u"linux")
            return u"Linux"_s;
        return *os;
    }
    // Only the first piece of the version is kept, so "15.3.1" gives "macOS 15". Empty pieces are
    // skipped, which makes an empty version give plain "macOS".
    const QStringList pieces = version ? version->split(u'.', Qt::SkipEmptyParts) : QStringList();
    return pieces.isEmpty() ? u"macOS"_s : u"macOS "_s + pieces.first();
}

QList<Row> rows(const QList<PlatformDevice> &devices, const std::optional<QString> &thisDevice,
    const std::optional<Local> &local, const QList<PlatformAgent> &agents)
{
    // Stays empty when thisDevice is absent or names no listed device.
    std::optional<PlatformDevice> here;
    if (thisDevice) {
        const auto found = std::find_if(
            devices.begin(), devices.end(), [&](const PlatformDevice &device) { return device.id == *thisDevice; });
        if (found != devices.end())
            here = *found;
    }

    const DeviceAgentCounts counts = deviceAgentCounts(agents);
    // Code-point order, which UTF-16 comparison breaks for characters beyond the first plane.
    // Each key is lowered and spelled out in code points once, not at every comparison.
    struct Sorted
    {
        QList<uint> name;
        QList<uint> id;
        Row row;
    };
    std::vector<Sorted> others;
    others.reserve(std::size_t(devices.size()));
    for (const PlatformDevice &device : devices) {
        // Leaving out by id keeps this computer from showing twice. Without a record for it, every
        // device goes among the others.
        if (!here || device.id != here->id)
            others.push_back({ device.name.toLower().toUcs4(), device.id.toUcs4(), deviceRow(device, counts, false) });
    }
    // Devices with the same lowered name and the same id keep the order they were given in, which
    // needs a stable sort.
    std::stable_sort(others.begin(), others.end(), [](const Sorted &a, const Sorted &b) {
        if (a.name != b.name)
            return std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end());
        return std::lexicographical_compare(a.id.begin(), a.id.end(), b.id.begin(), b.id.end());
    });

    QList<Row> result;
    result.reserve(qsizetype(others.size()) + 1);
    // The computer's own description wins over the account's record, from which localRow takes
    // only the id, the online state and the last-seen time. With neither, no row is marked as this
    // computer.
    if (local)
        result.append(localRow(*local, here, counts));
    else if (here)
        result.append(deviceRow(*here, counts, true));
    for (Sorted &other : others)
        result.append(std::move(other.row));
    return result;
}

} // namespace quenby::Devices
