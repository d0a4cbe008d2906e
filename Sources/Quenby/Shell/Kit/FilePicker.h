#pragma once

#include <QByteArray>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace quenby {

// Asks the person for one file of this computer (an instructions file, a login file). Injected
// into the views that import files, so tests answer in place of the person.
class FilePicker
{
public:
    virtual ~FilePicker() = default;

    // Shows the question titled `title`, opening in `start` (empty: the person's home folder);
    // the chosen file's absolute path, none when the person cancelled. Never blocks the event
    // loop while it waits.
    [[nodiscard]] virtual QCoro::Task<std::optional<QString>> choose(QString title, QString start = {}) = 0;

    // The bytes of the chosen file when it is a regular file of at most `limit` bytes, read on
    // a worker thread: a pipe or a device chosen by mistake must neither freeze the window nor
    // fill its memory. None for anything else.
    [[nodiscard]] static QCoro::Task<std::optional<QByteArray>> read(QString path, qint64 limit);
};

} // namespace quenby
