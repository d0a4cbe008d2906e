#include "ExecutableTrust.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <array>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::ExecutableTrust {

namespace {

// The rule covers everything the kernel walks through while it resolves the path, since it
// follows every symbolic link on the way: each folder on the way to the program, to a link,
// and through the link's target (so both the real path and every folder a link sits in), and
// the program itself. Each must be owned by root or by the person and be writable by neither
// group nor others; otherwise someone else can put another program where the name points. A
// sticky world-writable folder such as /tmp does not qualify: the sticky bit keeps others from
// removing a name, not from taking one that a cleaner or the person freed. A link can only be
// replaced by whoever may write its folder, and is also refused when another user owns it. For
// root the rule reads "owned by root", and the mode bits still refuse a 0777 folder.
struct TrustStepRule
{
    PathStep::Kind kind;
    QStringView reason;
    bool (*breaks)(const PathStep &step, uint person);
};

constexpr bool trustOwnedByStranger(const PathStep &step, uint person)
{
    return step.owner != 0 && step.owner != person;
}

constexpr bool trustWritableByOthers(const PathStep &step, uint)
{
    return (step.permissions & 022) != 0;
}

constexpr std::array trustStepRules {
    TrustStepRule { PathStep::Kind::Folder, u"folder_owned_by_another_user", trustOwnedByStranger },
    TrustStepRule { PathStep::Kind::Folder, u"folder_writable_by_group_or_others", trustWritableByOthers },
    TrustStepRule { PathStep::Kind::Link, u"link_owned_by_another_user", trustOwnedByStranger },
    TrustStepRule { PathStep::Kind::File, u"program_owned_by_another_user", trustOwnedByStranger },
    TrustStepRule { PathStep::Kind::File, u"program_writable_by_group_or_others", trustWritableByOthers },
};

// The kernel's own limit on links followed in one path (MAXSYMLINKS).
constexpr int trustMaxLinks = 40;

PathStep trustLookAt(const QString &path)
{
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return { path, PathStep::Kind::Missing };
    PathStep::Kind kind = PathStep::Kind::Other;
    if (S_ISDIR(info.st_mode))
        kind = PathStep::Kind::Folder;
    else if (S_ISLNK(info.st_mode))
        kind = PathStep::Kind::Link;
    else if (S_ISREG(info.st_mode))
        kind = PathStep::Kind::File;
    return { path, kind, info.st_uid, info.st_mode & 07777u };
}

std::optional<QString> trustLinkTarget(const QString &path)
{
    QByteArray target(4096, '\0');
    const ssize_t length
        = ::readlink(QFile::encodeName(path).constData(), target.data(), static_cast<size_t>(target.size()));
    if (length <= 0 || length >= target.size())
        return std::nullopt;
    target.truncate(length);
    return QFile::decodeName(target);
}

QString trustChildPath(const QString &folder, const QString &name)
{
    if (folder == u"/")
        return u'/' + name;
    return folder + u'/' + name;
}

QString trustParentPath(const QString &folder)
{
    const qsizetype slash = folder.lastIndexOf(u'/');
    return slash <= 0 ? u"/"_s : folder.left(slash);
}

} // namespace

std::optional<Refusal> refusal(const QString &executable, const QList<PathStep> &steps, uint person)
{
    // A relative name would be looked up in the starter's own PATH or folder, not where it was
    // found.
    if (!executable.startsWith(u'/'))
        return Refusal { u"path_not_absolute"_s, executable };
    if (steps.isEmpty())
        return Refusal { u"program_missing"_s, executable };
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const PathStep &step = steps.at(i);
        const bool last = i == steps.size() - 1;
        if (step.kind == PathStep::Kind::Missing
            || (!last && step.kind != PathStep::Kind::Folder && step.kind != PathStep::Kind::Link))
            return Refusal { u"program_missing"_s, step.path };
        if (last && step.kind != PathStep::Kind::File)
            return Refusal { u"program_not_a_file"_s, step.path };
        for (const TrustStepRule &rule : trustStepRules) {
            if (rule.kind == step.kind && rule.breaks(step, person))
                return Refusal { rule.reason.toString(), step.path };
        }
    }
    return std::nullopt;
}

QList<PathStep> resolve(const QString &executable, const QString &trustedFolder)
{
    QList<PathStep> steps;
    if (!executable.startsWith(u'/'))
        return steps;
    const QString trusted = trustedFolder.isEmpty() ? u"/"_s : trustedFolder;
    const auto keep = [&](const PathStep &step) {
        const QString prefix = step.path.endsWith(u'/') ? step.path : step.path + u'/';
        const bool aboveTrusted = step.path != trusted && trusted.startsWith(prefix);
        if (step.kind != PathStep::Kind::Folder || !aboveTrusted)
            steps.append(step);
    };

    keep(trustLookAt(u"/"_s));
    QStringList pending = executable.split(u'/', Qt::SkipEmptyParts);
    // The real folder reached so far; ".." leaves it for its real parent, as in the kernel.
    QString current = u"/"_s;
    int linksFollowed = 0;
    while (!pending.isEmpty()) {
        const QString name = pending.takeFirst();
        if (name == u".")
            continue;
        if (name == u"..") {
            current = trustParentPath(current);
            continue;
        }
        const QString next = trustChildPath(current, name);
        const PathStep step = trustLookAt(next);
        keep(step);
        switch (step.kind) {
        case PathStep::Kind::Folder:
            current = next;
            break;
        case PathStep::Kind::Link: {
            const std::optional<QString> target = trustLinkTarget(next);
            if (!target || ++linksFollowed > trustMaxLinks) {
                steps.append({ next, PathStep::Kind::Missing });
                return steps;
            }
            pending = target->split(u'/', Qt::SkipEmptyParts) + pending;
            if (target->startsWith(u'/'))
                current = u"/"_s;
            break;
        }
        case PathStep::Kind::File:
        case PathStep::Kind::Other:
            // Names after a file cannot be walked (ENOTDIR).
            if (!pending.isEmpty())
                steps.append({ trustChildPath(next, pending.join(u'/')), PathStep::Kind::Missing });
            return steps;
        case PathStep::Kind::Missing:
            return steps;
        }
    }
    return steps;
}

QString trustedRoot(const QString &folder)
{
    const QString real = folder.isEmpty() ? QString() : QFileInfo(folder).canonicalFilePath();
    return real.isEmpty() ? u"/"_s : real;
}

std::optional<Refusal> judge(const QString &executable, const QString &trustedFolder)
{
    return refusal(executable, resolve(executable, trustedRoot(trustedFolder)), ::getuid());
}

} // namespace quenby::ExecutableTrust
