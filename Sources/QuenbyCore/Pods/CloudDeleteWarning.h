#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace quenby {

struct CloudUnsavedWork;

// What is said before a pod's disk is deleted: whether anything on it is saved nowhere else,
// and the lines that say what. Anything but a clean verdict makes the person type the
// project's name first.
struct CloudDeleteWarning
{
    enum class Kind { clean, unsaved, unknown };

    Kind kind = Kind::unknown;
    // In display order.
    QStringList lines;

    [[nodiscard]] bool requiresName() const { return kind != Kind::clean; }

    // The verdict on `unsaved`, the pod's own report (none when the pod never made one):
    // uncommitted changes, branches with commits not pushed and not among `savedLocally` (the
    // full hashes this computer already fetched from the pod; when it is empty every such
    // branch counts), and loose files. `project` names the pod in sentences, `id` in commands;
    // `inRepository` says whether the caller could look in the project's local repository.
    [[nodiscard]] static CloudDeleteWarning assess(const QString &project, const QString &id,
        const std::optional<CloudUnsavedWork> &unsaved, const QSet<QString> &savedLocally, bool inRepository);
    // The typed text, white space and line breaks around it aside, is the project's name, case
    // included.
    [[nodiscard]] static bool confirms(const QString &typed, const QString &project);

    friend bool operator==(const CloudDeleteWarning &, const CloudDeleteWarning &) = default;
};

} // namespace quenby
