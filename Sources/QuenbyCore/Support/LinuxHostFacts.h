#pragma once

#include "Support/HostFacts.h"

#include <QMap>
#include <QString>

#include <memory>
#include <optional>

namespace quenby {

// The facts as Linux keeps them, read from files under `root` ("/" for the running system;
// tests plant a tree of their own):
// - name: PRETTY_HOSTNAME of /etc/machine-info, else /etc/hostname, else the kernel's
//   /proc/sys/kernel/hostname;
// - system: PRETTY_NAME (else NAME) and VERSION_ID of /etc/os-release, else of
//   /usr/lib/os-release;
// - chip: the first "model name" of /proc/cpuinfo, else /sys/class/dmi/id/product_name
//   unless it holds one of the firmware's placeholders;
// - model: the firmware's product name with its maker (sys_vendor) in front unless the name
//   already starts with it, placeholders left out; else the device tree's model (boards);
// - machine id: /etc/machine-id, else the older /var/lib/dbus/machine-id, when it holds a
//   well-formed id (a system on its first boot may still say "uninitialized").
class LinuxHostFacts final : public HostFacts
{
public:
    // `architecture` is QSysInfo::currentCpuArchitecture() unless a test names one.
    explicit LinuxHostFacts(QString root = QStringLiteral("/"), QString architecture = QString());

    [[nodiscard]] QString name() const override;
    [[nodiscard]] std::optional<QString> osName() const override;
    [[nodiscard]] std::optional<QString> osVersion() const override;
    [[nodiscard]] std::optional<QString> chip() const override;
    [[nodiscard]] std::optional<QString> model() const override;
    [[nodiscard]] QString architecture() const override;
    [[nodiscard]] std::optional<QString> machineID() const override;

    // The assignments of an os-release or machine-info file: shell-like KEY=value lines whose
    // value may be in double or single quotes; comments, blank and malformed lines are skipped.
    [[nodiscard]] static QMap<QString, QString> assignments(const QByteArray &text);

    [[nodiscard]] static std::shared_ptr<HostFacts> system();

private:
    [[nodiscard]] QByteArray read(const QString &path) const;
    [[nodiscard]] QMap<QString, QString> osRelease() const;
    // A DMI field of /sys/class/dmi/id, none when empty or one of the firmware's placeholders.
    [[nodiscard]] std::optional<QString> dmi(const QString &field) const;

    QString m_root;
    QString m_architecture;
};

} // namespace quenby
