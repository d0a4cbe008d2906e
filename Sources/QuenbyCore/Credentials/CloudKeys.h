#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <exception>
#include <optional>

namespace quenby {

// The rules, limits and sentences around vault keys. Key names have the form of
// environment variable names, and the same rule holds wherever a vault key is named: the
// key calls of the cloud client, key references in pod type documents, imports.
namespace CloudKeys {

// Most bytes in a key name.
inline constexpr qsizetype maxNameLength = 64;
// Most UTF-8 bytes in a typed value, after trimming. The key endpoints do not test it; the
// forms that collect a value do, before they save.
inline constexpr qsizetype maxValueBytes = 32768;
// Most bytes in a login file.
inline constexpr qsizetype fileLimit = 65536;

// Names offered while a name is typed, in this order.
[[nodiscard]] QStringList suggestions();
// Where a fine-grained GitHub token is made, and the permissions to give it.
[[nodiscard]] QUrl githubTokenPage();
[[nodiscard]] QString githubPermissions();
// Shown before a key is removed.
[[nodiscard]] QString removalNote();

// 1 to 64 UTF-8 bytes, the first A to Z, every other A to Z, 0 to 9 or "_".
[[nodiscard]] bool isValidName(const QString &name);
// The sentence that tells what is wrong with a name, or none for a valid one.
[[nodiscard]] std::optional<QString> nameProblem(const QString &name);
// A key name made from a login file's name: "gcloud-credentials.json" gives
// "GCLOUD_CREDENTIALS_LOGIN". Always a valid name.
[[nodiscard]] QString suggestedName(const QString &fileName);

// An internet date-time with fractional seconds, else one without; none for anything else.
[[nodiscard]] std::optional<QDateTime> date(const QString &text);
// The date in the first of those forms, in UTC: "2025-01-02T03:04:05.000Z".
[[nodiscard]] QString stamp(const QDateTime &date);

// "Updated just now" for a time less than a minute before `now` (a time after it included),
// else "Updated " and how long ago in whole units, written out ("Updated 2 hours ago"); none
// without a time. English phrases; `locale` writes the number.
[[nodiscard]] std::optional<QString> updated(
    const std::optional<QDateTime> &time, const QDateTime &now, const QLocale &locale = QLocale(QLocale::English));

// The sentence shown for any error raised by a key call.
[[nodiscard]] QString message(const std::exception &error);

} // namespace CloudKeys
} // namespace quenby
