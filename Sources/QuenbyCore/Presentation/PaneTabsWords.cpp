#include "Presentation/PaneTabsWords.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::PaneTabsWords {

QString newTerminal()
{
    return u"New terminal"_s;
}

QString newPreview()
{
    return u"New preview"_s;
}

QString openInSplit()
{
    return u"Open in split"_s;
}

QString closeTab()
{
    return u"Close"_s;
}

QString closePanel()
{
    return u"Close the panel"_s;
}

QString terminal(const QString &tab)
{
    const qsizetype dash = tab.lastIndexOf(u'-');
    if (dash < 0)
        return u"Terminal"_s;
    // A decimal integer as the standard reader takes it: an optional sign, then digits only.
    QString digits = tab.mid(dash + 1);
    if (digits.startsWith(u'+'))
        digits.remove(0, 1);
    if (digits.isEmpty())
        return u"Terminal"_s;
    for (const QChar c : digits)
        if (c < u'0' || c > u'9')
            return u"Terminal"_s;
    bool ok = false;
    const qint64 number = digits.toLongLong(&ok);
    return ok ? u"Terminal "_s + QString::number(number) : u"Terminal"_s;
}

QString preview(const std::optional<QString> &address)
{
    if (!address || address->isEmpty())
        return newPreview();
    QString shown = *address;
    shown.remove(u"https://"_s);
    shown.remove(u"http://"_s);
    return shown;
}

} // namespace quenby::PaneTabsWords
