#pragma once

#include "Conversation/ConversationModel.h"

#include <QList>
#include <QString>

#include <optional>

namespace quenby {

struct ConversationLine;

// What stands between an agent's reply box and its conversation stream: prompts waiting for
// the turn to end, the prompt in flight, and steers handed into the running turn. A plain value
// changed only by its conversation store, on the main thread.
struct PromptQueue
{
    // Prompts typed but not yet sent, oldest first.
    QList<QString> waiting;
    // The prompts that went out together as the one prompt now in flight.
    QList<QString> sending;
    // Steers handed into a running turn and not yet seen echoed, oldest first.
    QList<QString> handed;
    // How many entries at the front of `handed` went over a link that has since ended.
    qsizetype unsure = 0;

    // Joins several waiting prompts into the one prompt that goes out.
    static const QString separator;

    // Nothing waits and nothing is in flight; handed steers do not count.
    [[nodiscard]] bool isEmpty() const;
    // The reply box shows queue rows.
    [[nodiscard]] bool shows() const;
    // A newly typed prompt must wait instead of going out now.
    [[nodiscard]] bool holds(const ConversationModel::Status &status) const;
    // The text may be handed into the running turn as a steer.
    [[nodiscard]] bool hands(const ConversationModel::Status &status, bool steers, const QString &text) const;

    void add(const QString &text);
    void hand(const QString &text);
    // Sending the steer failed: it goes back to the front of the line.
    void handFailed(const QString &text);
    void linkEnded();
    // Steers whose delivery is in doubt return to the line once the agent is idle.
    void settle(const ConversationModel::Status &status);
    // Moves every waiting prompt into flight and answers them joined, when one may go now.
    [[nodiscard]] std::optional<QString> take(bool canSend);
    // The prompt in flight was not delivered.
    void bounced();
    [[nodiscard]] std::optional<QString> withdraw(qsizetype index);
    // Follows one decoded line; `seen` is the number of the last event applied before it.
    void apply(const ConversationLine &line, qint64 seen);

    friend bool operator==(const PromptQueue &, const PromptQueue &) = default;

private:
    void removeHanded(qsizetype index);
    void read(const QString &text);
};

} // namespace quenby
