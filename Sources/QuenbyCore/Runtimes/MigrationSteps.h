#pragma once

#include <QByteArray>

#include <functional>

class QUrl;

namespace quenby {

// The file-system steps of moving a runtime's home that can go wrong half-way, so each way
// of going wrong can be brought about on purpose. `system()` is the real thing.
struct MigrationSteps
{
    // The POSIX rename of one path to another: 0, or the error number.
    std::function<int(const QByteArray &from, const QByteArray &to)> rename;
    // Copies everything inside the first folder into the second, which exists and is empty.
    // Throws on the first failure.
    std::function<void(const QUrl &from, const QUrl &to)> copy;
    // Removes a folder and everything in it. Throws on the first failure.
    std::function<void(const QUrl &folder)> remove;

    [[nodiscard]] static MigrationSteps system();
};

} // namespace quenby
