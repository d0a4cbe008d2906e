#pragma once

#include <QString>

#include <optional>

namespace quenby {

// The desktop's launcher entry for Larkwell. Besides listing the application, it makes the
// desktop start `larkwell <address>` for "com.ostwyn.quenby:" addresses, which is how the
// browser's sign-in callback reaches the application.
class DesktopEntry
{
public:
    static constexpr QStringView fileName = u"larkwell.desktop";
    static constexpr QStringView schemeHandler = u"x-scheme-handler/com.ostwyn.quenby";

    // The entry's text with `executable` as the program; none when the path cannot be
    // written in an Exec line (it holds a control character).
    [[nodiscard]] static std::optional<QString> contents(const QString &executable);

    // `executable` as the first word of an Exec value: quoted and escaped where the desktop
    // entry format asks for it.
    [[nodiscard]] static std::optional<QString> execProgram(const QString &executable);

    // Where the entry goes: "applications" in the user's data folder (XDG_DATA_HOME,
    // normally ~/.local/share).
    [[nodiscard]] static QString path();

    // Writes the entry for this process's executable (or `executable`), unless the same
    // text is already there. When it wrote and `xdg-mime` is installed, it also asks
    // xdg-mime to make the entry the scheme's default handler, without waiting for or
    // looking at the result. Gives whether the entry is in place.
    static bool install(const QString &executable = {});
};

} // namespace quenby
