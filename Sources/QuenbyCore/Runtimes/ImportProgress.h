#pragma once

#include <QString>
#include <QtGlobal>

namespace quenby {

// Where an import into a runtime's home stands after one more copied file.
struct ImportProgress
{
    // Files and bytes copied so far.
    qint64 files = 0;
    qint64 bytes = 0;
    // The path, relative to the settings folder, of the file just copied.
    QString current;

    friend bool operator==(const ImportProgress &, const ImportProgress &) = default;
};

} // namespace quenby
