#pragma once

#include "Conversation/ConversationApproval.h"
#include "Conversation/ConversationCommand.h"
#include "Conversation/ConversationContext.h"
#include "Conversation/ConversationItem.h"
#include "Conversation/ConversationLine.h"
#include "Conversation/ConversationRefusal.h"
#include "Conversation/ConversationRunningModel.h"
#include "Conversation/ConversationState.h"
#include "Conversation/ConversationTask.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace quenby {

class Clock;

// The folded state of one agent's conversation. A plain value: its owner feeds it every
// decoded line, tells it when the stream opens and ends, and reads the derived values.
struct ConversationModel
{
    struct NeedsOK
    {
        ConversationApproval approval;
        friend bool operator==(const NeedsOK &, const NeedsOK &) = default;
    };
    struct Offline
    {
        friend bool operator==(const Offline &, const Offline &) = default;
    };
    struct Idle
    {
        friend bool operator==(const Idle &, const Idle &) = default;
    };
    struct Working
    {
        friend bool operator==(const Working &, const Working &) = default;
    };
    struct HeldByTerminal
    {
        friend bool operator==(const HeldByTerminal &, const HeldByTerminal &) = default;
    };
    using Status = std::variant<NeedsOK, Offline, Idle, Working, HeldByTerminal>;

    // Shown items, oldest first. Every item is kept.
    QList<ConversationItem> items;
    // Number of the newest event applied.
    qint64 last = 0;
    std::optional<ConversationState> state;
    // Reply text streamed so far in the running turn.
    std::optional<QString> streaming;
    // While true, streamed pieces are not accepted: after a (re)connection they could repeat
    // text the service already holds.
    bool streamCut = true;
    // The state's "last" recorded while the stream is cut; an event newer than it resumes it.
    std::optional<qint64> cutAt;
    std::optional<ConversationRefusal> refusal;
    std::optional<QDateTime> turnStartedAt;
    std::optional<QDateTime> lastTurnStartedAt;
    std::optional<QDateTime> lastTurnEndedAt;
    std::optional<ConversationRunningModel> runningModel;
    std::optional<ConversationContext> context;
    std::optional<ConversationTask> task;

    // Folds one decoded line into the model; never fails. A turn event without a time stamp
    // takes the clock's time (the system clock for the first overload).
    void apply(const ConversationLine &line);
    void apply(const ConversationLine &line, const Clock &clock);
    // The stream ended: the streamed text goes and pieces are refused until the stream resumes.
    void connectionEnded();
    // The stream opened: the last refusal no longer holds.
    void linkOpened();

    [[nodiscard]] Status status() const;
    // A prompt can go now: a state, held by the chat, nothing to approve, no turn running.
    [[nodiscard]] bool canSend() const;
    // The agent accepts steers while a turn runs.
    [[nodiscard]] bool steers() const;
    // Every event the service reported holding has been applied.
    [[nodiscard]] bool caughtUp() const;
    // The state's approval while no approval item shows it yet.
    [[nodiscard]] std::optional<ConversationApproval> unshownApproval() const;
    // The items after the last cleared marker (all items without one).
    [[nodiscard]] QList<ConversationItem> current() const;
    // The items up to and including the last cleared marker (none without one).
    [[nodiscard]] QList<ConversationItem> earlier() const;
    // The newest prompt the person typed, before or after any cleared marker.
    [[nodiscard]] std::optional<QString> lastPrompt() const;
    // The slash commands to offer for the typed text: those whose name begins with what
    // follows "/", in any letter case; none unless the text begins with "/".
    [[nodiscard]] QList<ConversationCommand> commands(const QString &matching) const;

    // The number a model that has seen `seen` goes back to when this state arrives.
    [[nodiscard]] static std::optional<qint64> wentBack(qint64 seen, const ConversationState &state);

    friend bool operator==(const ConversationModel &, const ConversationModel &) = default;

private:
    void applyState(const ConversationState &state);
    void applyEvent(const ConversationEvent &event, const Clock &clock);
    void rollBack(qint64 to);
    void foldTool(qint64 n, const ConversationEvent::Tool &tool);
    void foldToolUpdate(const ConversationEvent::ToolUpdate &update);
    void foldPlan(qint64 n, const ConversationEvent::Plan &plan);
    void foldAnswered(const ConversationEvent::Answered &answered);
    void foldTurn(const ConversationEvent::Turn &turn, const Clock &clock);
    void foldCleared(qint64 n, const ConversationEvent::Cleared &cleared);
    // Index of the last cleared marker, or -1.
    [[nodiscard]] qsizetype lastClearedIndex() const;
};

} // namespace quenby
