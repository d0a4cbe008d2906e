#pragma once

#include <QMap>
#include <QString>

namespace quenby {

// The person's folders as the XDG base-directory rules name them, read from a given
// environment so callers can be tested without changing the process's own.
namespace XdgFolders {

// $XDG_CONFIG_HOME when that is an absolute path, else ".config" in `home`. A relative value
// is invalid for the rules, and the desktop and the service manager ignore it, so what they
// read must go where they look instead.
[[nodiscard]] QString configHome(const QMap<QString, QString> &environment, const QString &home);

} // namespace XdgFolders
} // namespace quenby
