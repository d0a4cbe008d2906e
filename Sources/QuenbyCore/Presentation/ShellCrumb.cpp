/*
 * Builds breadcrumbs from plain words, passing fixed words and given names alike through the
 * shown-name rule. The static words method picks the parts for a page and leaves the conversion to
 * the constructor. In each crumb it makes, the strong index points at the last part.
 */
#include "ShellCrumb.h"

#include "Support/TextRules.h"

#include <QtGlobal>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

ShellCrumb::ShellCrumb(const QStringList &parts, int strong)
    : strong(strong)
{
    // The parameter hides the member of the same name, so the member has to be reached through
    // this.
    this->parts.reserve(parts.size());
    for (const QString &part : parts)
        this->parts.append(TextRules::shownName(part));
}

QStringList ShellCrumb::texts() const
{
    QStringList made;
    made.reserve(parts.size());
    for (const ShownName &part : parts)
        made.append(part.text());
    return made;
}

ShellCrumb ShellCrumb::words(Page page,
                             const std::optional<QString> &agent,
                             const std::optional<QString> &board,
                             const std::optional<AgentPageTab> & /*tab*/,
                             const std::optional<QString> &item)
{
    switch (page) {
    case Page::agents:
        return { { u"Agents"_s, item.value_or(u"Live"_s) }, 1 };
    case Page::agent:
        return { { u"Agents"_s, agent.value_or(u"Agent"_s) }, 1 };
    case Page::merge:
        // The one crumb with three parts, hence index 2 for the strong one.
        return { { u"Agents"_s, agent.value_or(u"Agent"_s), u"Resolve conflicts"_s }, 2 };
    case Page::profiles:
        return { { u"Platform"_s, u"Profiles"_s }, 1 };
    case Page::credentials:
        return { { u"Credentials"_s, item.value_or(u"All"_s) }, 1 };
    case Page::skills:
        return { { u"Platform"_s, u"Skills"_s }, 1 };
    case Page::connections:
        return { { u"Platform"_s, u"Connections"_s }, 1 };
    case Page::thisMac:
        // Without a device there is no second part, so the strong index drops to 0 to stay within
        // the list.
        if (item)
            return { { u"Devices"_s, *item }, 1 };
        return { { u"Devices"_s }, 0 };
    case Page::board:
        return { { u"Boards"_s, board.value_or(u"Board"_s) }, 1 };
    case Page::settings:
        return { { u"Settings"_s, item.value_or(u"General"_s) }, 1 };
    case Page::teams:
        return { { u"Platform"_s, u"Teams"_s }, 1 };
    }
    // The switch has no default and each page returns above, so a page added to the enum needs its
    // own case here.
    Q_UNREACHABLE();
    return {};
}

} // namespace quenby
