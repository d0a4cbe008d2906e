#pragma once

#include <QByteArray>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace quenby {

class FilePicker;

// The sign-in file question of the credential forms. The file is read only when it is a
// regular file of at most `limit` bytes, on a worker thread: a pipe chosen by mistake must not
// freeze the window, nor a device fill its memory. Nothing chosen, a file too large, a
// non-regular or unreadable one: none, and the form's earlier choice goes with it.
namespace CredentialFiles {

inline constexpr qint64 limit = 65'536;

[[nodiscard]] QString title();

[[nodiscard]] QCoro::Task<std::optional<QByteArray>> choose(std::shared_ptr<FilePicker> picker);

} // namespace CredentialFiles
} // namespace quenby
