#pragma once

#include "Presentation/ShellCrumb.h"

#include <QObject>
#include <QString>

#include <optional>

namespace quenby {

// The crumbs the library pages publish for the window's title bar: whole crumbs of the
// connections, skills, profiles and teams pages, and the names of what the agents and
// credentials pages have open. Process-wide; main thread only; `changed` fires only on a real
// change.
class MarketplaceCrumb final : public QObject
{
    Q_OBJECT

public:
    explicit MarketplaceCrumb(QObject *parent = nullptr);

    [[nodiscard]] static MarketplaceCrumb &shared();

    [[nodiscard]] const ShellCrumb &connections() const { return m_connections; }
    void setConnections(ShellCrumb crumb);
    [[nodiscard]] const ShellCrumb &skills() const { return m_skills; }
    void setSkills(ShellCrumb crumb);
    [[nodiscard]] const ShellCrumb &profiles() const { return m_profiles; }
    void setProfiles(ShellCrumb crumb);
    [[nodiscard]] const ShellCrumb &teams() const { return m_teams; }
    void setTeams(ShellCrumb crumb);
    [[nodiscard]] const std::optional<QString> &agents() const { return m_agents; }
    void setAgents(std::optional<QString> item);
    [[nodiscard]] const std::optional<QString> &credentials() const { return m_credentials; }
    void setCredentials(std::optional<QString> item);

Q_SIGNALS:
    void changed();

private:
    template<typename Value> void assign(Value &field, Value value);

    ShellCrumb m_connections;
    ShellCrumb m_skills;
    ShellCrumb m_profiles;
    ShellCrumb m_teams;
    std::optional<QString> m_agents;
    std::optional<QString> m_credentials;
};

} // namespace quenby
