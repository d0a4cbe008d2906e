#include "Shell/Models/ConversationStore.h"

#include "Desktop/AppActivity.h"
#include "Shell/Models/ApprovalAlertsStore.h"
#include "Shell/Models/ApprovalNotifications.h"
#include "Shell/Models/ConversationStream.h"
#include "Shell/Models/PlatformModel.h"

#include "Board/BoardConversations.h"
#include "Cloud/CloudFailure.h"
#include "Conversation/ConversationClient.h"
#include "Conversation/ConversationLine.h"
#include "Conversation/ConversationOffline.h"
#include "Conversation/ConversationWire.h"
#include "Conversation/WebSocketConversationTransport.h"
#include "Platform/AgentEndpoints.h"
#include "Platform/PlatformWords.h"
#include "Support/ActionTimer.h"
#include "Support/Clock.h"
#include "Support/Failure.h"

#include <QLoggingCategory>

#include <cmath>
#include <map>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// One count for every store of the process: equal revisions are the same conversation, even
// across a store replaced in the registry by a new one at the same address.
quint64 nextConversationRevision()
{
    static quint64 revisions = 0;
    return ++revisions;
}

Q_LOGGING_CATEGORY(lcConversationStore, "conversation.store")

using Registry = std::map<QString, std::shared_ptr<ConversationStore>>;

// Never destroyed: stores may hold timers and links that must not outlive the application
// object, so they are not torn down by static destruction after it.
Registry &registry()
{
    static auto *stores = new Registry();
    return *stores;
}

QString keyOf(const QString &agent)
{
    return u"agent:"_s + agent;
}

std::optional<PlatformAgent> listed(const QPointer<PlatformModel> &model, const QString &agent)
{
    if (!model)
        return std::nullopt;
    for (const PlatformAgent &candidate : model->agents()) {
        if (candidate.id == agent)
            return candidate;
    }
    return std::nullopt;
}

QCoro::Task<std::shared_ptr<ConversationTransport>> openTransport(QPointer<PlatformModel> model, QString agent)
{
    if (!model)
        throw CloudFailure(u"sign_in_required"_s, std::nullopt);
    // Refused for an id that is not an agent id ("invalid_request"): the id is one path segment.
    const CloudHTTPClient client = model->client();
    const QUrl url = AgentEndpoints::conversationURL(client, agent);
    const QString token = co_await AgentEndpoints::bearer(client);
    co_return std::make_shared<WebSocketConversationTransport>(url, token);
}

QCoro::Task<std::optional<QString>> startAgent(QPointer<PlatformModel> model, QString agent)
{
    if (!model)
        co_return std::nullopt;
    co_return co_await model->start(agent);
}

QCoro::Task<void> pauseWith(Sleep sleep, int level, std::stop_token stop)
{
    try {
        co_await sleep(std::chrono::seconds(ConversationClient::backoff(level)), std::move(stop));
    } catch (const std::exception &) {
        // Stopped: the client notices at its next step.
    }
}

QCoro::Task<void> applyLine(QPointer<ConversationStore> self, const ConversationClient *owner,
    std::function<bool(const ConversationStore &, const ConversationClient *)> current,
    std::function<void(ConversationStore &)> handle)
{
    if (self && current(*self, owner))
        handle(*self);
    co_return;
}

QCoro::Task<bool> keepGoingFor(QPointer<ConversationStore> self)
{
    co_return self && self->source().running && self->source().running();
}

bool isPromptOrSteer(const ConversationOutgoing &message)
{
    return std::holds_alternative<ConversationOutgoing::Prompt>(message.payload)
        || std::holds_alternative<ConversationOutgoing::Steer>(message.payload);
}

} // namespace

// ---- Construction ---------------------------------------------------------------------------

ConversationStore::ConversationStore(ConversationSource source, QObject *parent)
    : QObject(parent)
    , m_revision(nextConversationRevision())
    , m_stream(new ConversationStream(this))
    , m_source(std::move(source))
{
    m_clock = m_source.services.clock ? m_source.services.clock : Clock::system();
    m_drawLater = m_source.services.timer ? m_source.services.timer() : ActionTimer::eventLoop();
}

