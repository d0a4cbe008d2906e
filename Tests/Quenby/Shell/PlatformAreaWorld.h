#pragma once

#include "Shell/PlatformModel.h"

#include "Account/AccountUser.h"
#include "Support/Failure.h"

#include "Fakes/Platform/FakeAgentsArea.h"
#include "Fakes/Platform/FakeDevicesArea.h"
#include "Fakes/Platform/FakeKeysArea.h"
#include "Fakes/Platform/FakeLibraryArea.h"
#include "Fakes/Platform/FakeMergesArea.h"
#include "Fakes/Platform/FakeMovesArea.h"
#include "Fakes/Platform/FakePlatform.h"
#include "Fakes/Platform/FakeSkillsArea.h"
#include "Fakes/Platform/FakeTeamsArea.h"
#include "Support/MemoryDefaultsStore.h"
#include "Support/RunTask.h"
#include "Support/TestClock.h"

#include <QFuture>
#include <QList>
#include <QPromise>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoroFuture>
#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <utility>

namespace quenby::test {

// The pauses of a model under test, in virtual time. A pause of a length in `passing` moves
// the clock on by that length and returns at once; any other waits until the test lets
// pauses of its length go (the clock then moves on) or its owner stops it.
struct AreaWorldPauses
{
    explicit AreaWorldPauses(std::shared_ptr<TestClock> testClock)
        : clock(std::move(testClock))
    { }

    // Lets every waiting pause of that length go.
    void let(std::chrono::milliseconds length)
    {
        const QList<std::pair<qint64, std::shared_ptr<QPromise<void>>>> waiting = parked;
        for (const auto &[waits, gate] : waiting) {
            if (waits == length.count())
                gate->finish();
        }
    }

    // How many pauses of that length wait now.
    [[nodiscard]] int waiting(std::chrono::milliseconds length) const
    {
        int count = 0;
        for (const auto &entry : parked)
            count += entry.first == length.count() ? 1 : 0;
        return count;
    }

    // How many pauses of that length were asked for so far.
    [[nodiscard]] int asked(std::chrono::milliseconds length) const { return int(lengths.count(length)); }

    std::shared_ptr<TestClock> clock;
    QSet<qint64> passing;
    // How far the clock moves for each pause, when not by the pause's own length.
    std::optional<std::chrono::milliseconds> stride;
    // Told of each pause as it begins, before anything else runs.
    std::function<void(std::chrono::milliseconds)> onPause;
    QList<std::chrono::milliseconds> lengths;
    QList<std::pair<qint64, std::shared_ptr<QPromise<void>>>> parked;
};

inline QCoro::Task<void> areaWorldPause(
    std::shared_ptr<AreaWorldPauses> pauses, std::chrono::milliseconds length, std::stop_token stop)
{
    pauses->lengths.append(length);
    if (pauses->onPause)
        pauses->onPause(length);
    if (stop.stop_requested())
        throw CancelledError();
    if (!pauses->passing.contains(length.count())) {
        auto gate = std::make_shared<QPromise<void>>();
        gate->start();
        QFuture<void> opened = gate->future();
        pauses->parked.append({ length.count(), gate });
        {
            std::stop_callback wake(stop, [gate] { gate->finish(); });
            co_await opened;
        }
        pauses->parked.removeIf([&gate](const auto &entry) { return entry.second == gate; });
        if (stop.stop_requested())
            throw CancelledError();
    }
    pauses->clock->advance(pauses->stride.value_or(length));
}

// A platform model over the fake platform, in virtual time: the fake serves every read of a
// refresh, agents are added to the areas that know them, and the model is made (and, with
// open(), probed) when a test asks.
class PlatformAreaWorld
{
public:
    PlatformAreaWorld()
        : agents(fake.area<FakeAgentsArea>())
        , library(fake.area<FakeLibraryArea>())
        , moves(fake.area<FakeMovesArea>())
        , merges(fake.area<FakeMergesArea>())
        , devices(fake.area<FakeDevicesArea>())
    {
        fake.area<FakeKeysArea>();
        fake.area<FakeSkillsArea>();
        fake.area<FakeTeamsArea>();
    }

    ~PlatformAreaWorld()
    {
        // The model's loops wake once more to find it gone before the fake goes.
        model.reset();
        QCoreApplication::processEvents();
    }

    // An agent every area knows, as the platform lists it.
    QJsonObject addAgent(
        const QString &id, const QString &state = QStringLiteral("idle"), const QString &name = QStringLiteral("Agent"))
    {
        QJsonObject made = agents.addAgent(id, state, name);
        moves.addAgent(id);
        merges.addAgent(id, name);
        return made;
    }

    [[nodiscard]] PlatformModel::Services services()
    {
        PlatformModel::Services made;
        made.origin = [this] {
            if (!origin)
                throw std::runtime_error("no service address");
            return *origin;
        };
        made.user = [this] { return user; };
        made.token = []() -> QCoro::Task<QString> { co_return QStringLiteral("token"); };
        made.defaults = defaults;
        made.clock = clock;
        made.sleep = [held = pauses](std::chrono::milliseconds length, std::stop_token stop) {
            return areaWorldPause(held, length, std::move(stop));
        };
        made.seeded = seeded;
        made.daemon = daemon;
        return made;
    }

    PlatformModel &make()
    {
        model = std::make_unique<PlatformModel>(services());
        return *model;
    }

    // Makes the model and probes the platform; once the approval watch waits for its next
    // pass the request log starts empty.
    PlatformModel &open()
    {
        make();
        runTask(model->probe());
        spinFor([this] { return pauses->waiting(std::chrono::seconds(30)) == 1; });
        fake.clearRequests();
        return *model;
    }

    // "METHOD path" of every request the fake received, in order.
    [[nodiscard]] QStringList sent() const
    {
        QStringList lines;
        for (const RecordedRequest &request : fake.requests())
            lines.append(QString::fromLatin1(request.method) + u' ' + request.path);
        return lines;
    }

    // Whether a whole refresh ran since the log was last cleared: teams are its last read.
    [[nodiscard]] bool refreshed() const { return sent().contains(QStringLiteral("GET /v1/platform/teams")); }

    FakePlatform fake;
    FakeAgentsArea &agents;
    FakeLibraryArea &library;
    FakeMovesArea &moves;
    FakeMergesArea &merges;
    FakeDevicesArea &devices;

    std::optional<QUrl> origin = fake.origin();
    std::optional<AccountUser> user = AccountUser { QStringLiteral("person-a"), std::nullopt, std::nullopt };
    std::shared_ptr<MemoryDefaultsStore> defaults = std::make_shared<MemoryDefaultsStore>();
    std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();
    std::shared_ptr<AreaWorldPauses> pauses = std::make_shared<AreaWorldPauses>(clock);
    std::function<std::shared_ptr<AgentdFolders>()> daemon;
    bool seeded = false;
    std::unique_ptr<PlatformModel> model;
};

} // namespace quenby::test
