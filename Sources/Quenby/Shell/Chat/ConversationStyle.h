#pragma once

#include <optional>

namespace quenby {

// The look of one conversation surface: the sizes and the two layout switches every chat view
// takes, so one agent's conversation draws at page size on its page and at card size on a
// board. A plain value: views compare it to skip redraws when a card is rebuilt at the same
// zoom.
struct ConversationStyle
{
    // Point sizes of body text and of captions, notices and secondary lines.
    double body = 13;
    double small = 10.5;
    // Horizontal inset of the thread's column and of the reply box.
    double padding = 12;
    // Vertical gap between rows of the thread.
    double spacing = 10;
    // Widest the thread's column and the reply box may grow; none means no limit.
    std::optional<double> maxWidth;
    // Tallest a detail pane (tool details, approval details) may grow.
    double detailHeight = 160;
    // The page layout: windowed item list, centred column, scroll bar shown, larger insets,
    // page forms of rows and buttons, the reply box as the page's footer, serif replies.
    bool footer = false;
    // The factor the sizes above were multiplied by.
    double scale = 1;
    // Board cards: card buttons in a wrapping row, the reply box's relaid layout.
    bool relaid = false;

    // The agent page and the needs-you card.
    [[nodiscard]] static ConversationStyle page();
    // A board card at zoom `zoom`, clamped to 0.25 ... 1.5 first (a NaN zoom counts as 1).
    [[nodiscard]] static ConversationStyle card(double zoom);
    // Self-check renders: neither switch set, so every view takes its plain form.
    [[nodiscard]] static ConversationStyle render();

    friend bool operator==(const ConversationStyle &, const ConversationStyle &) = default;
};

} // namespace quenby
