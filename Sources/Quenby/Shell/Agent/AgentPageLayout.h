#pragma once

#include "Platform/AgentPageTab.h"

namespace quenby {

// Where one agent's page puts its conversation column and its side panel for a page width:
// pure arithmetic, so every width rule is tested without a widget.
namespace AgentPageLayout {

// Below this width the panel covers the whole page.
inline constexpr double narrow = 820;
// The panel never takes less, and leaves the column at least `columnRoom` while it fits.
inline constexpr double panelMinimum = 420;
inline constexpr double columnRoom = 400;
inline constexpr double panelShare = 0.56;
// The card's inset inside the panel's frame on the left, right and bottom.
inline constexpr double cardInset = 12;
inline constexpr double cardRadius = 18;
// The spring the panel moves with, as an ease-out of about its response.
inline constexpr int motionMs = 380;

struct Frames
{
    // The panel shows: any tab but Chat.
    bool shown = false;
    // The panel covers the whole page.
    bool full = false;
    // The panel's width while shown (0 while not), its natural width, the column's width.
    int panel = 0;
    int natural = 0;
    int column = 0;

    friend bool operator==(const Frames &, const Frames &) = default;
};

// min(0.56 w, w − 400) rounded half away from zero, at least 420.
[[nodiscard]] int naturalWidth(double width);

[[nodiscard]] Frames of(double width, AgentPageTab tab, bool panelFull);

// The card's width inside a panel frame of `panel`: 24 narrower, never below 0.
[[nodiscard]] int cardWidth(int panel);

} // namespace AgentPageLayout
} // namespace quenby
