#pragma once

#include "Support/ExecutableTrust.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quenby {

// The desktop's launcher entry for Larkwell. Besides listing the application, it makes the
// desktop start `larkwell <address>` for "com.ostwyn.quenby:" addresses, which is how the
// browser's sign-in callback reaches the application.
//
// Whoever can change the program an entry names runs code as the person the next time a
// sign-in address opens, so the entry only ever names a program nobody else can replace.
class DesktopEntry
{
public:
    static constexpr QStringView fileName = u"larkwell.desktop";
    static constexpr QStringView schemeHandler = u"x-scheme-handler/com.ostwyn.quenby";

    // Where install() looks and what it calls; the defaults are the real run's.
    struct InstallSetup
    {
        // Empty: this process's executable.
        QString executable;
        // The system data folders whose "applications" may hold a packaged entry; none: the
        // ones of XDG_DATA_DIRS.
        std::optional<QStringList> systemDataFolders;
        // Folders above this one are taken as safe without looking; empty: "/", so every
        // folder is looked at. Tests name a private temporary folder here.
        QString trustedFolder;
        // Makes the entry the scheme's default handler; empty: `xdg-mime default`.
        std::function<void()> makeDefault;
    };

    // The entry's text with `executable` as the program; none when the path cannot be
    // written in an Exec line (it holds a control character).
    [[nodiscard]] static std::optional<QString> contents(const QString &executable);

    // A launcher entry of Larkwell's running `exec`, with `moreLines` after the common ones.
    [[nodiscard]] static QString launcherText(const QString &exec, QStringView moreLines);

    // `executable` as the first word of an Exec value: quoted and escaped where the desktop
    // entry format asks for it.
    [[nodiscard]] static std::optional<QString> execProgram(const QString &executable);

    // The program that execProgram() wrote as `word`; none for a word it cannot have written.
    [[nodiscard]] static std::optional<QString> programOf(const QString &word);

    // The program named by an entry that install() wrote; none for any other text. An entry
    // is ours when it is exactly contents() of an absolute path, so entries written by hand
    // or copied from a package are never taken for ours.
    [[nodiscard]] static std::optional<QString> ownProgram(const QString &text);

    // Where the entry goes: "applications" in the user's data folder (XDG_DATA_HOME,
    // normally ~/.local/share).
    [[nodiscard]] static QString path();

    // Whether `executable` may be named as the handler, judged on the steps of its path as
    // ExecutableTrust::resolve() gives them, for the person with uid `person`; none when it
    // may. On top of ExecutableTrust's rule, the path must be one an Exec line can name.
    [[nodiscard]] static std::optional<ExecutableTrust::Refusal> refusal(
        const QString &executable, const QList<ExecutableTrust::PathStep> &steps, uint person);

    // Writes the entry for this process's executable (or `executable`), unless the same text
    // is already there, and then makes it the scheme's default handler with xdg-mime, without
    // waiting for or looking at the result. It writes nothing when refusal() refuses the
    // program, when a package installed the entry in a system data folder, or when the user's
    // folder holds an entry not written by install(); an entry of ours naming a program that
    // is gone or no longer safe is then removed. Every refusal logs its reason. Gives whether
    // our entry is in place.
    static bool install(const QString &executable = {});
    static bool install(const InstallSetup &setup);
};

} // namespace quenby
