#include "StandardPath.h"

#include <QFileInfo>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace quenby::StandardPath {
namespace {

QString absoluteFrom(const QStringList &components)
{
    return u'/' + components.join(u'/');
}

// The components of the real folder that holds the last of `components`, or the lexical
// parent when nothing stands at that path.
QStringList realParent(const QStringList &components)
{
    const QFileInfo info(absoluteFrom(components));
    const QString real = info.exists() ? info.canonicalFilePath() : QString();
    QStringList parent = real.isEmpty() ? components : real.split(u'/', Qt::SkipEmptyParts);
    if (!parent.isEmpty())
        parent.removeLast();
    return parent;
}

} // namespace

QString standardized(const QString &path)
{
    if (path.isEmpty())
        return path;
    const bool absolute = path.startsWith(u'/');
    QStringList components;
    for (const QString &component : path.split(u'/', Qt::SkipEmptyParts)) {
        if (component == u".")
            continue;
        if (component == u".." && absolute)
            components = realParent(components);
        else
            components.append(component);
    }
    if (absolute)
        return absoluteFrom(components);
    return components.isEmpty() ? u"."_s : components.join(u'/');
}

} // namespace quenby::StandardPath
