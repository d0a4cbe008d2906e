#pragma once

#include <QByteArray>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QObject;
class QWidget;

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

// Asks, and hands what was read (none for a cancel or a refusal, which clears the form's earlier
// choice: what is shown is what is sent) to `take` while `owner` still exists. Runs on by
// itself; the form is touched only through `take`.
void chooseFor(QObject *owner, std::shared_ptr<FilePicker> picker, std::function<void(std::optional<QByteArray>)> take);

// The file question laid out: `group` (the "Sign-in file" field group) over its `failure`
// line, in a holder that keeps the group's ring band outside its own frame, so the group lines
// up with the form's other fields and its ring is not cut at the holder's edge.
[[nodiscard]] QWidget *field(QWidget *group, QLabel *failure);

} // namespace CredentialFiles
} // namespace quenby
