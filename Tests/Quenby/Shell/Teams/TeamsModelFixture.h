#pragma once

#include "Shell/Teams/TeamsModel.h"

#include "Board/PlatformTeam.h"
#include "Cloud/CloudFailure.h"
#include "Shell/Models/PlatformModel.h"

#include "Support/VirtualTime.h"

#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <QString>

#include <QCoroTask>

#include <gtest/gtest.h>

#include <algorithm>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>

namespace quenby::test {

// A save the fake platform holds without answering until the test releases it.
struct ParkedTeamSave
{
    QString id;
    PlatformTeam team;
    // The version the save was sent with: the platform model's last known one.
    std::optional<qint64> version;
    // A create or a duplicate, not an autosave.
    bool copy = false;
    std::coroutine_handle<> handle;
    std::optional<TeamSaveOutcome> answer;
};

// A delete the fake platform holds until the test releases it.
struct ParkedTeamDelete
{
    QString id;
    std::coroutine_handle<> handle;
};

struct ParkedTeamDeleteAwait
{
    std::shared_ptr<ParkedTeamDelete> parked;

    [[nodiscard]] bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { parked->handle = handle; }
    void await_resume() const noexcept { }
};

struct ParkedTeamSaveAwait
{
    std::shared_ptr<ParkedTeamSave> parked;

    [[nodiscard]] bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { parked->handle = handle; }
    [[nodiscard]] TeamSaveOutcome await_resume() const { return *parked->answer; }
};

// The platform's saved teams behind a seeded platform model, as the team editor reaches
// them: saves park until released (in any order, with any answer), each team keeps its own
// version and refuses a save sent with another one, and the platform model's `teams` and
// versions change as the real platform model changes them (a save that goes through keeps
// its team and version; a delete drops them; a read publishes everything).
class FakeTeamsPlatform
{
public:
    enum class Answer {
        ok,
        // Another device saved the team first.
        clash,
        error,
        // The platform took the save; the answer never arrived.
        lost,
    };

    struct Stored
    {
        PlatformTeam team;
        qint64 version = 1;
    };

    explicit FakeTeamsPlatform(PlatformModel &platform)
        : m_platform(platform)
    { }
    // Saves still parked fail, so the tasks that wait for them end.
    ~FakeTeamsPlatform()
    {
        while (!parked.isEmpty())
            release(0, Answer::error);
        while (!parkedDeletes.isEmpty())
            releaseDelete(0);
    }
    FakeTeamsPlatform(const FakeTeamsPlatform &) = delete;
    FakeTeamsPlatform &operator=(const FakeTeamsPlatform &) = delete;

    [[nodiscard]] TeamsModel::Services services(VirtualTime &time)
    {
        TeamsModel::Services made;
        made.timers = [&time] { return time.timer(); };
        made.save = [this](PlatformTeam team) { return save(this, std::move(team)); };
        made.remove = [this](QString id) { return remove(this, std::move(id)); };
        made.reread = [this] { return reread(this); };
        return made;
    }

    // Stores a team as saved elsewhere (a new version), without telling the platform model.
    void put(const PlatformTeam &team)
    {
        if (!stored.contains(team.id)) {
            order.append(team.id);
            stored.insert(team.id, Stored { team, 1 });
            return;
        }
        Stored &kept = stored[team.id];
        kept.team = team;
        ++kept.version;
    }

    // The platform model reads everything again.
    void publish()
    {
        QList<PlatformTeam> list;
        QMap<QString, qint64> versions;
        for (const QString &id : std::as_const(order)) {
            list.append(stored.value(id).team);
            versions.insert(id, stored.value(id).version);
        }
        PlatformModel::Context context(m_platform);
        context.teamVersions() = versions;
        context.setTeams(std::move(list));
    }

    // Answers the parked save at `index`.
    void release(qsizetype index, Answer answer)
    {
        const std::shared_ptr<ParkedTeamSave> save = parked.takeAt(index);
        const bool current
            = stored.contains(save->id) ? save->version == stored.value(save->id).version : !save->version;
        switch (answer) {
        case Answer::ok:
            if (current) {
                const qint64 version = apply(*save);
                PlatformModel::Context context(m_platform);
                context.teamVersions().insert(save->id, version);
                keep(save->team);
                save->answer = TeamSaveOutcome::savedAt(version);
            } else {
                save->answer = clashAnswer();
            }
            break;
        case Answer::clash:
            if (stored.contains(save->id))
                ++stored[save->id].version;
            save->answer = clashAnswer();
            break;
        case Answer::error:
            save->answer = errorAnswer();
            break;
        case Answer::lost:
            if (current)
                apply(*save);
            save->answer = errorAnswer();
            break;
        }
        save->handle.resume();
    }

    // Lets the parked delete at `index` reach the platform.
    void releaseDelete(qsizetype index)
    {
        const std::shared_ptr<ParkedTeamDelete> held = parkedDeletes.takeAt(index);
        held->handle.resume();
    }

    [[nodiscard]] static TeamSaveOutcome clashAnswer()
    {
        return TeamSaveOutcome::refused(
            QStringLiteral("team_conflict"), CloudFailure(QStringLiteral("team_conflict"), std::nullopt).userText());
    }
    [[nodiscard]] static TeamSaveOutcome errorAnswer()
    {
        return TeamSaveOutcome::refused(
            QStringLiteral("unavailable"), CloudFailure(QStringLiteral("unavailable"), std::nullopt).userText());
    }

