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

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

Q_LOGGING_CATEGORY(lcEntry, "desktop")

// Characters after which an Exec argument must be quoted.
constexpr QStringView reserved = u" \t\n\"'\\><~|&;$*?#()`";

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

QString DesktopEntry::path()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return {};
    return data + u"/applications/"_s + fileName.toString();
}

bool DesktopEntry::install(const QString &executable)
{
    const QString program = executable.isEmpty() ? QCoreApplication::applicationFilePath() : executable;
    const std::optional<QString> text = contents(program);
    const QString target = path();
    if (!text || target.isEmpty()) {
        qCWarning(lcEntry) << "Cannot write the desktop entry for" << program;
        return false;
    }
    const QByteArray bytes = text->toUtf8();
    QFile existing(target);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes)
        return true;
    existing.close();

    if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
        qCWarning(lcEntry) << "Cannot make the folder of" << target;
        return false;
    }
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        qCWarning(lcEntry) << "Cannot write" << target << file.errorString();
        return false;
    }

    // Desktops that read the entries directly pick the handler up from the MimeType line;
    // xdg-mime only makes it the default where another handler was chosen before. It is
    // often missing (servers, containers), and its answer changes nothing here.
    const QString xdgMime = QStandardPaths::findExecutable(u"xdg-mime"_s);
    if (!xdgMime.isEmpty()) {
        QProcess::startDetached(xdgMime, { u"default"_s, fileName.toString(), schemeHandler.toString() });
    }
    return true;
}

} // namespace quenby
