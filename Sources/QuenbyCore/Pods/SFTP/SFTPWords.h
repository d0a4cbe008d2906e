#pragma once

#include <QString>
#include <QtGlobal>

// The sentences of the SFTP client's failures.
namespace quenby::SFTPWords {

[[nodiscard]] QString unexpected();
[[nodiscard]] QString noHandle();
[[nodiscard]] QString unreadableListing();
[[nodiscard]] QString listingTooLong();
[[nodiscard]] QString gone();
[[nodiscard]] QString permissionDenied();
[[nodiscard]] QString cannotCopy();
// What a refusal says when the server gave no message.
[[nodiscard]] QString refused(quint32 code);
// A local file or folder, by its last path component.
[[nodiscard]] QString noLongerHere(const QString &name);
[[nodiscard]] QString alreadyHere(const QString &name);
[[nodiscard]] QString notCreatedHere(const QString &name);

} // namespace quenby::SFTPWords
