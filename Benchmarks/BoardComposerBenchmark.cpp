// One message from a board's composer to 50 selected agents, from the send until the outcome
// line is set: each agent's seeded store is looked up in the registry, its status and queue
// read, and the text sent (two in three idle and linked), queued behind a running turn (every
// sixth) or skipped (held by the terminal, every sixth). Counter: recipients per send.
#include "Shell/Board/BoardComposer.h"

#include "Conversation/ConversationState.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Models/PlatformModel.h"

#include <QApplication>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

constexpr int composerRecipients = 50;

void ComposerSendToFiftyAgents(benchmark::State &state)
{
    ConversationStore::disconnectAll();
    PlatformModel platform;
    QList<PlatformAgent> agents;
    QList<std::shared_ptr<ConversationStore>> stores;
    int sent = 0;
    for (int n = 0; n < composerRecipients; ++n) {
        PlatformAgent agent;
        agent.id = QStringLiteral("agt-%1").arg(n + 1, 12, 16, QLatin1Char('0'));
        agent.name = u"Agent %1"_s.arg(n + 1);
        agent.state = PlatformAgentState::running;
        ConversationSource source;
        source.key = u"agent:"_s + agent.id;
        source.probeID = agent.id;
        std::shared_ptr<ConversationStore> store = ConversationStore::seeded(source, {});
        ConversationModel model;
        model.state = ConversationState {};
        if (n % 6 == 1)
            model.state->turn = u"running"_s;
        if (n % 6 == 4)
            model.state->holder = u"terminal"_s;
        store->setModel(model);
        store->setConnected(true);
        store->setSentHook([&sent](const ConversationOutgoing &) { ++sent; });
        stores.append(store);
        agents.append(agent);
    }
    BoardComposer composer(platform);
    composer.setProps({ .recipients = agents });
    for (auto _ : state) {
        composer.setSendOutcome(std::nullopt);
        composer.setMessage(u"Ship the release notes"_s);
        composer.sendToAll(agents);
        while (!composer.sendOutcome())
            QCoreApplication::processEvents();
        benchmark::DoNotOptimize(composer.sendOutcome());
        state.PauseTiming();
        // The busy agents' queues start empty again, so every send finds the same stores.
        for (const std::shared_ptr<ConversationStore> &store : stores)
            store->setQueue({});
        state.ResumeTiming();
    }
    state.counters["recipients"] = composerRecipients;
    state.counters["sent per send"] = benchmark::Counter(double(sent) / double(state.iterations()));
    ConversationStore::disconnectAll();
}

} // namespace

BENCHMARK(ComposerSendToFiftyAgents)->Unit(benchmark::kMicrosecond);
