/*
 * Supplies the fixed labels and works out the two that depend on a tab's name or address, falling
 * back to a general label where there is nothing to show.
 */
#include "Presentation/PaneTabsWords.h"

#include "Support/TextRules.h"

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
    // The standard reading of a whole decimal: an optional sign, then digits only.
    const std::optional<qint64> number = TextRules::decimal(QStringView(tab).mid(dash + 1));
    // "my-shell-3" gives "Terminal 3", as only the last dash counts; "shell-x" has no number after
    // it and gives plain "Terminal".
    return number ? u"Terminal "_s + QString::number(*number) : u"Terminal"_s;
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
