/*
 * Picks the configuration folder by one test, a leading slash, which an unset or empty variable
 * fails too.
 */
#include "XdgFolders.h"

#include <QDir>

using namespace Qt::Literals::StringLiterals;

namespace quenby::XdgFolders {

QString configHome(const QMap<QString, QString> &environment, const QString &home)
{
    const QString config = environment.value(u"XDG_CONFIG_HOME"_s);
    return config.startsWith(u'/') ? config : QDir(home).filePath(u".config"_s);
}

} // namespace quenby::XdgFolders
