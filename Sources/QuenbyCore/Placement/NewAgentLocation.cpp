/*
 * Builds the list of places a new agent can run in, picks one, lists its folders and turns the two
 * picks into the placement a launch carries. options() makes the list, defaultChoice() chooses
 * from it by availability, and placement() joins the chosen place with a folder. stored() and
 * choice() are the two directions of one text form, which rememberPlace() writes and lastPlace()
 * reads under the same key. Nothing is kept between calls; only rememberPlace() changes anything,
 * and that is the store it is given.
 */
#include "NewAgentLocation.h"

#include "Agentd/FolderGrant.h"
#include "Agentd/PlatformDevice.h"
#include "Agentd/ThisMacStatus.h"
#include "Cloud/CloudWords.h"
#include "Support/DefaultsStore.h"
#include "Support/FilesOrder.h"

#include <QHashFunctions>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby::NewAgentLocation {
namespace {

constexpr QStringView newAgentThisComputerTitle = u"This Computer";
constexpr QStringView newAgentCloudTitle = u"Cloud";
constexpr QStringView newAgentNotSetUpCode = u"this_mac_not_set_up";
// Why another computer cannot take a new agent, in the order the reasons are checked.
constexpr QStringView newAgentOffline = u"offline";
constexpr QStringView newAgentDiskLow = u"out of disk space";
constexpr QStringView newAgentBaseDiskBuilding = u"setting up";

// A set-up step's detail reads like "Downloading · 40%"; its last part is the news.
constexpr QStringView newAgentStepSeparator = u" · ";

// These two texts are what is kept in the defaults. With either of them changed, places already
// remembered in the old form would read as none.
constexpr QStringView newAgentStoredCloud = u"cloud";
constexpr QStringView newAgentStoredMacPrefix = u"mac:";

// An empty id names no computer: it never makes a place this computer.
bool isKnownDevice(const std::optional<QString> &device)
{
    return device && !device->isEmpty();
}

bool isThisDevice(const QString &device, const std::optional<QString> &thisDevice)
{
    return isKnownDevice(thisDevice) && device == *thisDevice;
}

// Only the first step in the state `now` counts. A preparing phase without such a step gives no
// set-up at all, so the option then shows just its reason for being unavailable.
std::optional<SettingUp> settingUpOf(const ThisMacStatus &thisMac)
{
    if (thisMac.phase != ThisMacStatus::Phase::preparing)
        return std::nullopt;
    const auto current = std::ranges::find(thisMac.steps, ThisMacStatus::Step::State::now, &ThisMacStatus::Step::state);
    if (current == thisMac.steps.cend())
        return std::nullopt;
    QString doing = current->title;
    // "Downloading · 40%" splits into "Downloading" and "40%", and the last part replaces the
    // step's title. A detail without the separator is ignored and the title stays. The contains()
    // test also means the split has at least two parts.
    if (current->detail && current->detail->contains(newAgentStepSeparator))
        doing = current->detail->split(newAgentStepSeparator.toString()).constLast();
    return SettingUp { std::move(doing), current->progress };
}

Option thisComputerOption(const ThisMacStatus &thisMac, const std::optional<QString> &thisDevice)
{
    // An unknown device id becomes an empty one in the choice. The test below marks such a place
    // unavailable, so defaultChoice() cannot return it.
    Option option {
        .choice = Choice::mac(thisDevice.value_or(QString())),
        .title = newAgentThisComputerTitle.toString(),
        .isThisMac = true,
        .offersSetUp = thisMac.action == ThisMacStatus::Action::setUp,
        .settingUp = settingUpOf(thisMac),
    };
    // Being ready is not enough: without a device id a placement could not name this computer. The
    // status headline is preferred as the reason, and the general sentence fills in when it is
    // empty.
    if (thisMac.phase != ThisMacStatus::Phase::ready || !isKnownDevice(thisDevice))
        option.unavailable
            = thisMac.headline.isEmpty() ? CloudWords::sentence(newAgentNotSetUpCode.toString()) : thisMac.headline;
    return option;
}

std::optional<QString> unavailableComputer(const PlatformDevice &device)
{
    // The first reason that holds wins, so a computer both offline and low on disk reads
    // "offline". NewAgentSheet compares with that exact text to pick its offline line, so the word
    // must stay the same in both places.
    if (!device.online)
        return newAgentOffline.toString();
    if (device.diskLow)
        return newAgentDiskLow.toString();
    if (device.baseDisk && device.baseDisk->value == PlatformDevice::BaseDisk::Case::building)
        return newAgentBaseDiskBuilding.toString();
    return std::nullopt;
}

FolderOption copyOption()
{
    return FolderOption { FolderChoice::copy(), copyTitle.toString(), false };
}

} // namespace

