#include "CloudSSHIdentity.h"

#include <QDir>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

CloudSSHIdentity::CloudSSHIdentity(QString directory)
    : directory(std::move(directory))
{ }

CloudSSHIdentity CloudSSHIdentity::inDataFolder(const QString &dataFolder)
{
    return CloudSSHIdentity(QDir(dataFolder).filePath(u"Larkwell/Cloud SSH"_s));
}

QString CloudSSHIdentity::privateKey() const
{
    return QDir(directory).filePath(u"identity"_s);
}

} // namespace quenby
