#include "DesktopEntry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <array>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

Q_LOGGING_CATEGORY(lcEntry, "desktop")

// Characters after which an Exec argument must be quoted.
constexpr QStringView reserved = u" \t\n\"'\\><~|&;$*?#()`";

using EntryPathStep = DesktopEntry::PathStep;

// Who may name a program as the handler. The kernel follows every symbolic link while it
// walks a path, so the rule covers everything it walks through: each folder on the way to the
// program, to a link, and through the link's target (so both the real path and every folder a
// link sits in), and the program itself. Each must be owned by root or by the person and be
// writable by neither group nor others; otherwise someone else can put another program where
// the entry points. A sticky world-writable folder such as /tmp does not qualify: the sticky
// bit keeps others from removing a name, not from taking one that a cleaner or the person
// freed. A link can only be replaced by whoever may write its folder, and is also refused when
// another user owns it. For root the rule reads "owned by root", and the mode bits still refuse
// a 0777 folder.
struct EntryStepRule
{
    EntryPathStep::Kind kind;
    QStringView reason;
    bool (*breaks)(const EntryPathStep &step, uint person);
};

constexpr bool entryOwnedByStranger(const EntryPathStep &step, uint person)
{
    return step.owner != 0 && step.owner != person;
}

constexpr bool entryWritableByOthers(const EntryPathStep &step, uint)
{
    return (step.permissions & 022) != 0;
}

constexpr std::array entryStepRules {
    EntryStepRule { EntryPathStep::Kind::Folder, u"folder_owned_by_another_user", entryOwnedByStranger },
    EntryStepRule { EntryPathStep::Kind::Folder, u"folder_writable_by_group_or_others", entryWritableByOthers },
    EntryStepRule { EntryPathStep::Kind::Link, u"link_owned_by_another_user", entryOwnedByStranger },
    EntryStepRule { EntryPathStep::Kind::File, u"program_owned_by_another_user", entryOwnedByStranger },
    EntryStepRule { EntryPathStep::Kind::File, u"program_writable_by_group_or_others", entryWritableByOthers },
};

// The kernel's own limit on links followed in one path (MAXSYMLINKS).
constexpr int entryMaxLinks = 40;

EntryPathStep entryLookAt(const QString &path)
{
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return { path, EntryPathStep::Kind::Missing };
    EntryPathStep::Kind kind = EntryPathStep::Kind::Other;
    if (S_ISDIR(info.st_mode))
        kind = EntryPathStep::Kind::Folder;
    else if (S_ISLNK(info.st_mode))
        kind = EntryPathStep::Kind::Link;
    else if (S_ISREG(info.st_mode))
        kind = EntryPathStep::Kind::File;
    return { path, kind, info.st_uid, info.st_mode & 07777u };
}

std::optional<QString> entryLinkTarget(const QString &path)
{
    QByteArray target(4096, '\0');
    const ssize_t length
        = ::readlink(QFile::encodeName(path).constData(), target.data(), static_cast<size_t>(target.size()));
    if (length <= 0 || length >= target.size())
        return std::nullopt;
    target.truncate(length);
    return QFile::decodeName(target);
}

QString entryChildPath(const QString &folder, const QString &name)
{
    if (folder == u"/")
        return u'/' + name;
    return folder + u'/' + name;
}

QString entryParentPath(const QString &folder)
{
    const qsizetype slash = folder.lastIndexOf(u'/');
    return slash <= 0 ? u"/"_s : folder.left(slash);
}