std::optional<QString> Choice::device() const
{
    // The kind decides, not the id: a computer with an empty id still answers with a present,
    // empty string, which callers can tell from the cloud's absence.
    if (m_kind != Kind::mac)
        return std::nullopt;
    return m_device;
}

size_t qHash(const Choice &choice, size_t seed) noexcept
{
    // Covers the same two values that equality compares, so equal choices hash alike. The kind is
    // mixed in because the cloud and a computer with an empty id both contribute an empty string.
    return qHashMulti(seed, static_cast<int>(choice.kind()), choice.device().value_or(QString()));
}

std::optional<QString> FolderChoice::grantID() const
{
    if (m_kind != Kind::grant)
        return std::nullopt;
    return m_id;
}

size_t qHash(const FolderChoice &choice, size_t seed) noexcept
{
    return qHashMulti(seed, static_cast<int>(choice.kind()), choice.grantID().value_or(QString()));
}

QList<Option> options(
    const ThisMacStatus &thisMac, const std::optional<QString> &thisDevice, const QList<PlatformDevice> &devices)
{
    QList<Option> places;
    // The same flag adds this computer's own place and drops it from the others below, so it is
    // not offered twice. When its id is unknown nothing matches, and no device is dropped.
    const bool offersThisComputer = thisMac.showsInSidebar;
    if (offersThisComputer)
        places.append(thisComputerOption(thisMac, thisDevice));
    places.append(Option { .choice = Choice::cloud(), .title = newAgentCloudTitle.toString() });

    QList<PlatformDevice> others;
    for (const PlatformDevice &device : devices) {
        // Without its own place this computer is offered like any other, under its name.
        if (!(offersThisComputer && isThisDevice(device.id, thisDevice)))
            others.append(device);
    }
    const FilesOrder order;
    // A stable sort keeps computers with equally ranked names in the order the account lists them.
    std::ranges::stable_sort(
        others, [&order](const PlatformDevice &a, const PlatformDevice &b) { return order(a.name, b.name); });
    for (const PlatformDevice &device : std::as_const(others))
        places.append(Option {
            .choice = Choice::mac(device.id), .title = device.name, .unavailable = unavailableComputer(device) });
    return places;
}

// Goes through the list once per preference. A remembered place that is offered but unavailable is
// passed over: with the last place offline and this computer ready, this computer is returned. The
// cloud is the final answer without being looked up, so an empty list gives it too.
Choice defaultChoice(const QList<Option> &options, const std::optional<Choice> &last)
{
    const auto available = [](const Option &option) { return !option.unavailable; };
    if (last) {
        for (const Option &option : options) {
            if (available(option) && option.choice == *last)
                return option.choice;
        }
    }
    for (const Option &option : options) {
        if (available(option) && option.isThisMac)
            return option.choice;
    }
    return Choice::cloud();
}

Launch profileLaunch(const ThisMacStatus &thisMac, const std::optional<QString> &thisDevice,
    const QList<PlatformDevice> &devices, const std::optional<Choice> &last)
{
    const Choice chosen = defaultChoice(options(thisMac, thisDevice, devices), last);
    return Launch { chosen, placement(chosen, FolderChoice::copy(), false) };
}

