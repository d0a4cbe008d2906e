/*
 * Turns the page shown into a crumb with of(), the crumb into styled runs with runs(), and the
 * runs into one string with text(). Each function works from its arguments alone, so the same
 * input gives the same result. Some pages get words put together here, while profiles, skills,
 * connections and teams pass on the published crumb as it is.
 */
#include "Shell/TitleCrumb.h"

#include "Platform/PlatformAgent.h"
#include "Shell/AppSection.h"
#include "Shell/Marketplace/Kit/MarketplaceCrumb.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby::TitleCrumb {

namespace {

// Gives nothing for an id that is not in the list, so of() passes on an agent crumb without a
// name.
std::optional<QString> agentName(const QList<PlatformAgent> &agents, const QString &id)
{
    const auto found
        = std::find_if(agents.cbegin(), agents.cend(), [&id](const PlatformAgent &agent) { return agent.id == id; });
    if (found == agents.cend())
        return std::nullopt;
    return found->name;
}

} // namespace

ShellCrumb of(const AppSection &section, const QList<PlatformAgent> &agents, const std::optional<QString> &board,
    SettingsTab tab, const MarketplaceCrumb &published)
{
    using Page = AppSection::Page;
    using Words = ShellCrumb::Page;
    switch (section.page) {
    case Page::platformAgents:
        return ShellCrumb::words(Words::agents, std::nullopt, std::nullopt, std::nullopt, published.agents());
    case Page::platformAgent:
        return ShellCrumb::words(Words::agent, agentName(agents, section.id), std::nullopt, std::nullopt, std::nullopt);
    case Page::platformMerge:
        return ShellCrumb::words(Words::merge, agentName(agents, section.id), std::nullopt, std::nullopt, std::nullopt);
    case Page::board: {
        // An unnamed board (a new one with nothing typed yet) reads "Board", not an empty part.
        const std::optional<QString> name = board && !board->isEmpty() ? board : std::nullopt;
        return ShellCrumb::words(Words::board, std::nullopt, name, std::nullopt, std::nullopt);
    }
    case Page::settings:
        return ShellCrumb::words(Words::settings, std::nullopt, std::nullopt, std::nullopt, SettingsTabs::title(tab));
    case Page::credentials:
        return ShellCrumb::words(Words::credentials, std::nullopt, std::nullopt, std::nullopt, published.credentials());
    case Page::thisMac:
        return ShellCrumb::words(Words::thisMac, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    case Page::profiles:
        return published.profiles();
    case Page::skills:
        return published.skills();
    case Page::connections:
        return published.connections();
    case Page::teams:
        return published.teams();
    case Page::needsYou:
        return ShellCrumb { { u"Needs you"_s }, 0 };
    }
    // Each page needs a case that returns: in a release build, getting here is undefined
    // behaviour, not an empty crumb.
    Q_UNREACHABLE();
    return {};
}

QList<Run> runs(const ShellCrumb &crumb)
{
    QList<Run> made;
    // Counts the characters made so far, so a hidden first part leaves no separator in front. The
    // parts Platform, Agents, Kea with `strong` 2 give "Agents", the separator and a strong "Kea",
    // with 6 + 5 + 3 = 14 characters.
    qsizetype length = 0;
    for (qsizetype index = 0; index < crumb.parts.size(); ++index) {
        const QString &part = crumb.parts.at(index).text();
        if (part == hidden)
            continue;
        if (length > 0) {
            made.append(Run { separator.toString(), false });
            length += separator.size();
        }
        // `index` counts hidden parts too, as `strong` does; counting only the shown ones would
        // emphasise the wrong part.
        made.append(Run { part, index == crumb.strong });
        length += part.size();
    }
    return made;
}

QString text(const QList<Run> &runs)
{
    QString joined;
    for (const Run &run : runs)
        joined += run.text;
    return joined;
}

} // namespace quenby::TitleCrumb
