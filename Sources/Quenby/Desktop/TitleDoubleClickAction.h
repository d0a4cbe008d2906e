#pragma once

namespace quenby {

struct TitleBarSetting;

// What a double click on the window's title row does.
enum class TitleDoubleClickAction {
    zoom, // maximise the window, or bring a maximised one back to its size
    minimize,
    none,
};

// The action a desktop setting asks for. Words are compared exactly, letter case included;
// GNOME's "minimize" and "none" and KDE's "Minimize" and "Nothing" are acted on, and every
// other word, or none, zooms.
[[nodiscard]] TitleDoubleClickAction titleDoubleClickAction(const TitleBarSetting &setting);

} // namespace quenby
