#include "TeamDraft.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

QString TeamDraft::numbered(const QString &name, const QSet<QString> &taken)
{
    if (!taken.contains(name))
        return name;
    // A finite set always leaves a free number within its size plus two.
    for (qsizetype number = 2;; ++number) {
        const QString candidate = name + u' ' + QString::number(number);
        if (!taken.contains(candidate))
            return candidate;
    }
}

} // namespace quenby