// Whether a package installed the entry in one of `dataFolders`; gives its path.
std::optional<QString> entryPackagedCopy(const QStringList &dataFolders)
{
    for (const QString &folder : dataFolders) {
        const QString candidate = folder + u"/applications/"_s + DesktopEntry::fileName.toString();
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return std::nullopt;
}

QStringList entrySystemDataFolders()
{
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    folders.removeAll(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    return folders;
}

void entryMakeDefaultWithXdgMime()
{
    // Desktops that read the entries directly pick the handler up from the MimeType line;
    // xdg-mime only makes it the default where another handler was chosen before. It is
    // often missing (servers, containers), and its answer changes nothing here.
    const QString xdgMime = QStandardPaths::findExecutable(u"xdg-mime"_s);
    if (!xdgMime.isEmpty()) {
        QProcess::startDetached(
            xdgMime, { u"default"_s, DesktopEntry::fileName.toString(), DesktopEntry::schemeHandler.toString() });
    }
}

} // namespace

std::optional<QString> DesktopEntry::execProgram(const QString &executable)
{
    if (executable.isEmpty())
        return std::nullopt;
    for (const QChar c : executable) {
        if (c.category() == QChar::Other_Control)
            return std::nullopt;
    }
    QString argument = executable;
    const bool quote
        = std::any_of(executable.cbegin(), executable.cend(), [](QChar c) { return reserved.contains(c); });
    if (quote) {
        QString quoted;
        for (const QChar c : executable) {
            if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
                quoted += u'\\';
            quoted += c;
        }
        argument = u'"' + quoted + u'"';
    }
    // A percent sign is a field code unless doubled; a backslash is an escape of the key
    // file format itself, on top of the quoting above.
    argument.replace(u'%', u"%%"_s);
    argument.replace(u'\\', u"\\\\"_s);
    return argument;
}

std::optional<QString> DesktopEntry::contents(const QString &executable)
{
    const std::optional<QString> program = execProgram(executable);
    if (!program)
        return std::nullopt;
    return u"[Desktop Entry]\n"
           u"Type=Application\n"
           u"Version=1.5\n"
           u"Name=Larkwell\n"
           u"Comment=A desktop home for AI coding agents\n"
           u"Exec="_s
        + *program
        + u" %u\n"
          u"Terminal=false\n"
          u"StartupNotify=false\n"
          u"Categories=Development;\n"
          u"MimeType="_s
        + schemeHandler.toString() + u";\n"_s;
}

std::optional<QString> DesktopEntry::ownProgram(const QString &text)
{
    constexpr QStringView execKey = u"\nExec=";
    constexpr QStringView fieldCode = u" %u";
    const qsizetype key = text.indexOf(execKey);
    if (key < 0)
        return std::nullopt;
    const qsizetype start = key + execKey.size();
    const qsizetype end = text.indexOf(u'\n', start);
    if (end < 0)
        return std::nullopt;
    QString program = text.mid(start, end - start);
    if (!program.endsWith(fieldCode))
        return std::nullopt;
    program.chop(fieldCode.size());

    // Undo execProgram() in reverse order. Text it did not write may come out wrong here;
    // the comparison with contents() below turns that into "not ours".
    program.replace(u"\\\\"_s, u"\\"_s);
    program.replace(u"%%"_s, u"%"_s);
    if (program.size() >= 2 && program.startsWith(u'"') && program.endsWith(u'"')) {
        const QString quoted = program.mid(1, program.size() - 2);
        program.clear();
        for (qsizetype i = 0; i < quoted.size(); ++i) {
            if (quoted.at(i) == u'\\' && i + 1 < quoted.size())
                ++i;
            program += quoted.at(i);
        }
    }
    if (!program.startsWith(u'/') || contents(program) != text)
        return std::nullopt;
    return program;
}

QString DesktopEntry::path()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return {};
    return data + u"/applications/"_s + fileName.toString();
}

std::optional<DesktopEntry::Refusal> DesktopEntry::refusal(
    const QString &executable, const QList<PathStep> &steps, uint person)
{
    if (!execProgram(executable))
        return Refusal { u"path_not_nameable"_s, executable };
    // The launcher refuses an Exec line holding a percent sign that is not a known field code,
    // and how launchers treat "%%" differs; a path holding one is not worth the doubt.
    if (executable.contains(u'%'))
        return Refusal { u"path_has_percent"_s, executable };
    // The launcher would look a relative name up in its own PATH, not where it was found.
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
        for (const EntryStepRule &rule : entryStepRules) {
            if (rule.kind == step.kind && rule.breaks(step, person))
                return Refusal { rule.reason.toString(), step.path };
        }
    }
    return std::nullopt;
}

