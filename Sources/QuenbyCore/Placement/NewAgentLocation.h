#pragma once

#include "Placement/PlatformPlacement.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace quenby {

class DefaultsStore;
struct FolderGrant;
struct PlatformDevice;
struct ThisMacStatus;

// Where a new agent runs: this computer, another computer of the account or the cloud, and on
// a computer, a granted folder or a copy the computer keeps. The places offered with why each
// cannot be used now, the default place, the remembered last place, the folders of a place,
// and the placement the launch request carries. Pure rules; none fails.
namespace NewAgentLocation {

// A place for a new agent.
class Choice
{
public:
    enum class Kind { mac, cloud };

    [[nodiscard]] static Choice mac(QString device) { return Choice(Kind::mac, std::move(device)); }
    [[nodiscard]] static Choice cloud() { return Choice(Kind::cloud, {}); }

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] bool isCloud() const { return m_kind == Kind::cloud; }
    // The device id of a computer; absent for the cloud.
    [[nodiscard]] std::optional<QString> device() const;

    friend bool operator==(const Choice &, const Choice &) = default;

private:
    Choice(Kind kind, QString device)
        : m_kind(kind)
        , m_device(std::move(device))
    { }

    Kind m_kind;
    QString m_device;
};

[[nodiscard]] size_t qHash(const Choice &choice, size_t seed = 0) noexcept;

// This computer being prepared for agents.
struct SettingUp
{
    // What is being done now.
    std::optional<QString> doing;
    // A fraction from 0 to 1.
    std::optional<double> progress;

    friend bool operator==(const SettingUp &, const SettingUp &) = default;
};

// One place offered; identified by its choice.
struct Option
{
    Choice choice = Choice::cloud();
    QString title;
    bool isThisMac = false;
    // Why the place cannot be chosen now; absent when it can.
    std::optional<QString> unavailable;
    // This computer's state offers its set-up action.
    bool offersSetUp = false;
    std::optional<SettingUp> settingUp;

    [[nodiscard]] const Choice &id() const { return choice; }

    friend bool operator==(const Option &, const Option &) = default;
};

// The folder of an agent on a computer.
class FolderChoice
{
public:
    enum class Kind { grant, copy };

    [[nodiscard]] static FolderChoice grant(QString id) { return FolderChoice(Kind::grant, std::move(id)); }
    // No shared folder: the agent works in a copy of its own that the computer keeps.
    [[nodiscard]] static FolderChoice copy() { return FolderChoice(Kind::copy, {}); }

    [[nodiscard]] Kind kind() const { return m_kind; }
    // The folder grant id; absent for the copy.
    [[nodiscard]] std::optional<QString> grantID() const;

    friend bool operator==(const FolderChoice &, const FolderChoice &) = default;

private:
    FolderChoice(Kind kind, QString id)
        : m_kind(kind)
        , m_id(std::move(id))
    { }

    Kind m_kind;
    QString m_id;
};

[[nodiscard]] size_t qHash(const FolderChoice &choice, size_t seed = 0) noexcept;

// One folder a computer offers; identified by its choice.
struct FolderOption
{
    FolderChoice choice = FolderChoice::copy();
    QString title;
    // The folder may only be shared read-only.
    bool readOnlyOnly = false;

    [[nodiscard]] const FolderChoice &id() const { return choice; }

    friend bool operator==(const FolderOption &, const FolderOption &) = default;
};

// A place ready to launch in.
struct Launch
{
    Choice choice = Choice::cloud();
    PlatformPlacement placement;

    friend bool operator==(const Launch &, const Launch &) = default;
};

// The title of the copy among the folder options.
inline constexpr QStringView copyTitle = u"A copy Larkwell keeps";
// Where the launch sheet remembers the place of the last launch that gave an agent.
inline constexpr QStringView lastPlaceKey = u"PlatformLastLocation";

// This computer (when the sidebar shows it), the cloud, then the account's other computers by
// name in the file manager's order. `thisDevice` is this computer's device id, when known.
[[nodiscard]] QList<Option> options(
    const ThisMacStatus &thisMac, const std::optional<QString> &thisDevice, const QList<PlatformDevice> &devices);

// Among the places that can be chosen: `last` when one of them is it, else this computer,
// else the cloud.
[[nodiscard]] Choice defaultChoice(const QList<Option> &options, const std::optional<Choice> &last);

// The default place, on a computer without a folder.
[[nodiscard]] Launch profileLaunch(const ThisMacStatus &thisMac, const std::optional<QString> &thisDevice,
    const QList<PlatformDevice> &devices, const std::optional<Choice> &last);

[[nodiscard]] PlatformPlacement placement(const Choice &choice, const FolderChoice &folder, bool readOnly);

// The folders a place offers, ending with the copy for a computer; none for the cloud. This
// computer offers its grants that are in place (`grants`, paths shortened against `home`);
// another computer the folders the account lists for it.
[[nodiscard]] QList<FolderOption> folders(const Choice &choice, const std::optional<QString> &thisDevice,
    const QList<FolderGrant> &grants, const QList<PlatformDevice> &devices, const QString &home);

// `path` with the home folder shown as "~".
[[nodiscard]] QString shortPath(const QString &path, const QString &home);

// Only this computer's folders can be picked here.
[[nodiscard]] bool canChooseFolder(const Choice &choice, const std::optional<QString> &thisDevice);

// Whether the agent gets the folder read-only: never for the copy; for a grant, when asked or
// when the folder allows nothing else, and always for a folder not among `options`.
[[nodiscard]] bool readOnly(const FolderChoice &folder, bool asked, const QList<FolderOption> &options);

// "cloud", or "mac:" and the device id.
[[nodiscard]] QString stored(const Choice &choice);
// Absent for absent text and for anything but "cloud" or "mac:" and a device id.
[[nodiscard]] std::optional<Choice> choice(const std::optional<QString> &stored);

// The remembered last place; a value that is not text reads as none.
[[nodiscard]] std::optional<Choice> lastPlace(const DefaultsStore &defaults);
// Remembers `choice` as the last place; answers as DefaultsStore::set does.
bool rememberPlace(DefaultsStore &defaults, const Choice &choice);

} // namespace NewAgentLocation
} // namespace quenby
