#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace quenby {

// Whether a program may be named where the system will start it later on the person's behalf
// (the desktop's launcher entry, the login items): whoever can change the program, or any
// folder or link the kernel walks through to reach it, runs code as the person the next time
// it starts. Only a program that nobody but the person and root can replace is named.
namespace ExecutableTrust {

// What lstat says about one name met while the kernel would resolve an executable's path,
// in the order it meets them: every folder walked through, every symbolic link followed
// (then the names of its target), and last the program itself.
struct PathStep
{
    // Missing: the name cannot be reached (absent, a loop of links, no search right).
    enum class Kind { Folder, Link, File, Other, Missing };

    QString path;
    Kind kind = Kind::Missing;
    uint owner = 0;
    // The mode's permission bits, set-id and sticky bits included (07777).
    uint permissions = 0;

    friend bool operator==(const PathStep &, const PathStep &) = default;
};

// Why a program may not be named: a snake_case reason and the path it is about.
struct Refusal
{
    QString reason;
    QString path;

    friend bool operator==(const Refusal &, const Refusal &) = default;
};

// Whether `executable` may be named, judged on the steps of its path as resolve() gives
// them, for the person with uid `person`; none when it may.
[[nodiscard]] std::optional<Refusal> refusal(const QString &executable, const QList<PathStep> &steps, uint person);

// The steps of `executable`'s path as the kernel resolves them, read with lstat. Folders
// strictly above `trustedFolder` (a real path) are left out.
[[nodiscard]] QList<PathStep> resolve(const QString &executable, const QString &trustedFolder);

// The real path of `folder` to hand to resolve(): "/" when `folder` is empty or cannot be
// resolved, so that every folder is looked at.
[[nodiscard]] QString trustedRoot(const QString &folder);

// refusal() of the path as it is on disk now, for the person running this process. Folders
// above `trustedFolder` are taken as safe without looking; empty (the real runs): "/", so
// every folder is looked at. Tests name a private temporary folder there.
[[nodiscard]] std::optional<Refusal> judge(const QString &executable, const QString &trustedFolder = {});

} // namespace ExecutableTrust
} // namespace quenby
