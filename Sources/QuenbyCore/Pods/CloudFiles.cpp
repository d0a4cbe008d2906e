#include "CloudFiles.h"

#include "Agentd/NativeCommand.h"
#include "Support/TextRules.h"

#include <algorithm>

namespace quenby::CloudFiles {

QString typedPaths(const QStringList &paths)
{
    QStringList quoted;
    for (const QString &path : paths) {
        if (std::any_of(path.begin(), path.end(), TextRules::isControl))
            continue;
        quoted.append(NativeCommand::quote(path));
    }
    return quoted.join(u' ') + u' ';
}

} // namespace quenby::CloudFiles
