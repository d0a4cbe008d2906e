#pragma once

#include <QColor>

#include <optional>

namespace quenby {

// The workspace's colour tokens. Every widget paints from these; nothing else in the
// application names a colour. Each token has a light and a dark value, chosen by the
// current appearance.
namespace WorkspaceTheme {

enum class Appearance { light, dark };

// The appearance in force: the override when one is set, else dark when the application's
// window colour is dark.
[[nodiscard]] Appearance appearance();
// Pins the appearance (renders and tests); nothing restores the palette's choice.
void setAppearanceOverride(std::optional<Appearance> appearance);

[[nodiscard]] QColor ink(); // primary text and the titles of enabled rows
[[nodiscard]] QColor secondary(); // secondary text and icons
[[nodiscard]] QColor label(); // the titles of disabled rows
[[nodiscard]] QColor elevated(); // the hover fill of rows and the fill of cards
[[nodiscard]] QColor line(); // rules and card outlines
[[nodiscard]] QColor surface(); // the background of pop-overs and small windows
[[nodiscard]] QColor popoverShadow(); // the shadow of anchored panels, alike in both appearances

} // namespace WorkspaceTheme
} // namespace quenby
