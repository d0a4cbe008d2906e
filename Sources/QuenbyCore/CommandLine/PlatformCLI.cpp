#include "PlatformCLI.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace quenby::PlatformCLI {

namespace {

// Descriptions and their continuation lines start after this many characters.
constexpr qsizetype usageColumn = 30;

QString usageForm(const QString &form, const QString &description = {})
{
    const QString line = u"  "_s + form;
    if (description.isEmpty())
        return line;
    return line.leftJustified(usageColumn) + description;
}

QString usageMore(const QString &description)
{
    return QString(usageColumn, u' ') + description;
}

} // namespace

QString usage()
{
    return QStringList {
        u"Agents:"_s,
        usageForm(u"larkwell ls"_s, u"list your agents and where each runs"_s),
        usageForm(u"larkwell run <profile> [--name <name>] [--local [--folder <path>] [--read-only]]"_s),
        usageMore(u"start a new agent from a profile, in the cloud, or"_s),
        usageMore(u"on this computer in a folder granted in Larkwell (This Computer →"_s),
        usageMore(u"Folders) or a copy Larkwell keeps"_s),
        usageForm(u"larkwell move <agent> --to cloud|local [--folder <path>] [--no-wait]"_s),
        usageMore(u"move an agent between the cloud and this computer"_s),
        usageForm(u"larkwell attach <agent>"_s, u"open an agent's terminal"_s),
    }
        .join(u'\n');
}

} // namespace quenby::PlatformCLI