ConversationStore::~ConversationStore()
{
    if (m_drawLater)
        m_drawLater->stop();
    endLink(std::exchange(m_task, std::nullopt), std::exchange(m_client, nullptr));
}

// ---- Registry -------------------------------------------------------------------------------

std::shared_ptr<ConversationStore> ConversationStore::store(const QString &agent, PlatformModel &model)
{
    // Looked up before a source is made: the lines of a board ask for every agent's store at
    // each layout change, and a source is a dozen closures.
    Registry &stores = registry();
    if (const auto found = stores.find(keyOf(agent)); found != stores.end())
        return found->second;
    ConversationSource source = platformSource(agent, model);
    auto made = std::make_shared<ConversationStore>(std::move(source));
    stores.emplace(made->source().key, made);
    return made;
}

ConversationSource ConversationStore::platformSource(const QString &agent, PlatformModel &model)
{
    const QPointer<PlatformModel> held(&model);
    const PlatformModel::Services &services = model.services();

    ConversationSource source;
    source.key = keyOf(agent);
    source.probeID = agent;
    source.opens = { { u"agent"_s, agent } };
    source.connect = [held, agent] { return openTransport(held, agent); };
    source.running = [held, agent] {
        const std::optional<PlatformAgent> found = listed(held, agent);
        return found && (found->state.canTalk() || found->state == PlatformAgentState::archived);
    };
    source.start = [held, agent] { return startAgent(held, agent); };
    source.title = [held, agent]() -> std::optional<QString> {
        const std::optional<PlatformAgent> found = listed(held, agent);
        return found ? std::optional<QString>(found->name) : std::nullopt;
    };
    source.agentState = [held, agent]() -> std::optional<PlatformAgentState> {
        const std::optional<PlatformAgent> found = listed(held, agent);
        return found ? std::optional<PlatformAgentState>(found->state) : std::nullopt;
    };
    source.answered = [held, agent](const QString &approval) {
        if (held)
            held->settleAnswered(agent, approval);
    };

    source.services.clock = services.clock;
    source.services.activity = services.activity;
    source.services.notifier = services.notifier;
    source.services.appIdentity = services.appIdentity;
    source.services.alerts = model.approvalAlerts();
    source.services.timer = services.timers;
    if (services.sleep) {
        source.services.pause = [sleep = services.sleep](int level, std::stop_token stop) {
            return pauseWith(sleep, level, std::move(stop));
        };
    }
    return source;
}

std::shared_ptr<ConversationStore> ConversationStore::seeded(ConversationSource source, const QList<QByteArray> &lines)
{
    auto made = std::make_shared<ConversationStore>(std::move(source));
    made->m_seeded = true;
    for (const QByteArray &data : lines) {
        if (const std::optional<ConversationLine> line = ConversationWire::decode(data))
            made->m_live.apply(*line, *made->m_clock);
    }
    made->setModel(made->m_live);
    made->m_stream->setText(made->m_live.streaming);

    Registry &stores = registry();
    if (const auto found = stores.find(made->source().key); found != stores.end()) {
        // A view may still hold the store it replaces: its link must not stay open.
        found->second->disconnect();
        found->second = made;
    } else {
        stores.emplace(made->source().key, made);
    }
    return made;
}

void ConversationStore::note(const QString &agent, std::optional<PlatformAgentState> state)
{
    const std::shared_ptr<ConversationStore> found = registered(keyOf(agent));
    if (found)
        found->m_followed = std::move(state);
}

std::shared_ptr<ConversationStore> ConversationStore::registered(const QString &key)
{
    const Registry &stores = registry();
    const auto found = stores.find(key);
    return found == stores.end() ? nullptr : found->second;
}

void ConversationStore::disconnectAll()
{
    Registry stores = std::exchange(registry(), Registry());
    for (const auto &[key, store] : stores)
        store->disconnect();
}

// ---- Link -----------------------------------------------------------------------------------

