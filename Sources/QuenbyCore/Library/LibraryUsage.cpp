#include "LibraryUsage.h"

#include "Platform/PlatformDocument.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::LibraryUsage {

QStringList profiles(const QString &id, const QList<PlatformDocument> &documents, Kind kind)
{
    QStringList labels;
    for (const PlatformDocument &document : documents) {
        const QStringList used = kind == Kind::skills ? document.skills() : document.mcps();
        if (used.contains(id, Qt::CaseSensitive))
            labels.append(document.name());
    }
    return labels;
}

QString words(const QStringList &labels)
{
    return labels.isEmpty() ? u"Nothing uses it"_s : labels.join(u", "_s);
}

} // namespace quenby::LibraryUsage
