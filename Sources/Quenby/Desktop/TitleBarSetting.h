#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <QCoroTask>

#include <chrono>
#include <optional>

namespace quenby {

// What the desktop's own title bars do on a double click, as the desktop's settings word it.
// GNOME (and the desktops built on its settings) keeps it in
// org.gnome.desktop.wm.preferences action-double-click-titlebar; KDE in kwinrc, group
// [Windows], key TitlebarDoubleClickCommand.
struct TitleBarSetting
{
    enum class Desktop { gnome, kde };

    Desktop desktop = Desktop::gnome;
    std::optional<QString> value; // absent: not set, or not readable

    bool operator==(const TitleBarSetting &) const = default;

    // The desktop whose setting applies, from XDG_CURRENT_DESKTOP (a colon-separated list):
    // KDE when any entry is "KDE", letter case aside; GNOME's otherwise.
    [[nodiscard]] static Desktop desktopOf(QStringView currentDesktop);
    // The value of TitlebarDoubleClickCommand in group [Windows] of a kwinrc; the last one
    // wins, as KDE reads it. Absent when the file does not set it.
    [[nodiscard]] static std::optional<QString> kwinValue(QByteArrayView kwinrc);
    // The string gsettings prints for a key ('toggle-maximize' with its quotes and a line
    // end), unquoted; absent for anything that is not a quoted string.
    [[nodiscard]] static std::optional<QString> gsettingsValue(QByteArrayView output);

    // Reads the setting of the running desktop: kwinrc from the configuration folders under
    // KDE, otherwise `gsettings` (the program named), given at most `timeout` to answer. It
    // never blocks the event loop, and anything unreadable leaves the value absent.
    [[nodiscard]] static QCoro::Task<TitleBarSetting> read(
        QString gsettingsProgram = QStringLiteral("gsettings"), std::chrono::milliseconds timeout = defaultTimeout);

    static constexpr std::chrono::milliseconds defaultTimeout { 500 };
};

} // namespace quenby
