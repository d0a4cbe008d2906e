#pragma once

#include "Agentd/LoginItems.h"

#include <QMap>
#include <QString>

#include <memory>
#include <optional>

namespace quenby {

// The application's own login item on Linux: an XDG autostart entry, "larkwell.desktop" in
// the person's autostart folder ($XDG_CONFIG_HOME/autostart), that makes the desktop open
// Larkwell when the person logs in.
//
// The entry reads as `enabled` while it is there and the desktop would start it, as
// `notRegistered` when it is missing or switched off (Hidden=true, or the GNOME switch
// X-GNOME-Autostart-enabled=false that its startup tools write), and as `notFound` when it
// cannot be read. Nothing asks for the person's approval and nothing moves the application
// aside, so `requiresApproval` and translocation never occur.
//
// The entry starts the program as the person at every login, so it is only written for a
// program that DesktopEntry::refusal() accepts (UnsafeExecutableError otherwise), and only
// ever replaces or removes an entry Larkwell wrote: one that is exactly contents() of some
// program. Any other entry at that name is the person's and stays as it is.
class AutostartLoginItems final : public LoginItems
{
public:
    struct Places
    {
        // The autostart folder.
        QString folder;
        // The program the entry starts, an absolute path.
        QString executable;
        // Folders above this one are taken as safe when the program's path is judged; empty:
        // "/", so every folder is looked at. Tests name a private temporary folder here.
        QString trustedFolder;
    };

    explicit AutostartLoginItems(Places places);

    QCoro::Task<LoginItemStatus> status() override;
    QCoro::Task<void> registerItem() override;
    QCoro::Task<void> reregister() override;
    QCoro::Task<void> unregister() override;
    void checkRegistrable() const override;
    [[nodiscard]] bool translocated() const override { return false; }

    // The entry's file.
    [[nodiscard]] QString entryPath() const;

    // The running application's item: the person's autostart folder and this process's
    // executable.
    [[nodiscard]] static std::shared_ptr<LoginItems> system();

    // "autostart" in the person's configuration folder, where the desktop looks.
    [[nodiscard]] static QString folder(const QMap<QString, QString> &environment, const QString &home);

    // The entry's text for `executable`; none when the path cannot be written in an Exec line.
    [[nodiscard]] static std::optional<QString> contents(const QString &executable);

    // The program named by an entry that registering wrote; none for any other text.
    [[nodiscard]] static std::optional<QString> ownProgram(const QString &text);

    // The state of a readable entry with this text, whoever wrote it.
    [[nodiscard]] static LoginItemStatus statusFrom(const QString &text);

private:
    // The entry's text; none when there is no entry. Throws AutostartError when it is there
    // but cannot be read.
    [[nodiscard]] std::optional<QString> readEntry() const;

    Places m_places;
};

} // namespace quenby
