#pragma once

#include "Agentd/LoginItems.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>

namespace quenby {

// The daemon's login item on Linux: a systemd user unit, "larkwell-agentd.service", that
// starts the daemon executable installed beside the application. Registering writes the unit
// into the person's own unit folder ($XDG_CONFIG_HOME/systemd/user), naming the executable of
// the copy that runs now, and enables and starts it with `systemctl --user`; the service
// manager then starts it at every login and restarts it when it fails.
//
// The unit's states read as the login item's: enabled as `enabled`, disabled (or only linked)
// as `notRegistered`, masked (the person or an administrator forbade it) as
// `requiresApproval`, and a unit that is missing or cannot be read as `notFound`. Nothing on
// Linux moves an application aside, so it is never translocated.
class SystemdLoginItems final : public LoginItems
{
public:
    struct Places
    {
        // The systemctl program.
        QString systemctl;
        // The folder the unit is written to.
        QString unitFolder;
        // The daemon's executable, an absolute path.
        QString daemon;
        // Folders above this one are taken as safe when the daemon's path is judged; empty:
        // "/", so every folder is looked at. Tests name a private temporary folder here.
        QString trustedFolder;
    };

    inline static constexpr QStringView unit = u"larkwell-agentd.service";
    // How long one systemctl call may take.
    inline static constexpr double callLimit = 30;

    explicit SystemdLoginItems(Places places);

    QCoro::Task<LoginItemStatus> status() override;
    QCoro::Task<void> registerItem() override;
    QCoro::Task<void> reregister() override;
    QCoro::Task<void> unregister() override;
    // `systemctl --user unmask`: the person's own mask goes; one an administrator put in the
    // system's unit folders stays, and registering then still fails with the manager's words.
    QCoro::Task<void> unmask() override;
    void checkRegistrable() const override;
    [[nodiscard]] bool translocated() const override { return false; }

    // The unit file.
    [[nodiscard]] QString unitPath() const;

    // The running application's item: systemctl from the search path, the person's unit
    // folder and the daemon installed beside the application.
    [[nodiscard]] static std::shared_ptr<LoginItems> system();

    // The person's unit folder: "systemd/user" in $XDG_CONFIG_HOME when that is an absolute
    // path, else in ".config" of `home`, where the user's service manager looks.
    [[nodiscard]] static QString unitFolder(const QMap<QString, QString> &environment, const QString &home);

    // The unit's text for the daemon at `daemon`.
    [[nodiscard]] static QByteArray unitText(const QString &daemon);

    // The state from what `systemctl is-enabled` wrote to its standard output.
    [[nodiscard]] static LoginItemStatus statusFrom(const QByteArray &isEnabled);

private:
    QCoro::Task<void> writeUnit();
    // Runs systemctl --user with `arguments`; throws LoginItemError when it answers with a
    // failure and `checked` is set.
    QCoro::Task<void> systemctl(QStringList arguments, bool checked);

    Places m_places;
};

} // namespace quenby
