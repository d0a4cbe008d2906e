#include "Desktop/DesktopEntry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

Q_LOGGING_CATEGORY(lcEntry, "desktop")

// Characters after which an Exec argument must be quoted.
constexpr QStringView reserved = u" \t\n\"'\\><~|&;$*?#()`";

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

QString DesktopEntry::launcherText(const QString &exec, QStringView moreLines)
{
    return u"[Desktop Entry]\n"
           u"Type=Application\n"
           u"Version=1.5\n"
           u"Name=Larkwell\n"
           u"Comment=A desktop home for AI coding agents\n"
           u"Exec="_s
        + exec
        + u"\n"
          u"Terminal=false\n"
          u"StartupNotify=false\n"_s
        + moreLines;
}

std::optional<QString> DesktopEntry::contents(const QString &executable)
{
    const std::optional<QString> program = execProgram(executable);
    if (!program)
        return std::nullopt;
    return launcherText(*program + u" %u"_s,
        QString(u"Categories=Development;\n"_s + u"MimeType="_s + schemeHandler.toString() + u";\n"_s));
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
    QString word = text.mid(start, end - start);
    if (!word.endsWith(fieldCode))
        return std::nullopt;
    word.chop(fieldCode.size());
    const std::optional<QString> program = programOf(word);
    if (!program || !program->startsWith(u'/') || contents(*program) != text)
        return std::nullopt;
    return program;
}

std::optional<QString> DesktopEntry::programOf(const QString &word)
{
    // Undo execProgram() in reverse order. Text it did not write may come out wrong here;
    // the comparison below turns that into "none".
    QString program = word;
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
    if (execProgram(program) != word)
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

std::optional<ExecutableTrust::Refusal> DesktopEntry::refusal(
    const QString &executable, const QList<ExecutableTrust::PathStep> &steps, uint person)
{
    if (!execProgram(executable))
        return ExecutableTrust::Refusal { u"path_not_nameable"_s, executable };
    // The launcher refuses an Exec line holding a percent sign that is not a known field code,
    // and how launchers treat "%%" differs; a path holding one is not worth the doubt.
    if (executable.contains(u'%'))
        return ExecutableTrust::Refusal { u"path_has_percent"_s, executable };
    return ExecutableTrust::refusal(executable, steps, person);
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
    const QString trusted = ExecutableTrust::trustedRoot(setup.trustedFolder);
    const uint person = ::getuid();
    const auto judge = [&](const QString &candidate) {
        return refusal(candidate, ExecutableTrust::resolve(candidate, trusted), person);
    };

    std::optional<QString> existing;
    if (QFileInfo::exists(target)) {
        QFile file(target);
        existing = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    const std::optional<QString> existingProgram = existing ? ownProgram(*existing) : std::nullopt;

    std::optional<ExecutableTrust::Refusal> refused = judge(program);
    const bool unsafe = refused.has_value();
    if (!refused) {
        if (const std::optional<QString> packaged
            = entryPackagedCopy(setup.systemDataFolders.value_or(entrySystemDataFolders()))) {
            // Ours in the user's folder would hide the packaged one, which stays in charge.
            refused = ExecutableTrust::Refusal { u"packaged_entry_present"_s, *packaged };
        } else if (existing && !existingProgram) {
            // The person wrote or copied it; it is theirs to keep.
            refused = ExecutableTrust::Refusal { u"entry_not_ours"_s, target };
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
