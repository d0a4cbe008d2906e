#pragma once

#include <QColor>

namespace quenby {

// The four tones of the kit's notices.
enum class KitTone { ok, warn, bad, info };

// The colours a toned piece is drawn in: its text and glyph, its fill and its border.
struct KitToneColors
{
    QColor text;
    QColor fill;
    QColor border;
};

[[nodiscard]] KitToneColors toneColors(KitTone tone);

} // namespace quenby
