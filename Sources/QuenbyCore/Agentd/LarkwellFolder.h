#pragma once

#include <QUrl>

namespace quenby {

// The working folder "Larkwell" in the person's home folder, where the runtimes' set-up
// keeps what it makes. Before anything is written there, prepare() checks that it is a real
// folder of this user that this process may use.
struct LarkwellFolder
{
    // The working folder: "Larkwell" inside the home folder given.
    QUrl url;

    // `home` is the home folder as a file URL; the folder is not touched here.
    explicit LarkwellFolder(const QUrl &home);

    // The working folder in the current user's home folder.
    [[nodiscard]] static LarkwellFolder inHomeFolder();

    // Makes the folder when it is missing (mode 0700; an existing folder keeps its mode) and
    // gives `url` once the folder is a folder, not a link or a file, owned by the effective
    // user and readable, writable and searchable by this process. Throws LarkwellFolderError
    // otherwise; a new empty folder may remain when a later check fails.
    [[nodiscard]] QUrl prepare() const;

    friend bool operator==(const LarkwellFolder &, const LarkwellFolder &) = default;
};

} // namespace quenby
