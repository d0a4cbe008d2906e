#pragma once

#include "Shell/BoardsLink.h"
#include "Shell/PlatformModel.h"

#include "Account/AccountUser.h"
#include "Board/PlatformBoard.h"
#include "Board/TeamRun.h"
#include "Presentation/PlanRefresh.h"
#include "Support/Failure.h"

#include "Fakes/Platform/FakeAgentsArea.h"
#include "Fakes/Platform/FakeBoardsArea.h"
#include "Fakes/Platform/FakeKeysArea.h"
#include "Fakes/Platform/FakeLibraryArea.h"
#include "Fakes/Platform/FakeMcpOAuthArea.h"
#include "Fakes/Platform/FakeSkillsArea.h"
#include "Fakes/Platform/FakeTeamsArea.h"
#include "Support/EndpointTest.h"
#include "Support/RecordingUrlOpener.h"
#include "Support/TestClock.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quenby::test {

// A boards model that writes down what the platform model tells it.
class RecordingBoardsLink final : public BoardsLink
{
public:
    QCoro::Task<void> read(CloudHTTPClient client) override
    {
        Q_UNUSED(client);
        ++reads;
        co_return;
    }
    [[nodiscard]] BoardsSupport support() const override { return shown; }
    void added(const TeamRun &run) override { addedRuns.append(run); }
    void replace(const PlatformBoard &board) override { replaced.append(board); }

    BoardsSupport shown;
    int reads = 0;
    QList<TeamRun> addedRuns;
    QList<PlatformBoard> replaced;
};

// A platform model over the fake platform with the platform present and a person signed in,
// a browser that only records, and virtual time: every pause moves the test clock by what was
// asked and returns at once, so five minutes of sign-in wait take no time.
class PlatformAreaFixture : public EndpointTest
{
protected:
    PlatformAreaFixture()
    {
        // The routes a refresh reads, so refreshes end normally.
        (void)agents;
        (void)library;
        (void)keys;
        (void)skills;
        (void)teams;
        (void)boards;
        (void)oauth;
        model = makeModel(false);
    }

    std::unique_ptr<PlatformModel> makeModel(bool seeded)
    {
        PlatformModel::Services services;
        services.origin = [this] { return fake.origin(); };
        services.user = [this] { return user; };
        services.token = []() -> QCoro::Task<QString> { co_return QStringLiteral("tok"); };
        services.opener = opener;
        services.clock = clock;
        services.sleep = [this](std::chrono::milliseconds duration, std::stop_token stop) -> QCoro::Task<void> {
            pauses.append(duration);
            clock->advance(duration);
            if (onPause)
                onPause();
            if (stop.stop_requested())
                throw CancelledError();
            co_return;
        };
        services.planRefresh = &planRefresh;
        services.seeded = seeded;
        auto made = std::make_unique<PlatformModel>(std::move(services));
        PlatformModel::Context(*made).setSupport(PlatformSupport::present({}));
        return made;
    }

    // How many refreshes began: each reads the agent list first.
    [[nodiscard]] int refreshes() const { return int(calls().count(QStringLiteral("GET /v1/platform/agents"))); }

    // Every request as "METHOD path", in the order they came.
    [[nodiscard]] QStringList calls() const
    {
        QStringList out;
        for (const RecordedRequest &request : fake.requests())
            out.append(QString::fromLatin1(request.method) + u' ' + request.path);
        return out;
    }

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

    FakeAgentsArea &agents = fake.area<FakeAgentsArea>();
    FakeLibraryArea &library = fake.area<FakeLibraryArea>();
    FakeKeysArea &keys = fake.area<FakeKeysArea>();
    FakeSkillsArea &skills = fake.area<FakeSkillsArea>();
    FakeTeamsArea &teams = fake.area<FakeTeamsArea>();
    FakeBoardsArea &boards = fake.area<FakeBoardsArea>();
    FakeMcpOAuthArea &oauth = fake.area<FakeMcpOAuthArea>();

    std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();
    std::shared_ptr<RecordingUrlOpener> opener = std::make_shared<RecordingUrlOpener>();
    PlanRefresh planRefresh { clock };
    std::optional<AccountUser> user = AccountUser { QStringLiteral("person-a"), std::nullopt, std::nullopt };
    QList<std::chrono::milliseconds> pauses;
    std::function<void()> onPause;
    std::unique_ptr<PlatformModel> model;
};

} // namespace quenby::test
