#pragma once

#include "Desktop/FileReveal.h"

#include <QString>
#include <QUrl>

#include <functional>

namespace quenby {

// "Show in Files" on a Linux desktop: the freedesktop file manager interface
// (org.freedesktop.FileManager1.ShowItems with the path's file address) when a file manager
// serves it on the bus, running or activatable; otherwise, or when the call fails, the folder
// itself through the desktop's handler of folders, and only when the path is a folder, so a
// file is never opened (run) in place of being shown.
class DBusFileReveal final : public FileReveal
{
public:
    struct Services
    {
        // The D-Bus connection by name; empty is the session bus.
        QString connection;
        // Opens a folder's file address; empty is QDesktopServices::openUrl.
        std::function<bool(const QUrl &)> openFolder;
    };

    static constexpr int callTimeoutMs = 5000;

    DBusFileReveal();
    explicit DBusFileReveal(Services services);

    bool reveal(const QString &path) override;

    // Whether a file manager answers the interface on the bus now (running or activatable).
    [[nodiscard]] bool served() const;

private:
    // Opens the folder at `path`; nothing for anything but an existing folder.
    static bool openFolder(const std::function<bool(const QUrl &)> &opener, const QString &path);

    Services m_services;
};

} // namespace quenby
