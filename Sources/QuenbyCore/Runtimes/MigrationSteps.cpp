#include "MigrationSteps.h"

#include "Runtimes/ProviderHome.h"

#include <QUrl>

#include <cerrno>
#include <cstdio>

namespace quenby {

MigrationSteps MigrationSteps::system()
{
    return MigrationSteps {
        [](const QByteArray &from, const QByteArray &to) {
            return std::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
        },
        [](const QUrl &from, const QUrl &to) { ProviderHome::copyTree(from, to); },
        [](const QUrl &folder) { ProviderHome::removeTree(folder); },
    };
}

} // namespace quenby
