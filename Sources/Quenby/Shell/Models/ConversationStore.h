#pragma once

#include "Conversation/ConversationModel.h"
#include "Conversation/ConversationOutgoing.h"
#include "Presentation/PromptQueue.h"
#include "Presentation/ThreadPacing.h"
#include "Shell/Models/ConversationSource.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace quenby {

class ActionTimer;
class Clock;
class ConversationClient;
class ConversationStream;
class PlatformModel;
struct ConversationLine;

// The live chat of one agent, shared by every view that shows or talks to that agent's
// conversation (agent page, board card, needs-you card, thread, reply box, approval buttons),
// taken from one process-wide registry. It owns the link to the agent's conversation stream,
// folds every incoming line into a working copy of the conversation model, publishes that copy
// at most once per 0.1 s (streamed text at once, through `stream`), keeps the reply draft and
// the queue of prompts typed while a turn runs, sends prompts, steers and answers, and
// announces a waiting approval while the application is in the background.
//
// Main thread only. Every published member has a getter, a setter and a change signal that
// fires only on a real change; views write only through the setters and the operations.
class ConversationStore final : public QObject
{
    Q_OBJECT

public:
    using SentHook = std::function<void(const ConversationOutgoing &)>;

    explicit ConversationStore(ConversationSource source, QObject *parent = nullptr);
    // Stops the client and its task: nothing of a store outlives it. A link waiting for a line
    // has ended, its coroutines freed, when this returns.
    ~ConversationStore() override;

    ConversationStore(const ConversationStore &) = delete;
    ConversationStore &operator=(const ConversationStore &) = delete;

    // ---- Registry ----------------------------------------------------------------------

    // The store of a platform agent: the registered one for its key, else a new one made over
    // platformSource() and registered.
    [[nodiscard]] static std::shared_ptr<ConversationStore> store(const QString &agent, PlatformModel &model);
    // The source of a platform agent over the platform model: key "agent:" + id, the agent's
    // listed name and state, running while it can talk or is archived, started through the
    // model, connected with the model's client, its address and bearer token.
    [[nodiscard]] static ConversationSource platformSource(const QString &agent, PlatformModel &model);
    // A store for samples, renders and self-checks, filled from wire lines (undecodable ones
    // skipped), that never connects; registered under the source's key, replacing (and
    // disconnecting) any store there.
    static std::shared_ptr<ConversationStore> seeded(ConversationSource source, const QList<QByteArray> &lines);
    // Tells the agent's registered store, if any, the state it is in; connects nothing.
    static void note(const QString &agent, std::optional<PlatformAgentState> state);
    // The store registered under the key, if any.
    [[nodiscard]] static std::shared_ptr<ConversationStore> registered(const QString &key);
    // Disconnects every registered store and empties the registry: the person changed, so no
    // link of the last person's agents may stay open or retry. Tests start clean with it too.
    static void disconnectAll();

    // ---- Operations ----------------------------------------------------------------------

    // Opens the link when allowed: not seeded, no link yet, the agent running, and its id a
    // platform agent id. Idempotent.
    void connect();
    // Ends the link and forgets it; a pending paced draw is left to run. A link waiting for a
    // line has ended, its coroutines freed, when this returns.
    void disconnect();
    // The agent's platform state as a page sees it: a return to a talkable state from one
    // that is none of them rebuilds the link; then connect().
    void follow(std::optional<PlatformAgentState> state);
    // With a link: disconnect, then connect. Without one: nothing.
    void reconnect();
    // The reply box's send: steered into the running turn, queued, or sent as a new prompt,
    // whose failure is passed on.
    [[nodiscard]] QCoro::Task<void> prompt(QString text);
    // Sends one message now: to the sent hook when set, else on the link; ConversationOffline
    // without one. Prompts and steers count in `sends` before they go.
    [[nodiscard]] QCoro::Task<void> send(ConversationOutgoing message);
    // Sends in the background; a failure shows as `sendFailure`.
    void sendNow(ConversationOutgoing message);
    // Takes a waiting prompt back into the draft (in front of what the draft holds).
    void withdrawQueued(qsizetype index);
    // Handles one wire line as if it had arrived, then draws a pending paced draw at once.
    void inject(const QByteArray &line);
    // Renders: queue.add / queue.hand for each text in order.
    void seedQueued(const QStringList &texts);
    void seedHanded(const QStringList &texts);

