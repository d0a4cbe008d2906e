#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quenby {

// The `larkwell` command a person types in a terminal is a small sh script, the shim, that
// runs this application's executable as the command-line tool: "--larkwell", the current
// folder, then the person's own arguments. These are its constants and the pure text and
// path rules the installer works with.
//
// The shim names the executable by its absolute path and never looks "larkwell" up on the
// PATH, so it cannot start itself; the desktop's entries name the executable by absolute
// path too, so a shim earlier on the PATH never turns a desktop launch or a sign-in callback
// into a tool run.
namespace CommandLineTool {

// The installed shim's file name, and the name of the resource that holds its script.
inline constexpr QStringView name = u"larkwell";
// Start of the stamp line that marks a file as written by the installer.
inline constexpr QStringView stampPrefix = u"# larkwell-shim ";
// The comment line of the PATH block; its presence in a profile means the block was added.
inline constexpr QStringView profileMarker = u"# Added by Larkwell \u2014 the larkwell command";
// The empty assignment in the script that receives the executable's path.
inline constexpr QStringView executableAssignment = u"LARKWELL_INSTALLED_APP=\"\"";
// Profile files in the home folder searched for an existing PATH entry: those of zsh, of
// bash in the order bash reads them at login, and the plain ".profile" of sh and dash.
inline constexpr QStringView profileCandidates[]
    = { u".zprofile", u".zshrc", u".profile", u".bash_profile", u".bash_login", u".bashrc" };
// The PATH assumed when neither /etc/environment nor /etc/login.defs sets one: the folders
// every Linux login shell starts with.
inline constexpr QStringView defaultLoginPath = u"/usr/local/bin:/usr/bin:/bin";

// The script as the application ships it (its resource); empty when the resource is missing
// or not UTF-8.
[[nodiscard]] QString shippedScript();

// The script's 16-character digest: the first 8 bytes of the SHA-256 of its UTF-8 bytes,
// in lowercase hexadecimal.
[[nodiscard]] QString digest(const QString &script);

// The executable's cleaned path when the stamp line and a single-quoted sh word can hold it:
// absolute, without line feeds or carriage returns; none otherwise.
[[nodiscard]] std::optional<QString> embeddable(const QString &executable);

// `text` as one single-quoted sh word: a quote inside becomes '\'' , so spaces, double
// quotes, dollar signs, backquotes and backslashes all stay as they are.
[[nodiscard]] QString shellQuoted(const QString &text);

// The stamp line: the prefix, the script's digest, a space, and the executable's path or
// "-" when it is not embeddable.
[[nodiscard]] QString stamp(const QString &script, const QString &executable);

// The text to install: the executable's path filled into the assignment (when embeddable)
// and the stamp line below the interpreter line, or on top when there is none.
[[nodiscard]] QString stamped(const QString &script, const QString &executable);

// Whether one of the text's first three non-empty lines begins with the stamp prefix.
[[nodiscard]] bool isOurs(const QString &text);

// Whether one of the installed text's first three non-empty lines is exactly the stamp of
// `source` for `executable`.
[[nodiscard]] bool isCurrent(const QString &installed, const QString &source, const QString &executable);

// Candidate folders for the shim, most preferred first: "/usr/local/bin", then ".local/bin"
// in the home folder.
[[nodiscard]] QStringList destinations(const QString &home);

// The folders a setting names in place of those (entries separated by ":"), cleaned, most
// preferred first; relative and empty entries are passed over, so a stray "." cannot put the
// command in whatever folder the application started in. Nothing when no entry is left.
[[nodiscard]] std::optional<QStringList> destinationsFrom(const QString &setting);

// The PATH a login shell starts with, read from the folder `etc` (normally "/etc"): the PATH
// that /etc/environment assigns (pam_env gives it to every session, desktop ones included),
// else the ENV_PATH of /etc/login.defs (what login and su set), else defaultLoginPath. The
// shell profiles may add to it; they are searched separately, as text.
[[nodiscard]] QString loginPath(const QString &etc);

// Whether an entry of `path` (entries separated by ":") names `folder`, both cleaned.
[[nodiscard]] bool onPath(const QString &folder, const QString &path);

// The block appended to a profile to put `folder` on the PATH; a folder inside `home` is
// written from "$HOME".
[[nodiscard]] QString profileBlock(const QString &folder, const QString &home);

// The person's login shell from the password database; empty when there is no entry.
[[nodiscard]] QString loginShell();

// The profile that the login shell `shell` reads and that receives the PATH block: zsh
// ".zprofile"; bash the first of ".bash_profile", ".bash_login" that exists (bash reads no
// other then), else ".profile"; any other shell ".profile".
[[nodiscard]] QString loginProfile(const QString &home, const QString &shell);

} // namespace CommandLineTool
} // namespace quenby
