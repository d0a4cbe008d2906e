/*
 * Holds the current crumbs and open item names in one shared object, so the pages that write them
 * and whatever reads them need not know each other. Each setter passes its value to one template
 * that compares, stores and then signals, and the signal does not say which field changed. A
 * listener therefore reads the getters it needs again.
 */
#include "MarketplaceCrumb.h"

#include "Library/Marketplace.h"

#include <QCoreApplication>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

// Before a page has written, each crumb reads as the page's first tab would: the
// marketplaces open on Explore, the profile and team pages on My library.
MarketplaceCrumb::MarketplaceCrumb(QObject *parent)
    : QObject(parent)
    , m_connections(Marketplace::crumb(u"Connections"_s, Marketplace::Tab::explore, std::nullopt))
    , m_skills(Marketplace::crumb(u"Skills"_s, Marketplace::Tab::explore, std::nullopt))
    , m_profiles(Marketplace::crumb(u"Profiles"_s, Marketplace::Tab::library, std::nullopt))
    , m_teams(Marketplace::crumb(u"Teams"_s, Marketplace::Tab::library, std::nullopt))
{ }

MarketplaceCrumb &MarketplaceCrumb::shared()
{
    // The first call makes the object as a child of the application object, and later calls return
    // the same pointer.
    static MarketplaceCrumb *const crumb = new MarketplaceCrumb(QCoreApplication::instance());
    return *crumb;
}

template<typename Value> void MarketplaceCrumb::assign(Value &field, Value value)
{
    if (field == value)
        return;
    // Stored before the signal goes out, so a slot that reads the getter sees the new value.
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