    // ---- Published state -------------------------------------------------------------------

    // The conversation as last drawn: what views read.
    [[nodiscard]] const ConversationModel &model() const { return m_model; }
    void setModel(ConversationModel model);
    // Changes with every change of the model, never the same for two models of the process:
    // what is worked out of a conversation is kept for as long as its revision stands.
    [[nodiscard]] quint64 revision() const { return m_revision; }
    // The streamed reply: the same object for the store's life.
    [[nodiscard]] ConversationStream &stream() const { return *m_stream; }
    // A line has arrived on the current link.
    [[nodiscard]] bool connected() const { return m_connected; }
    void setConnected(bool connected);
    // Prompts and steers handed to send(); the thread jumps to its end on every change.
    [[nodiscard]] int sends() const { return m_sends; }
    void setSends(int sends);
    // The sentence shown after a failed immediate send.
    [[nodiscard]] const std::optional<QString> &sendFailure() const { return m_sendFailure; }
    void setSendFailure(std::optional<QString> failure);
    // The reply box's text for this agent.
    [[nodiscard]] const QString &draft() const { return m_draft; }
    void setDraft(QString draft);
    // Prompts waiting, in flight, or handed into a running turn.
    [[nodiscard]] const PromptQueue &queue() const { return m_queue; }
    void setQueue(PromptQueue queue);

    // ---- Plain state -------------------------------------------------------------------------

    [[nodiscard]] const ConversationSource &source() const { return m_source; }
    // Self-checks: outgoing messages go here instead of the link.
    [[nodiscard]] const SentHook &sentHook() const { return m_sentHook; }
    void setSentHook(SentHook hook) { m_sentHook = std::move(hook); }
    [[nodiscard]] bool isSeeded() const { return m_seeded; }
    // A client exists: connecting, connected, or between attempts.
    [[nodiscard]] bool hasLink() const { return m_client != nullptr; }
    // The platform state last reported to follow() or note().
    [[nodiscard]] const std::optional<PlatformAgentState> &followed() const { return m_followed; }

    // The sentence of a failed immediate send.
    [[nodiscard]] static QString notSent();

Q_SIGNALS:
    void modelChanged();
    void connectedChanged();
    void sendsChanged();
    void sendFailureChanged();
    void draftChanged();
    void queueChanged();

private:
    void received(const ConversationLine &line);
    void draw();
    void sendQueued();
    void notifyIfWaiting();
    void ended();
    static void endLink(std::optional<std::stop_source> task, std::shared_ptr<ConversationClient> client);
    // What a link's end leaves: handed prompts in doubt, the half-streamed reply dropped.
    void linkGone();
    void scheduleDraw(double seconds);
    [[nodiscard]] std::chrono::nanoseconds now() const;
    template<typename Change> void changeQueue(Change change)
    {
        PromptQueue queue = m_queue;
        change(queue);
        setQueue(std::move(queue));
    }

    static QCoro::Task<void> runLink(
        QPointer<ConversationStore> self, std::shared_ptr<ConversationClient> client, std::stop_token stop);
    static QCoro::Task<void> sendQueuedPrompt(QPointer<ConversationStore> self, QString text);
    static QCoro::Task<void> sendInBackground(QPointer<ConversationStore> self, ConversationOutgoing message);

    ConversationModel m_model;
    quint64 m_revision = 0;
    ConversationModel m_live;
    ConversationStream *m_stream;
    bool m_connected = false;
    ConversationSource m_source;
    std::shared_ptr<Clock> m_clock;
    std::shared_ptr<ConversationClient> m_client;
    std::optional<std::stop_source> m_task;
    bool m_seeded = false;
    std::optional<PlatformAgentState> m_followed;
    ThreadPacing m_pacing;
    std::unique_ptr<ActionTimer> m_drawLater;
    SentHook m_sentHook;
    int m_sends = 0;
    std::optional<QString> m_sendFailure;
    QString m_draft;
    PromptQueue m_queue;
};

} // namespace quenby