    [[nodiscard]] std::optional<PlatformTeam> team(const QString &id) const
    {
        if (!stored.contains(id))
            return std::nullopt;
        return stored.value(id).team;
    }

    // Told of each save as it arrives, before it parks.
    std::function<void(const ParkedTeamSave &)> arrived;
    // The id of the create or duplicate about to be sent.
    std::optional<QString> nextCopy;
    QList<std::shared_ptr<ParkedTeamSave>> parked;
    QList<ParkedTeamSave> received;
    QStringList deletes;
    // Deletes park until released while set.
    bool holdDeletes = false;
    QList<std::shared_ptr<ParkedTeamDelete>> parkedDeletes;
    int rereads = 0;
    QList<QString> order;
    QMap<QString, Stored> stored;

private:
    static QCoro::Task<TeamSaveOutcome> save(FakeTeamsPlatform *fake, PlatformTeam team)
    {
        auto parked = std::make_shared<ParkedTeamSave>();
        parked->id = team.id;
        parked->team = team;
        const QMap<QString, qint64> &versions = fake->m_platform.teamVersions();
        if (versions.contains(team.id))
            parked->version = versions.value(team.id);
        if (fake->nextCopy == team.id) {
            parked->copy = true;
            fake->nextCopy.reset();
        }
        if (fake->arrived)
            fake->arrived(*parked);
        fake->received.append(*parked);
        fake->parked.append(parked);
        ParkedTeamSaveAwait waiting { parked };
        const TeamSaveOutcome answer = co_await waiting;
        co_return answer;
    }

    static QCoro::Task<void> reread(FakeTeamsPlatform *fake)
    {
        ++fake->rereads;
        fake->publish();
        co_return;
    }

    static QCoro::Task<std::optional<QString>> remove(FakeTeamsPlatform *fake, QString id)
    {
        fake->deletes.append(id);
        if (fake->holdDeletes) {
            auto held = std::make_shared<ParkedTeamDelete>();
            held->id = id;
            fake->parkedDeletes.append(held);
            ParkedTeamDeleteAwait waiting { held };
            co_await waiting;
        }
        if (!fake->stored.contains(id))
            co_return CloudFailure(QStringLiteral("team_not_found"), std::nullopt).userText();
        fake->stored.remove(id);
        fake->order.removeAll(id);
        PlatformModel::Context context(fake->m_platform);
        context.teamVersions().remove(id);
        QList<PlatformTeam> teams = fake->m_platform.teams();
        teams.removeIf([&id](const PlatformTeam &team) { return team.id == id; });
        context.setTeams(std::move(teams));
        co_return std::nullopt;
    }

    qint64 apply(const ParkedTeamSave &save)
    {
        if (!stored.contains(save.id)) {
            order.append(save.id);
            stored.insert(save.id, Stored { save.team, 1 });
            return 1;
        }
        Stored &kept = stored[save.id];
        kept.team = save.team;
        return ++kept.version;
    }

    // In place of the team with its id, else at the end, as the platform model keeps a save.
    void keep(const PlatformTeam &team)
    {
        QList<PlatformTeam> teams = m_platform.teams();
        const auto found = std::find_if(
            teams.begin(), teams.end(), [&team](const PlatformTeam &kept) { return kept.id == team.id; });
        if (found != teams.end())
            *found = team;
        else
            teams.append(team);
        PlatformModel::Context(m_platform).setTeams(std::move(teams));
    }

    PlatformModel &m_platform;
};

// A seeded platform model with the fake teams behind it, virtual time for the waits, and a
// team editor model made by make().
class TeamsModelFixture : public ::testing::Test
{
public:
    [[nodiscard]] static PlatformTeam team(const QString &id, const QString &name, int members = 2)
    {
        QList<TeamNode> nodes;
        for (int n = 1; n <= members; ++n) {
            nodes.append(TeamNode { QStringLiteral("m%1").arg(n), QStringLiteral("coder"), QStringLiteral("M%1").arg(n),
                n == 1, double(n * 300), 0 });
        }
        return PlatformTeam(id, name, std::nullopt, nodes, {});
    }

    // Stores the teams and lets the platform model read them.
    void seed(const QList<PlatformTeam> &teams)
    {
        for (const PlatformTeam &each : teams)
            fake.put(each);
        fake.publish();
    }

    TeamsModel &make(std::optional<QString> selected = std::nullopt)
    {
        model = std::make_unique<TeamsModel>(platform, std::move(selected), fake.services(time));
        return *model;
    }

    // Moves virtual time on and lets queued work run.
    void advance(std::chrono::milliseconds by)
    {
        time.advance(by);
        QCoreApplication::processEvents();
    }

    // Lets the tasks the model queued run.
    static void settle() { QCoreApplication::processEvents(); }

    // Renames the open team (an effective change).
    void rename(const QString &name)
    {
        model->edit([&name](TeamDraft &draft) { draft.team.name = name; });
    }

    VirtualTime time;
    PlatformModel platform;
    FakeTeamsPlatform fake { platform };
    // Last, so it goes first.
    std::unique_ptr<TeamsModel> model;
};

} // namespace quenby::test
