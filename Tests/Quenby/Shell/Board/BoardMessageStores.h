#pragma once

#include "Conversation/ConversationOutgoing.h"
#include "Conversation/ConversationState.h"
#include "Platform/PlatformAgent.h"
#include "Shell/Models/ConversationStore.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace quenby::test {

// Seeded conversation stores for the board's message boxes, each with a scripted status,
// queue and link, registered under their agents' keys so ConversationStore::store finds them.
// What each store was asked to send is recorded per agent. The registry starts and ends
// empty.
class BoardMessageStores
{
public:
    struct Script
    {
        // The platform's record the page holds.
        PlatformAgentState state = PlatformAgentState::running;
        // The conversation: "idle" or "running", held by the chat or the terminal.
        QString turn = QStringLiteral("idle");
        bool terminal = false;
        // The agent takes steers into a running turn.
        bool steers = false;
        // Prompts already waiting in the store's queue.
        QStringList waiting;
        // A line has arrived on the link.
        bool connected = true;
        // A send goes through; without a link it fails as offline.
        bool link = true;
        // What the store's source reports of the agent's state; none when it is not listed.
        std::optional<PlatformAgentState> sourceState;
    };

    BoardMessageStores() { ConversationStore::disconnectAll(); }
    ~BoardMessageStores() { ConversationStore::disconnectAll(); }

    // Lists `name` under a fresh id with its store as scripted, and answers the agent.
    PlatformAgent add(const QString &name, const Script &script)
    {
        PlatformAgent agent;
        agent.id = QStringLiteral("agt-%1").arg(m_agents.size() + 1, 12, 10, QLatin1Char('0'));
        agent.name = name;
        agent.state = script.state;
        ConversationSource source;
        source.key = QStringLiteral("agent:") + agent.id;
        source.probeID = agent.id;
        const std::optional<PlatformAgentState> reported = script.sourceState;
        source.agentState = [reported] { return reported; };
        std::shared_ptr<ConversationStore> store = ConversationStore::seeded(source, {});
        ConversationModel model;
        ConversationState state;
        state.turn = script.turn;
        if (script.terminal)
            state.holder = QStringLiteral("terminal");
        if (script.steers)
            state.accepts = QStringList { QStringLiteral("steer") };
        model.state = state;
        store->setModel(model);
        store->seedQueued(script.waiting);
        store->setConnected(script.connected);
        if (script.link) {
            const QString id = agent.id;
            store->setSentHook([this, id](const ConversationOutgoing &message) {
                sent[id].append(message);
                if (during)
                    during(id);
            });
        }
        stores.insert(agent.id, store);
        m_agents.append(agent);
        return agent;
    }

    [[nodiscard]] const QList<PlatformAgent> &agents() const { return m_agents; }
    [[nodiscard]] ConversationStore &store(const PlatformAgent &agent) const { return *stores.value(agent.id); }

    QMap<QString, std::shared_ptr<ConversationStore>> stores;
    // What went out through each agent's link, in order.
    QMap<QString, QList<ConversationOutgoing>> sent;
    // Run as each message goes out, while the send is still under way.
    std::function<void(const QString &agent)> during;

private:
    QList<PlatformAgent> m_agents;
};

} // namespace quenby::test
