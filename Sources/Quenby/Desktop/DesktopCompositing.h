#pragma once

namespace quenby::DesktopCompositing {

// Whether something composes a window's clear parts over what lies below it. On X11 that is a
// compositing manager, which owns the screen's _NET_WM_CM_S<n> selection; without one a clear
// margin (a shadow's band, say) shows black. Other platforms (Wayland, offscreen) compose every
// window. Asks the X server each time: a compositor may come or go while the program runs.
[[nodiscard]] bool composited();

} // namespace quenby::DesktopCompositing