void ConversationStore::connect()
{
    if (m_seeded || m_client || !m_source.running || !m_source.running())
        return;
    // An id that is not an agent id never makes a link: the platform would refuse it at
    // every attempt, and the client would take each refusal for a drop and retry for ever.
    if (!AgentEndpoints::isAgentID(m_source.probeID)) {
        qCDebug(lcConversationStore) << "No conversation link for an id that is not an agent id";
        return;
    }
    // A refusal shown from the previous link goes when a new link starts.
    if (m_live.refusal) {
        m_live.linkOpened();
        setModel(m_live);
    }

    const QPointer<ConversationStore> self(this);
    auto client = std::make_shared<ConversationClient>(
        m_source.connect, [self] { return keepGoingFor(self); }, m_source.services.pause);
    m_client = client;
    m_task.emplace();
    QCoro::Task<void> task = runLink(self, client, m_task->get_token());
    Q_UNUSED(task);
}

QCoro::Task<void> ConversationStore::runLink(
    QPointer<ConversationStore> self, std::shared_ptr<ConversationClient> client, std::stop_token stop)
{
    const ConversationClient *owner = client.get();
    // Lines and ends of a link the store has since let go (disconnected, rebuilt) are not its own.
    const auto current
        = [](const ConversationStore &store, const ConversationClient *link) { return store.m_client.get() == link; };
    ConversationClient::Apply apply = [self, owner, current](ConversationLine line) {
        return applyLine(
            self, owner, current, [line = std::move(line)](ConversationStore &store) { store.received(line); });
    };
    ConversationClient::Ended ended = [self, owner, current](int) {
        return applyLine(self, owner, current, [](ConversationStore &store) { store.ended(); });
    };
    try {
        co_await client->run(std::move(apply), std::move(ended), std::move(stop));
    } catch (const std::exception &error) {
        qCInfo(lcConversationStore) << "The conversation link ended:" << Failure::sentenceOf(error);
    }
    if (self && self->m_client == client) {
        self->m_client.reset();
        self->m_task.reset();
        self->setConnected(false);
    }
}

void ConversationStore::disconnect()
{
    std::optional<std::stop_source> task = std::exchange(m_task, std::nullopt);
    const std::shared_ptr<ConversationClient> client = std::exchange(m_client, nullptr);
    if (client)
        linkGone();
    setConnected(false);
    endLink(std::move(task), client);
}

void ConversationStore::endLink(std::optional<std::stop_source> task, std::shared_ptr<ConversationClient> client)
{
    // Called once the store has let the link go, so the run's last steps are no longer taken
    // for its own: a run waiting for a line takes them inside these calls, and its coroutines
    // end here instead of waiting for an event loop that may never turn again (the program
    // winding down, a test that is over). The run holds the client until it has returned.
    if (task)
        task->request_stop();
    if (client)
        client->stop();
}

void ConversationStore::follow(std::optional<PlatformAgentState> state)
{
    if (PlatformWords::reconnects(m_followed, state))
        disconnect();
    if (state)
        m_followed = std::move(state);
    connect();
}

void ConversationStore::reconnect()
{
    if (!m_client)
        return;
    disconnect();
    connect();
}

// ---- Incoming lines and drawing ---------------------------------------------------------------

std::chrono::nanoseconds ConversationStore::now() const
{
    return m_clock->monotonic();
}

void ConversationStore::received(const ConversationLine &line)
{
    setConnected(true);
    const qint64 seen = m_live.last;
    m_live.apply(line, *m_clock);
    changeQueue([&](PromptQueue &queue) { queue.apply(line, seen); });

    if (std::holds_alternative<ConversationState>(line.payload))
        setSendFailure(std::nullopt);
    if (std::holds_alternative<ConversationLine::Delta>(line.payload)) {
        // Streamed text never redraws the model: only the streaming row follows it.
        m_stream->setText(m_live.streaming);
        return;
    }

    const ThreadPacing::Decision decision = m_pacing.arrived(now());
    if (std::holds_alternative<ThreadPacing::Now>(decision))
        draw();
    else if (const auto *after = std::get_if<ThreadPacing::After>(&decision))
        scheduleDraw(after->seconds);
}

void ConversationStore::scheduleDraw(double seconds)
{
    // Rounded up, so the draw never comes before the interval has passed.
    const auto wait = std::chrono::milliseconds(static_cast<qint64>(std::ceil(seconds * 1000.0 - 1e-6)));
    const QPointer<ConversationStore> self(this);
    m_drawLater->start(wait, [self] {
        if (self)
            self->draw();
    });
}

