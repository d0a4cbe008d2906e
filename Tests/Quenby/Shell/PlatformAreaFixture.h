#pragma once

#include "Quenby/Shell/PlatformModelFixture.h"

#include "Fakes/Platform/FakeMergesArea.h"

#include <QJsonObject>
#include <QString>

#include <chrono>
#include <functional>

namespace quenby::test {

// The platform model's fixture for the operations on agents: agents that the agents, moves
// and merges areas of the platform all know, and a look at every sleep as it begins.
class PlatformAreaFixture : public PlatformModelFixture
{
public:
    // An agent every area knows, as the platform lists it.
    QJsonObject addAgent(
        const QString &id, const QString &state = QStringLiteral("idle"), const QString &name = QStringLiteral("Agent"))
    {
        QJsonObject made = agents.addAgent(id, state, name);
        movesArea.addAgent(id);
        merges.addAgent(id, name);
        return made;
    }

    // The fixture's services, with `sleepBegins` told of each sleep before it begins.
    [[nodiscard]] PlatformModel::Services watchedServices()
    {
        PlatformModel::Services made = services();
        made.sleep = [inner = made.sleep, this](std::chrono::milliseconds length, std::stop_token stop) {
            if (sleepBegins)
                sleepBegins(length);
            return inner(length, std::move(stop));
        };
        return made;
    }

    // Whether a whole refresh ran since the request log was last cleared: teams are its last
    // read.
    [[nodiscard]] bool refreshed() const { return sent().contains(QStringLiteral("GET /v1/platform/teams")); }

    FakeMergesArea &merges = fake.area<FakeMergesArea>();
    std::function<void(std::chrono::milliseconds)> sleepBegins;
};

} // namespace quenby::test
