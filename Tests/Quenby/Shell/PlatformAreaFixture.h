#pragma once

#include "Quenby/Shell/PlatformModelFixture.h"

#include "Fakes/Platform/FakeMergesArea.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

namespace quenby::test {

// The platform model's fixture for the tests of one area's operations: agents that the agents,
// moves and merges areas of the platform all know, a model of a platform known to be present
// made without a probe (so no watch runs), and ways to step through an operation's waits.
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

    // The agent the model lists under `id`, if it lists one.
    [[nodiscard]] static std::optional<PlatformAgent> listed(const PlatformModel &model, const QString &id)
    {
        for (const PlatformAgent &agent : model.agents()) {
            if (agent.id == id)
                return agent;
        }
        return std::nullopt;
    }

    // The ids of the agents the model lists, in its order.
    [[nodiscard]] static QStringList listedIDs(const PlatformModel &model)
    {
        QStringList ids;
        for (const PlatformAgent &agent : model.agents())
            ids.append(agent.id);
        return ids;
    }

    // The sentence a refusal with `code` shows.
    [[nodiscard]] static QString refusalSentence(const QString &code)
    {
        return CloudFailure(code, std::nullopt).userText();
    }

    FakeMergesArea &merges = fake.area<FakeMergesArea>();
    std::function<void(std::chrono::milliseconds)> sleepBegins;

    PlatformModel &shown(bool seeded = false)
    {
        PlatformModel::Services made = services();
        made.seeded = seeded;
        make(std::move(made));
        PlatformModel::Context(*model).setSupport(PlatformSupport::present({}));
        return *model;
    }

    // How many refreshes began: each reads the agent list first.
    [[nodiscard]] int refreshes() const { return int(sentCount(QStringLiteral("GET /v1/platform/agents"))); }

    // The requests to the paths under `prefix`, in order.
    [[nodiscard]] QList<RecordedRequest> requestsTo(const QString &prefix) const
    {
        QList<RecordedRequest> out;
        for (const RecordedRequest &request : fake.requests()) {
            if (request.path.startsWith(prefix))
                out.append(request);
        }
        return out;
    }

    [[nodiscard]] static QJsonObject bodyOf(const RecordedRequest &request)
    {
        return QJsonDocument::fromJson(request.body).object();
    }

    // Runs the task, moving virtual time on by `step` whenever something sleeps; `asleep` is
    // told first, with the number of sleeps asked for so far.
    template<typename T>
    T runStepping(QCoro::Task<T> task, std::chrono::milliseconds step, std::function<void(qsizetype)> asleep = {})
    {
        detail::Outcome<T> outcome;
        auto runner = detail::capture(std::move(task), &outcome);
        while (!outcome.done) {
            if (!spinFor([&] { return outcome.done || sleeps.sleeping() > 0; }))
                throw std::runtime_error("the task neither ended nor slept");
            if (outcome.done)
                break;
            if (asleep)
                asleep(sleeps.asked().size());
            sleeps.advance(step);
        }
        if (outcome.error)
            std::rethrow_exception(outcome.error);
        if constexpr (!std::is_void_v<T>)
            return std::move(*outcome.value);
    }
};

} // namespace quenby::test