void ConversationStore::draw()
{
    m_drawLater->stop();
    m_pacing.drew(now());
    setModel(m_live);
    m_stream->setText(m_live.streaming);
    notifyIfWaiting();
    if (m_connected && m_queue.unsure > 0 && m_model.state && m_model.state->last <= m_model.last) {
        const ConversationModel::Status status = m_model.status();
        changeQueue([&status](PromptQueue &queue) { queue.settle(status); });
    }
    sendQueued();
}

void ConversationStore::ended()
{
    m_drawLater->stop();
    m_pacing.drew(now());
    setConnected(false);
    linkGone();
}

void ConversationStore::linkGone()
{
    changeQueue([](PromptQueue &queue) { queue.linkEnded(); });
    // The half-streamed reply goes, and later deltas wait until the model lifts the cut: a
    // new link could repeat text the service already holds.
    m_live.streaming.reset();
    m_live.streamCut = true;
    m_live.cutAt.reset();
    setModel(m_live);
    m_stream->setText(std::nullopt);
}

void ConversationStore::inject(const QByteArray &data)
{
    if (const std::optional<ConversationLine> line = ConversationWire::decode(data))
        received(*line);
    if (m_pacing.pending)
        draw();
}

// ---- Approval notice ----------------------------------------------------------------------------

void ConversationStore::notifyIfWaiting()
{
    const ConversationModel::Status status = m_model.status();
    const auto *waiting = std::get_if<ConversationModel::NeedsOK>(&status);
    if (!waiting)
        return;
    const ConversationSource::Services &services = m_source.services;
    if (services.activity && services.activity->isActive())
        return;
    if (!services.appIdentity || services.appIdentity->isEmpty() || !services.alerts)
        return;

    const ConversationApproval &approval = waiting->approval;
    const std::optional<QString> agent
        = m_source.opens.contains(u"agent"_s) ? std::optional<QString>(m_source.opens.value(u"agent"_s)) : std::nullopt;
    const bool fresh = services.alerts->alerts().claim(approval.id, agent);
    services.alerts->save();
    if (!fresh)
        return;

    std::optional<QString> name = m_source.title ? m_source.title() : std::nullopt;
    if (!name && m_model.state)
        name = m_model.state->agent.name;
    if (!name || name->isEmpty())
        name = u"An agent"_s;
    QCoro::Task<bool> posting = ApprovalNotifications::post(
        services.notifier, ApprovalAlerts::identifier(approval.id), *name, approval.title, m_source.opens);
    Q_UNUSED(posting);
}

// ---- Sending --------------------------------------------------------------------------------------

QString ConversationStore::notSent()
{
    return u"Not sent: this computer isn\u2019t connected right now. It reconnects on its own; try again in a moment."_s;
}

QCoro::Task<void> ConversationStore::prompt(QString text)
{
    const QPointer<ConversationStore> self(this);
    const ConversationModel::Status status = m_model.status();
    if (m_connected && m_queue.hands(status, m_model.steers(), text)) {
        changeQueue([&text](PromptQueue &queue) { queue.hand(text); });
        bool failed = false;
        try {
            co_await send(ConversationOutgoing::steer(text));
        } catch (const std::exception &) {
            failed = true;
        }
        // A steer that did not go waits at the front of the line instead; nothing is shown.
        if (failed && self) {
            self->changeQueue([&text](PromptQueue &queue) { queue.handFailed(text); });
            self->sendQueued();
        }
        co_return;
    }
    if (m_queue.holds(status)) {
        changeQueue([&text](PromptQueue &queue) { queue.add(text); });
        sendQueued();
        co_return;
    }
    co_await send(ConversationOutgoing::prompt(std::move(text)));
}