PlatformPlacement placement(const Choice &choice, const FolderChoice &folder, bool readOnly)
{
    const std::optional<QString> device = choice.device();
    if (!device)
        return PlatformPlacement::cloud();
    const std::optional<QString> grant = folder.grantID();
    // The copy has no grant id, so the placement names just the computer and `readOnly` has no
    // effect.
    if (!grant)
        return PlatformPlacement::local(*device);
    return PlatformPlacement::local(*device, PlatformPlacement::FolderRef { *grant, readOnly });
}

QList<FolderOption> folders(const Choice &choice, const std::optional<QString> &thisDevice,
    const QList<FolderGrant> &grants, const QList<PlatformDevice> &devices, const QString &home)
{
    QList<FolderOption> offered;
    const std::optional<QString> device = choice.device();
    if (!device)
        return offered;
    if (isThisDevice(*device, thisDevice)) {
        for (const FolderGrant &grant : grants) {
            // A grant without a state is left out just like one whose state is not ok.
            if (!grant.state || *grant.state != FolderGrant::State::ok)
                continue;
            offered.append(FolderOption {
                FolderChoice::grant(grant.id),
                grant.path ? shortPath(*grant.path, home) : grant.name,
                grant.readOnlyOnly,
            });
        }
    } else {
        // A computer that is not in `devices` offers no shared folders, which leaves the copy as
        // its one option.
        const auto listed = std::ranges::find(devices, *device, &PlatformDevice::id);
        if (listed != devices.cend()) {
            for (const PlatformDevice::Folder &folder : listed->folders)
                offered.append(FolderOption { FolderChoice::grant(folder.id), folder.name, folder.readOnlyOnly });
        }
    }
    offered.append(copyOption());
    return offered;
}

// With the home "/home/me/", the final slash is cut first; then "/home/me" gives "~" and
// "/home/me/work" gives "~/work". A home of "/" becomes empty by that cut and leaves paths
// unchanged.
QString shortPath(const QString &path, const QString &home)
{
    QStringView base(home);
    if (base.endsWith(u'/'))
        base.chop(1);
    // Without a home folder every absolute path would start with it.
    if (base.isEmpty())
        return path;
    if (path == base)
        return u"~"_s;
    // The rest must begin with a slash, or a neighbour that merely shares the beginning would
    // match: "/home/mega" would turn into "~ga".
    if (path.startsWith(base) && path.mid(base.size()).startsWith(u'/'))
        return u'~' + path.mid(base.size());
    return path;
}

bool canChooseFolder(const Choice &choice, const std::optional<QString> &thisDevice)
{
    const std::optional<QString> device = choice.device();
    return device && isThisDevice(*device, thisDevice);
}

bool readOnly(const FolderChoice &folder, bool asked, const QList<FolderOption> &options)
{
    if (!folder.grantID())
        return false;
    const auto listed = std::ranges::find(options, folder, &FolderOption::choice);
    // Without an entry there is no readOnlyOnly to consult, so the stricter answer is given even
    // when read-only was not asked for.
    if (listed == options.cend())
        return true;
    return asked || listed->readOnlyOnly;
}

QString stored(const Choice &choice)
{
    const std::optional<QString> device = choice.device();
    if (!device)
        return newAgentStoredCloud.toString();
    return newAgentStoredMacPrefix + *device;
}

// The match is exact, so "Cloud" reads as none. An id that passes isID() may still belong to a
// computer no longer offered; defaultChoice() handles that by looking for the choice among the
// current options.
std::optional<Choice> choice(const std::optional<QString> &stored)
{
    if (!stored)
        return std::nullopt;
    if (*stored == newAgentStoredCloud)
        return Choice::cloud();
    if (stored->startsWith(newAgentStoredMacPrefix)) {
        const QString device = stored->mid(newAgentStoredMacPrefix.size());
        if (PlatformDevice::isID(device))
            return Choice::mac(device);
    }
    return std::nullopt;
}

std::optional<Choice> lastPlace(const DefaultsStore &defaults)
{
    return choice(defaults.string(lastPlaceKey.toString()));
}

bool rememberPlace(DefaultsStore &defaults, const Choice &choice)
{
    return defaults.set(lastPlaceKey.toString(), JSONValue(stored(choice)));
}

} // namespace quenby::NewAgentLocation
