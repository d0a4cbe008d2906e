#pragma once

#include "Shell/Models/PlatformModel.h"

#include "Cloud/CloudFailure.h"
#include "Presentation/PlanRefresh.h"

#include "Fakes/Platform/FakeAgentsArea.h"
#include "Fakes/Platform/FakeBoardsArea.h"
#include "Fakes/Platform/FakeDevicesArea.h"
#include "Fakes/Platform/FakeKeysArea.h"
#include "Fakes/Platform/FakeLibraryArea.h"
#include "Fakes/Platform/FakeMcpOAuthArea.h"
#include "Fakes/Platform/FakeMovesArea.h"
#include "Fakes/Platform/FakePlatform.h"
#include "Fakes/Platform/FakeSkillsArea.h"
#include "Fakes/Platform/FakeTeamsArea.h"
#include "Support/FakeAppActivity.h"
#include "Support/JsonText.h"
#include "Support/MemoryDefaultsStore.h"
#include "Support/RecordingNotifier.h"
#include "Support/RecordingUrlOpener.h"
#include "Support/RunTask.h"
#include "Support/TestClock.h"
#include "Support/VirtualSleep.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>

namespace quenby::test {

// The window's boards model as the platform model sees it: each read asks the platform for
// the boards and counts.
class ReadingBoards final : public BoardsLink
{
public:
    QCoro::Task<void> read(CloudHTTPClient client) override
    {
        ++reads;
        try {
            QCoro::Task<QByteArray> sending = client.send(QStringLiteral("/v1/platform/boards"), "GET");
            co_await std::move(sending);
        } catch (const std::exception &) {
            // A boards model keeps its failures to itself.
        }
    }
    const BoardsSupport &support() const override { return boards; }
    void added(const TeamRun &run) override { addedRuns.append(run.id); }
    void replace(const PlatformBoard &board) override { replaced.append(board.id); }

    int reads = 0;
    BoardsSupport boards;
    QStringList addedRuns;
    QStringList replaced;
};

// A platform model over the fake platform, signed in as "person-a", with an in-memory
// defaults store, the application in the background, a recording notifier and opener, and
// every sleep in virtual time. The model is made by make() (or live()), after the test set up
// the platform.
class PlatformModelFixture : public ::testing::Test
{
public:
    PlatformModelFixture()
    {
        plans = std::make_shared<PlanRefresh>(clock);
        plans->setHandler([this] { ++planAsks; });
    }

    [[nodiscard]] PlatformModel::Services services()
    {
        PlatformModel::Services made;
        made.origin = [this] {
            if (!configured)
                throw std::runtime_error("no platform address");
            return fake.origin();
        };
        made.user = [this] { return user; };
        made.token = []() -> QCoro::Task<QString> { co_return QStringLiteral("test-token"); };
        made.defaults = defaults;
        made.opener = opener;
        made.clock = clock;
        made.sleep = sleeps.sleep();
        made.activity = activity;
        made.notifier = notifier;
        made.appIdentity = QStringLiteral("larkwell.desktop");
        made.readAhead = [this](PlatformModel &) { ++readAheads; };
        made.planRefresh = plans.get();
        return made;
    }

    PlatformModel &make(PlatformModel::Services made)
    {
        model = std::make_unique<PlatformModel>(std::move(made));
        model->setBoards(&boards);
        return *model;
    }

    PlatformModel &make() { return make(services()); }

    // A model that has probed a present platform, with the requests of that probe forgotten.
    PlatformModel &live()
    {
        make();
        runTask(model->probe());
        // The approval watch's first pass has read the list once it sleeps.
        EXPECT_TRUE(spinFor([this] { return sleeps.sleeping() >= 1; }));
        fake.clearRequests();
        return *model;
    }

    void signIn(const QString &subject) { user = AccountUser { subject, std::nullopt, std::nullopt }; }

    // "METHOD /path" of every request the platform received, in order.
    [[nodiscard]] QStringList sent() const
    {
        QStringList lines;
        for (const RecordedRequest &request : fake.requests())
            lines.append(QString::fromLatin1(request.method) + u' ' + request.path);
        return lines;
    }

    // Lines of text one per line, so a failed comparison reads as text.
    [[nodiscard]] static std::string lines(const QStringList &list) { return list.join(u'\n').toStdString(); }

    [[nodiscard]] qsizetype sentCount(const QString &line) const { return sent().count(line); }

    [[nodiscard]] static QString agentID(int n) { return QStringLiteral("agt-%1").arg(n, 12, 16, QLatin1Char('0')); }

    // An agent waiting for the person's OK on the approval `approval`.
    QJsonObject addWaitingAgent(
        int n, const QString &name, const QString &approval, const QString &state = QStringLiteral("suspended"))
    {
        QJsonObject agent = agents.addAgent(agentID(n), state, name);
        agent.insert(QStringLiteral("waiting"),
            QJsonObject { { QStringLiteral("approvalId"), approval },
                { QStringLiteral("title"), QStringLiteral("Run the tests?") } });
        agents.putAgent(agent);
        return agent;
    }

    // Wakes the sleepers due after `step` and lets the event loop run until `settled` holds.
    template<typename Condition> bool advance(std::chrono::milliseconds step, Condition settled)
    {
        sleeps.advance(step);
        return spinFor(settled);
    }

    FakePlatform fake;
    FakeAgentsArea &agents = fake.area<FakeAgentsArea>();
    FakeLibraryArea &library = fake.area<FakeLibraryArea>();
    FakeDevicesArea &devices = fake.area<FakeDevicesArea>();
    FakeKeysArea &keys = fake.area<FakeKeysArea>();
    FakeSkillsArea &skills = fake.area<FakeSkillsArea>();
    FakeTeamsArea &teams = fake.area<FakeTeamsArea>();
    FakeMovesArea &movesArea = fake.area<FakeMovesArea>();
    FakeMcpOAuthArea &oauth = fake.area<FakeMcpOAuthArea>();
    FakeBoardsArea &boardsArea = fake.area<FakeBoardsArea>();

    bool configured = true;
    std::optional<AccountUser> user = AccountUser { QStringLiteral("person-a"), std::nullopt, std::nullopt };
    std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();
    VirtualSleep sleeps { clock };
    std::shared_ptr<MemoryDefaultsStore> defaults = std::make_shared<MemoryDefaultsStore>();
    std::shared_ptr<FakeAppActivity> activity = std::make_shared<FakeAppActivity>();
    std::shared_ptr<RecordingNotifier> notifier = std::make_shared<RecordingNotifier>();
    std::shared_ptr<RecordingUrlOpener> opener = std::make_shared<RecordingUrlOpener>();
    std::shared_ptr<PlanRefresh> plans;
    int planAsks = 0;
    int readAheads = 0;
    ReadingBoards boards;
    // Last, so it goes first.
    std::unique_ptr<PlatformModel> model;
};

} // namespace quenby::test
