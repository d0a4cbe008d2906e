/*
 * Holds the breadcrumb state of the library's pages in one shared object. The setters go through
 * assign(), which stores a value and emits changed() if it differs from the one held, so a
 * listener reads the new state from the object itself.
 */
#include "MarketplaceCrumb.h"

#include <QCoreApplication>

#include <utility>

namespace quenby {

namespace {

ShellCrumb pageCrumb(ShellCrumb::Page page)
{
    return ShellCrumb::words(page, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
}

} // namespace

MarketplaceCrumb::MarketplaceCrumb(QObject *parent)
    : QObject(parent)
    , m_connections(pageCrumb(ShellCrumb::Page::connections))
    , m_skills(pageCrumb(ShellCrumb::Page::skills))
    , m_profiles(pageCrumb(ShellCrumb::Page::profiles))
    , m_teams(pageCrumb(ShellCrumb::Page::teams))
{ }

MarketplaceCrumb &MarketplaceCrumb::shared()
{
    // Made on the first call and given the application object as parent, so that object must exist
    // by then for the crumb to be deleted with it.
    static MarketplaceCrumb *const crumb = new MarketplaceCrumb(QCoreApplication::instance());
    return *crumb;
}

template<typename Value> void MarketplaceCrumb::assign(Value &field, Value value)
{
    // Setting an equal value is silent, so a page may set its crumb repeatedly without waking the
    // listeners.
    if (field == value)
        return;
    field = std::move(value);
    Q_EMIT changed();
}

void MarketplaceCrumb::setConnections(ShellCrumb crumb)
{
    assign(m_connections, std::move(crumb));
}
void MarketplaceCrumb::setSkills(ShellCrumb crumb)
{
    assign(m_skills, std::move(crumb));
}
void MarketplaceCrumb::setProfiles(ShellCrumb crumb)
{
    assign(m_profiles, std::move(crumb));
}
void MarketplaceCrumb::setTeams(ShellCrumb crumb)
{
    assign(m_teams, std::move(crumb));
}
void MarketplaceCrumb::setAgents(std::optional<QString> item)
{
    assign(m_agents, std::move(item));
}
void MarketplaceCrumb::setCredentials(std::optional<QString> item)
{
    assign(m_credentials, std::move(item));
}

} // namespace quenby
