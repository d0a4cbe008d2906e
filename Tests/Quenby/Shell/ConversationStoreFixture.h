#pragma once

#include "Shell/Models/ConversationStore.h"
#include "Shell/Models/ConversationStream.h"

#include "Fakes/Platform/FakeConversationArea.h"
#include "Quenby/Shell/PlatformModelFixture.h"
#include "Support/ActionTimer.h"
#include "Support/Failure.h"
#include "Support/Pause.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>
#include <optional>
#include <stop_token>

namespace quenby::test {

// A single-shot timer on the fixture's virtual sleeps, so paced draws, reconnection pauses
// and the platform model's loops all run on one virtual time line.
class SleepingTimer final : public ActionTimer
{
public:
    explicit SleepingTimer(Sleep sleep)
        : m_sleep(std::move(sleep))
    { }
    ~SleepingTimer() override { stop(); }

    void start(std::chrono::milliseconds wait, std::function<void()> action) override
    {
        stop();
        m_wait = std::make_shared<Wait>();
        m_wait->action = std::move(action);
        QCoro::Task<void> task = run(m_sleep, wait, m_wait);
        Q_UNUSED(task);
    }

    void stop() override
    {
        if (!m_wait)
            return;
        m_wait->stop.request_stop();
        m_wait.reset();
    }

    [[nodiscard]] bool isActive() const override { return m_wait && !m_wait->done; }

private:
    struct Wait
    {
        std::stop_source stop;
        std::function<void()> action;
        bool done = false;
    };

    static QCoro::Task<void> run(Sleep sleep, std::chrono::milliseconds wait, std::shared_ptr<Wait> state)
    {
        try {
            co_await sleep(wait, state->stop.get_token());
        } catch (const CancelledError &) {
            co_return;
        }
        if (state->stop.stop_requested())
            co_return;
        state->done = true;
        if (state->action)
            std::exchange(state->action, {})();
    }

    Sleep m_sleep;
    std::shared_ptr<Wait> m_wait;
};

// The platform model of PlatformModelFixture with the fake conversation stream of one
// running agent ("Builder", FakeConversationArea::agent), its stores on the fixture's
// virtual time. The registry starts and ends empty.
class ConversationStoreFixture : public PlatformModelFixture
{
public:
    ConversationStoreFixture()
    {
        ConversationStore::disconnectAll();
        conversation.setToken(QStringLiteral("test-token"));
    }
    ~ConversationStoreFixture() override { ConversationStore::disconnectAll(); }

    [[nodiscard]] PlatformModel::Services storeServices()
    {
        PlatformModel::Services made = services();
        made.timers = [sleep = sleeps.sleep()] { return std::make_unique<SleepingTimer>(sleep); };
        return made;
    }

    // The model with the agent listed locally in `state`, not probed.
    PlatformModel &withAgent(const QString &state = QStringLiteral("running"))
    {
        make(storeServices());
        putAgent(state);
        return *model;
    }

    // Lists the agent in the model as the platform would.
    void putAgent(const QString &state)
    {
        PlatformAgent listed;
        listed.id = agentID();
        listed.name = QStringLiteral("Builder");
        listed.state = PlatformAgentState::fromRaw(state);
        model->replace(listed);
    }

    [[nodiscard]] static QString agentID() { return FakeConversationArea::agent.toString(); }

    // The agent's registered store, connected, once the fake's greeting has arrived.
    ConversationStore &connected()
    {
        store = ConversationStore::store(agentID(), *model);
        store->connect();
        EXPECT_TRUE(spinFor([this] { return store->connected(); }));
        return *store;
    }

    // One conversation state as the stream sends it.
    [[nodiscard]] static QJsonObject state(const QString &turn, const QStringList &accepts = {},
        const std::optional<QString> &approval = std::nullopt, qint64 last = 0)
    {
        QJsonObject members { { QStringLiteral("agent"),
                                  QJsonObject { { QStringLiteral("id"), agentID() },
                                      { QStringLiteral("name"), QStringLiteral("Builder (stream)") } } },
            { QStringLiteral("turn"), turn }, { QStringLiteral("accepts"), QJsonArray::fromStringList(accepts) },
            { QStringLiteral("last"), last } };
        if (approval) {
            members.insert(QStringLiteral("approval"),
                QJsonObject { { QStringLiteral("id"), *approval },
                    { QStringLiteral("title"), QStringLiteral("Run the tests?") },
                    { QStringLiteral("options"), QJsonArray() } });
        }
        return members;
    }

    [[nodiscard]] static QJsonObject stateLine(const QJsonObject &members)
    {
        return { { QStringLiteral("type"), QStringLiteral("state") }, { QStringLiteral("state"), members } };
    }

    [[nodiscard]] static QByteArray text(const QJsonObject &line)
    {
        return QJsonDocument(line).toJson(QJsonDocument::Compact);
    }

    FakeConversationArea &conversation = fake.area<FakeConversationArea>();
    std::shared_ptr<ConversationStore> store;
};

} // namespace quenby::test
