#include "TerminalDrop.h"

#include "Support/TextRules.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby::TerminalDrop {

QString paths(const QStringList &paths)
{
    QStringList quoted;
    for (const QString &path : paths) {
        if (path.isEmpty() || std::any_of(path.cbegin(), path.cend(), [](QChar c) { return TextRules::isControl(c); }))
            continue;
        QString word = path;
        word.replace(u'\'', u"'\\''"_s);
        quoted.append(u'\'' + word + u'\'');
    }
    if (quoted.isEmpty())
        return {};
    return quoted.join(u' ') + u' ';
}

QString text(const QString &text)
{
    QString line;
    line.reserve(text.size());
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit == u'\t' || unit == u'\n') {
            line.append(u' ');
            continue;
        }
        if (TextRules::isControl(c))
            continue;
        line.append(c);
    }
    return line;
}

} // namespace quenby::TerminalDrop
