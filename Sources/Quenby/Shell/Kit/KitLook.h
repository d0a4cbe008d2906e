#pragma once

namespace quenby {

// A state a kit control is forced into whatever the pointer and keyboard do, so renders can
// show a hovered, pressed or focused control.
enum class KitLook { hover, pressed, focus };

} // namespace quenby
