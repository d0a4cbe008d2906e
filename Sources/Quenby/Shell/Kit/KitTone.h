#pragma once

#include <QColor>

#include <array>

namespace quenby {

// The four tones of the kit's notices.
enum class KitTone { ok, warn, bad, info };

// Every tone, in order.
inline constexpr std::array<KitTone, 4> kitTones { KitTone::ok, KitTone::warn, KitTone::bad, KitTone::info };

// The colours a toned piece is drawn in: its text and glyph, its fill and its border.
struct KitToneColors
{
    QColor text;
    QColor fill;
    QColor border;
};

[[nodiscard]] KitToneColors toneColors(KitTone tone);

} // namespace quenby