QList<DesktopEntry::PathStep> DesktopEntry::resolve(const QString &executable, const QString &trustedFolder)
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

    keep(entryLookAt(u"/"_s));
    QStringList pending = executable.split(u'/', Qt::SkipEmptyParts);
    // The real folder reached so far; ".." leaves it for its real parent, as in the kernel.
    QString current = u"/"_s;
    int linksFollowed = 0;
    while (!pending.isEmpty()) {
        const QString name = pending.takeFirst();
        if (name == u".")
            continue;
        if (name == u"..") {
            current = entryParentPath(current);
            continue;
        }
        const QString next = entryChildPath(current, name);
        const PathStep step = entryLookAt(next);
        keep(step);
        switch (step.kind) {
        case PathStep::Kind::Folder:
            current = next;
            break;
        case PathStep::Kind::Link: {
            const std::optional<QString> target = entryLinkTarget(next);
            if (!target || ++linksFollowed > entryMaxLinks) {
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
                steps.append({ entryChildPath(next, pending.join(u'/')), PathStep::Kind::Missing });
            return steps;
        case PathStep::Kind::Missing:
            return steps;
        }
    }
    return steps;
}

bool DesktopEntry::install(const QString &executable)
{
    InstallSetup setup;
    setup.executable = executable;
    return install(setup);
}

bool DesktopEntry::install(const InstallSetup &setup)
{
    const QString program = setup.executable.isEmpty() ? QCoreApplication::applicationFilePath() : setup.executable;
    const QString target = path();
    if (target.isEmpty()) {
        qCWarning(lcEntry) << "No user data folder to hold the desktop entry";
        return false;
    }
    QString trusted = QFileInfo(setup.trustedFolder).canonicalFilePath();
    if (setup.trustedFolder.isEmpty() || trusted.isEmpty())
        trusted = u"/"_s;
    const uint person = ::getuid();
    const auto judge
        = [&](const QString &candidate) { return refusal(candidate, resolve(candidate, trusted), person); };

    std::optional<QString> existing;
    if (QFileInfo::exists(target)) {
        QFile file(target);
        existing = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    const std::optional<QString> existingProgram = existing ? ownProgram(*existing) : std::nullopt;

    std::optional<Refusal> refused = judge(program);
    const bool unsafe = refused.has_value();
    if (!refused) {
        if (const std::optional<QString> packaged
            = entryPackagedCopy(setup.systemDataFolders.value_or(entrySystemDataFolders()))) {
            // Ours in the user's folder would hide the packaged one, which stays in charge.
            refused = Refusal { u"packaged_entry_present"_s, *packaged };
        } else if (existing && !existingProgram) {
            // The person wrote or copied it; it is theirs to keep.
            refused = Refusal { u"entry_not_ours"_s, target };
        }
    }
    if (refused) {
        const QString line = u"Not registering "_s + program + u" for sign-in addresses: "_s + refused->reason + u" ("_s
            + refused->path + u')';
        if (unsafe)
            qCWarning(lcEntry, "%ls", qUtf16Printable(line));
        else
            qCInfo(lcEntry, "%ls", qUtf16Printable(line));
    }
    if (refused) {
        // An entry of ours left by an earlier run keeps naming its program after that program
        // is gone, and a stranger may put another one there.
        if (existingProgram && judge(*existingProgram)) {
            if (QFile::remove(target))
                qCInfo(lcEntry, "Removed %ls, which named the missing or unsafe %ls", qUtf16Printable(target),
                    qUtf16Printable(*existingProgram));
            else
                qCWarning(lcEntry, "Cannot remove %ls, which names the missing or unsafe %ls", qUtf16Printable(target),
                    qUtf16Printable(*existingProgram));
        }
        return false;
    }

    const QByteArray bytes = contents(program).value_or(QString()).toUtf8();
    if (existing && existing->toUtf8() == bytes)
        return true;
    if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
        qCWarning(lcEntry) << "Cannot make the folder of" << target;
        return false;
    }
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        qCWarning(lcEntry) << "Cannot write" << target << file.errorString();
        return false;
    }
    if (setup.makeDefault)
        setup.makeDefault();
    else
        entryMakeDefaultWithXdgMime();
    return true;
}

} // namespace quenby
