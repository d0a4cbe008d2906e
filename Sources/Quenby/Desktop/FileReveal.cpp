/*
 * Holds one process-wide FileReveal in a function-local static, which system() fills when empty
 * and install() replaces.
 */
#include "Desktop/FileReveal.h"

#include "Desktop/DBusFileReveal.h"

namespace quenby {

namespace {

std::shared_ptr<FileReveal> &installedReveal()
{
    static std::shared_ptr<FileReveal> reveal;
    return reveal;
}

} // namespace

std::shared_ptr<FileReveal> FileReveal::system()
{
    std::shared_ptr<FileReveal> &reveal = installedReveal();
    if (!reveal)
        reveal = std::make_shared<DBusFileReveal>();
    return reveal;
}

// Installing null makes the next system() build the D-Bus one afresh.
void FileReveal::install(std::shared_ptr<FileReveal> reveal)
{
    installedReveal() = std::move(reveal);
}

} // namespace quenby
