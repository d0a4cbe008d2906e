#pragma once

namespace quenby {

// The two looks every colour of the application has a value for. Anything else the desktop
// offers (high contrast, a theme that names no preference) draws as the nearer of the two,
// and light when neither fits.
enum class Appearance { light, dark };

} // namespace quenby
