/*
 * Runs RegularFile::read() as a job on the global thread pool, which holds the path for itself,
 * and gives the waiting caller that job's result.
 */
#include "Shell/Kit/FilePicker.h"

#include "Support/PoolTask.h"
#include "Support/RegularFile.h"

#include <QThreadPool>

#include <utility>

namespace quenby {

QCoro::Task<std::optional<QByteArray>> FilePicker::read(QString path, qint64 limit)
{
    // Handed on, not awaited in place (see onPool).
    QCoro::Task<std::optional<QByteArray>> reading = onPool<std::optional<QByteArray>>(
        *QThreadPool::globalInstance(), [path = std::move(path), limit] { return RegularFile::read(path, limit); });
    co_return co_await std::move(reading);
}

} // namespace quenby