QCoro::Task<void> ConversationStore::send(ConversationOutgoing message)
{
    // Counted before it goes: the thread jumps to its end for every attempt.
    if (isPromptOrSteer(message))
        setSends(m_sends + 1);
    // Copied before the message goes: an answer taken is settled even when the store went
    // meanwhile.
    const auto *answer = std::get_if<ConversationOutgoing::Answer>(&message.payload);
    const QString approval = answer ? answer->approval : QString();
    const std::function<void(const QString &)> answered = answer ? m_source.answered : nullptr;
    if (m_sentHook) {
        m_sentHook(message);
    } else {
        // Held here, so a store that goes while the message is on its way leaves the client alive.
        const std::shared_ptr<ConversationClient> client = m_client;
        if (!client)
            throw ConversationOffline();
        co_await client->send(std::move(message));
    }
    if (answered)
        answered(approval);
}

void ConversationStore::sendNow(ConversationOutgoing message)
{
    QCoro::Task<void> task = sendInBackground(QPointer<ConversationStore>(this), std::move(message));
    Q_UNUSED(task);
}

QCoro::Task<void> ConversationStore::sendInBackground(QPointer<ConversationStore> self, ConversationOutgoing message)
{
    if (!self)
        co_return;
    bool failed = false;
    try {
        co_await self->send(std::move(message));
    } catch (const std::exception &) {
        failed = true;
    }
    if (failed && self)
        self->setSendFailure(notSent());
}

void ConversationStore::sendQueued()
{
    const std::optional<PlatformAgentState> state = m_source.agentState ? m_source.agentState() : std::nullopt;
    const bool quiet = state && BoardConversations::quiet(*state, m_connected);
    const bool running = m_source.running && m_source.running();
    const bool canSend = BoardConversations::canPrompt(m_model.status(), running, m_connected, quiet);
    PromptQueue queue = m_queue;
    const std::optional<QString> text = queue.take(canSend);
    if (!text)
        return;
    setQueue(std::move(queue));
    QCoro::Task<void> task = sendQueuedPrompt(QPointer<ConversationStore>(this), *text);
    Q_UNUSED(task);
}

QCoro::Task<void> ConversationStore::sendQueuedPrompt(QPointer<ConversationStore> self, QString text)
{
    if (!self)
        co_return;
    bool failed = false;
    try {
        co_await self->send(ConversationOutgoing::prompt(std::move(text)));
    } catch (const std::exception &) {
        failed = true;
    }
    // Silently back to the front of the line; the next draw tries again.
    if (failed && self)
        self->changeQueue([](PromptQueue &queue) { queue.bounced(); });
}

void ConversationStore::withdrawQueued(qsizetype index)
{
    PromptQueue queue = m_queue;
    const std::optional<QString> text = queue.withdraw(index);
    if (!text)
        return;
    setQueue(std::move(queue));
    setDraft(m_draft.isEmpty() ? *text : *text + PromptQueue::separator + m_draft);
}

void ConversationStore::seedQueued(const QStringList &texts)
{
    changeQueue([&texts](PromptQueue &queue) {
        for (const QString &text : texts)
            queue.add(text);
    });
}

void ConversationStore::seedHanded(const QStringList &texts)
{
    changeQueue([&texts](PromptQueue &queue) {
        for (const QString &text : texts)
            queue.hand(text);
    });
}

// ---- Published state --------------------------------------------------------------------------

void ConversationStore::setModel(ConversationModel model)
{
    if (m_model == model)
        return;
    m_model = std::move(model);
    m_revision = nextConversationRevision();
    Q_EMIT modelChanged();
}

void ConversationStore::setConnected(bool connected)
{
    if (m_connected == connected)
        return;
    m_connected = connected;
    Q_EMIT connectedChanged();
}

void ConversationStore::setSends(int sends)
{
    if (m_sends == sends)
        return;
    m_sends = sends;
    Q_EMIT sendsChanged();
}

void ConversationStore::setSendFailure(std::optional<QString> failure)
{
    if (m_sendFailure == failure)
        return;
    m_sendFailure = std::move(failure);
    Q_EMIT sendFailureChanged();
}

void ConversationStore::setDraft(QString draft)
{
    if (m_draft == draft)
        return;
    m_draft = std::move(draft);
    Q_EMIT draftChanged();
}

void ConversationStore::setQueue(PromptQueue queue)
{
    if (m_queue == queue)
        return;
    m_queue = std::move(queue);
    Q_EMIT queueChanged();
}

} // namespace quenby
