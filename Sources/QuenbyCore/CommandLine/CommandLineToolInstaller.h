#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quenby {

// Puts the `larkwell` command (CommandLineTool's shim) in the first folder of a short list
// that takes it, and that folder on the login shell's PATH through a marked block in the
// shell profile. Files it did not write are left alone, and its own copies are rewritten only
// when out of date, so running it at every launch writes nothing once all is in place.
//
// The shim names the executable, and whoever can replace the executable runs code the next
// time the person types `larkwell`: it is installed only for an executable that
// ExecutableTrust accepts, and into a folder outside the home folder (shared by every
// account) only for one that nobody but root can replace.
//
// Plain blocking file work on the caller's thread; nothing is kept between calls.
struct CommandLineToolInstaller
{
    struct Result
    {
        // Where the shim now is; none when no folder took it.
        std::optional<QString> installed;
        // The shim there was already current and was not written.
        bool unchanged = false;
        // The profile that received the PATH block during this call.
        std::optional<QString> extendedProfile;
        // Why the shim could not be placed, as a sentence.
        std::optional<QString> problem;

        friend bool operator==(const Result &, const Result &) = default;
    };

    // The shim script as shipped (CommandLineTool::shippedScript()).
    QString script;
    QString home;
    // The login PATH the folders are tested against, entries separated by ":".
    QString path;
    // The absolute path of the executable the shim runs.
    QString executable;
    // The profile that receives the PATH block.
    QString profile;
    // Candidate folders, most preferred first.
    QStringList destinations;
    // Folders above this one are taken as safe without looking when the executable is
    // judged; empty (the real runs): "/", so every folder is looked at.
    QString trustedFolder;
    // The account the executable is judged for.
    uint person = 0;

    // With no profile, the one the person's login shell reads (CommandLineTool::loginShell,
    // loginProfile); with no destinations, CommandLineTool::destinations(home). The person is
    // the one running this process.
    CommandLineToolInstaller(QString script, QString home, QString path, QString executable,
        std::optional<QString> profile = std::nullopt, std::optional<QStringList> destinations = std::nullopt);

    // Places the shim and extends the profile as needed; never throws.
    [[nodiscard]] Result install() const;

    // Writes what `result` says to the "cloud" log: where the command is and the profile that
    // was extended at info level, the problem at error level.
    static void log(const Result &result);

private:
    [[nodiscard]] std::optional<QString> ensureOnPath(const QString &folder) const;
    [[nodiscard]] std::optional<QString> executableRefusal() const;
    [[nodiscard]] bool sharedFolderRefuses(const QString &folder) const;
};

} // namespace quenby
