/*
 * Resolves an icon name to an SVG by probing candidate paths in order of preference, and hands
 * back the first that loads as a new renderer, with no cache in between.
 */
#include "Shell/ShellIcon.h"

#include <QFileInfo>
#include <QSvgRenderer>

using namespace Qt::Literals::StringLiterals;

namespace quenby::ShellIcon {

// The table is empty, so image() currently tries only the name it was given.
const QHash<QString, QString> &darkStandIns()
{
    static const QHash<QString, QString> table;
    return table;
}

QStringList roots()
{
    return { u":/Icons"_s };
}

std::optional<QString> url(const QString &folder, const QString &name, const QStringList &roots)
{
    for (const QString &root : roots) {
        const QString candidate = root + u'/' + folder + u'/' + name + u".svg"_s;
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return std::nullopt;
}

std::shared_ptr<QSvgRenderer> image(const QString &name, bool dark, const QStringList &roots)
{
    QStringList names;
    if (dark && darkStandIns().contains(name))
        names.append(darkStandIns().value(name));
    names.append(name);
    const QStringList folders = dark ? QStringList { u"dark"_s, u"light"_s } : QStringList { u"light"_s };
    for (const QString &folder : folders) {
        for (const QString &each : names) {
            const std::optional<QString> file = url(folder, each, roots);
            if (!file)
                continue;
            auto renderer = std::make_shared<QSvgRenderer>(*file);
            if (renderer->isValid())
                return renderer;
        }
    }
    return nullptr;
}

} // namespace quenby::ShellIcon
