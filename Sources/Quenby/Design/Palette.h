#pragma once

#include "Design/AdaptiveColor.h"

#include <QColor>

namespace quenby {

// The colours of the dictation overlays that float over other applications: the recording
// indicator and its waveform, the dictation error indicator and the lid warning. They are
// not workspace colours and do not use the workspace tokens. Every colour is opaque; the
// overlays add their own translucency (the resting waveform draws `muted` at 0.55).
namespace Palette {

// Fill of the recording indicator capsule and of the dictation error indicator.
inline constexpr AdaptiveColor backgroundColor = AdaptiveColor::adaptive(0xFBF9F5, 0x171513);
// Fill of the lid warning card.
inline constexpr AdaptiveColor surfaceColor = AdaptiveColor::adaptive(0xFFFFFF, 0x1F1B18);
// Outlines of the indicators and of the lid warning card.
inline constexpr AdaptiveColor borderColor = AdaptiveColor::adaptive(0xB3AEA6, 0x4E4943);
// The recording accent: the overlay's tint and the live waveform bars. Coral in both
// appearances, whatever its name says.
inline constexpr AdaptiveColor mintColor = AdaptiveColor::adaptive(0xFF7A4D, 0xFF7A4D);
// Secondary text of the lid warning; the resting waveform bars.
inline constexpr AdaptiveColor mutedColor = AdaptiveColor::adaptive(0x8D8C8A, 0x7D7972);
// Primary text of the error indicator and the lid warning: near-black in light, cream in dark.
inline constexpr AdaptiveColor creamColor = AdaptiveColor::adaptive(0x1C1917, 0xEDE7DC);
// The warning orange of the error and lid-warning symbols, the desktop-neutral orange that
// reads on both the light and the dark card.
inline constexpr AdaptiveColor orangeColor = AdaptiveColor::adaptive(0xFF9500, 0xFF9F0A);

// Each colour in the appearance in force (the overlays apply the application's choice).
[[nodiscard]] QColor background();
[[nodiscard]] QColor surface();
[[nodiscard]] QColor border();
[[nodiscard]] QColor mint();
[[nodiscard]] QColor muted();
[[nodiscard]] QColor cream();
[[nodiscard]] QColor orange();

} // namespace Palette
} // namespace quenby
