#pragma once

#include "Board/BoardCardBody.h"
#include "Board/BoardCardState.h"
#include "Conversation/CardActivity.h"
#include "Conversation/CardMetrics.h"
#include "Conversation/CardTask.h"
#include "Platform/PlatformAgent.h"
#include "Presentation/EndedCardStrip.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace quenby {

struct PromptQueue;
struct ConversationModel;

// What a board card's summary panel shows, worked out afresh from the card's state, its body,
// the agent's record and its live conversation on every draw: which rows each of its forms
// holds, the status line's words and the buttons. Pure; it keeps nothing of its inputs but
// copies.
struct CardPanelFacts
{
    // How much the panel shows, from everything down to nothing.
    enum class Shown { full, compact, minimal, empty };

    // One piece of the status line: a lead is semibold ink, the rest secondary.
    struct Part
    {
        QString text;
        bool lead = false;

        friend bool operator==(const Part &, const Part &) = default;
    };

    struct Button
    {
        BoardCardState::Action action = BoardCardState::Action::start;
        QString title;
        // Drawn as the destructive kind ("End agent" of a failed agent); ink otherwise.
        bool destructive = false;

        friend bool operator==(const Button &, const Button &) = default;
    };

    struct Inputs
    {
        BoardCardState state;
        BoardCardBody body;
        std::optional<PlatformAgent> agent;
        // A render's saved date for this agent; none in a normal run.
        std::optional<QDateTime> lastSaved;
        QDateTime now;
        QTimeZone zone = QTimeZone::systemTimeZone();
    };

    BoardCardState state;
    BoardCardBody body;
    // Nothing typed, failed, refused or queued: the reply box leaves the card all its room.
    bool boxAtRest = true;
    std::optional<CardActivity> activity;
    std::optional<CardTask> task;
    std::optional<EndedCardStrip> ended;
    std::optional<CardMetrics> metrics;
    std::optional<BoardCardState::StripTone> tone;
    // The strip reports progress or work under way: a meter takes the metrics' place.
    bool meterDue = false;

    [[nodiscard]] static CardPanelFacts of(const ConversationModel &model, bool boxAtRest, Inputs inputs);
    // The reply box is at rest: an empty draft, no send failure, no refusal, and nothing
    // waiting or sending in the queue (prompts already handed into the turn do not count).
    [[nodiscard]] static bool atRest(const QString &draft, const std::optional<QString> &sendFailure,
        const ConversationModel &model, const PromptQueue &queue);

    [[nodiscard]] bool chat() const;
    [[nodiscard]] bool showsTask(Shown shown) const;
    [[nodiscard]] int taskLines(Shown shown) const;
    [[nodiscard]] bool showsStatus(Shown shown) const;
    // The button row (it may hold no button while the box is at rest).
    [[nodiscard]] bool showsButtons(Shown shown) const;
    // The status line's words, and its line limit; `single` when a task line is above it.
    [[nodiscard]] QList<Part> status() const;
    [[nodiscard]] int statusLines(bool single) const;
    [[nodiscard]] QList<Button> buttons() const;

private:
    // A failed card's actions, or a strip's button, get a row of their own.
    [[nodiscard]] bool ownButtonRow() const;
};

} // namespace quenby
