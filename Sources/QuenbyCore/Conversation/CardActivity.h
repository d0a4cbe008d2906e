#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace quenby {

struct ConversationModel;
struct ConversationTool;

// What a working agent is doing right now, with what its turn has changed so far, for the
// agent card, the chat's working line and the agent page header.
struct CardActivity
{
    struct Step
    {
        // The action, possibly with a count in it ("Editing 2 files", "Thinking…").
        QString verb;
        // What the action applies to: a file name, a command line, a host, a search pattern.
        std::optional<QString> subject;

        // The verb, then a space and the subject when there is one.
        [[nodiscard]] QString text() const;

        // The step of one tool call. (Named `of` here because the activity's field is `step`.)
        [[nodiscard]] static Step of(const ConversationTool &tool);

        friend bool operator==(const Step &, const Step &) = default;
    };

    Step step;
    // Distinct files changed in the current turn, and the lines added and removed.
    qint64 files = 0;
    qint64 added = 0;
    qint64 removed = 0;
    std::optional<QDateTime> startedAt;

    // None unless the agent is working (a state held by the chat, no approval waiting, a
    // running turn).
    [[nodiscard]] static std::optional<CardActivity> of(const ConversationModel &model);

    // "3 files · +40 −7 · 2m 5s": the changes when a file changed, the time since the turn
    // started when known; none when neither.
    [[nodiscard]] std::optional<QString> metrics(const QDateTime &now) const;

    // "42s", "5m 3s" or "1h 5m"; the fraction is dropped and a negative duration reads "0s".
    [[nodiscard]] static QString elapsed(double seconds);
    // The same from whole milliseconds, without going through a floating-point number.
    [[nodiscard]] static QString elapsedSince(const QDateTime &start, const QDateTime &now);

    friend bool operator==(const CardActivity &, const CardActivity &) = default;
};

} // namespace quenby
