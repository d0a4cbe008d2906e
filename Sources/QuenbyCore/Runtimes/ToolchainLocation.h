#pragma once

#include <QString>

namespace quenby::Toolchain {

// The managed version that a runtime program found on this computer belongs to.
struct Location
{
    // The folder that holds ".larkwell".
    QString folderRoot;
    QString id;
    QString version;

    friend bool operator==(const Location &, const Location &) = default;
};

} // namespace quenby::Toolchain
