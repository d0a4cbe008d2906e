#pragma once

#include <QString>

#include <memory>

namespace quenby {

// Shows a folder or file of this computer in the desktop's file manager ("Show in Files"),
// injected so tests see what would have been shown. UrlOpener refuses file addresses; this is
// the one way a local path reaches the desktop.
class FileReveal
{
public:
    virtual ~FileReveal() = default;

    // Shows `path`, an absolute local path, selected in its folder; true when it was handed
    // on. A relative path is refused.
    virtual bool reveal(const QString &path) = 0;

    // The desktop's (DBusFileReveal on the session bus), made on first use.
    [[nodiscard]] static std::shared_ptr<FileReveal> system();
    static void install(std::shared_ptr<FileReveal> reveal);
};

} // namespace quenby
