/*
 * Writes, reads, judges and removes one desktop entry file, whose text is the whole state: nothing
 * is cached between calls. contents() builds the text for a program, and ownProgram() recognises
 * such text by rebuilding it and comparing. registerItem() and unregister() go through readEntry()
 * and stop at text that ownProgram() does not recognise, before they touch the file. A change to
 * what contents() produces therefore makes entries written earlier unrecognised.
 */
#include "Desktop/AutostartLoginItems.h"

#include "Agentd/AgentdLocation.h"
#include "Desktop/AutostartError.h"
#include "Desktop/DesktopEntry.h"
#include "Support/ExecutableTrust.h"
#include "Support/UnsafeExecutableError.h"
#include "Support/XdgFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>

#include <array>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

Q_LOGGING_CATEGORY(lcAutostart, "login")

struct AutostartOffSwitch
{
    QStringView key;
    QStringView value;
};

// The keys with which a desktop skips an autostart entry that is there: the standard Hidden,
// and the switch GNOME's startup tools write when the person turns an entry off.
constexpr std::array<AutostartOffSwitch, 2> autostartOffSwitches { {
    { u"Hidden", u"true" },
    { u"X-GNOME-Autostart-enabled", u"false" },
} };

constexpr QStringView autostartGroup = u"[Desktop Entry]";
// The leading newline ties the key to the start of a line, so "TryExec=" does not match.
constexpr QStringView autostartExecKey = u"\nExec=";

} // namespace

AutostartLoginItems::AutostartLoginItems(Places places)
    : m_places(std::move(places))
{ }

QString AutostartLoginItems::entryPath() const
{
    return QDir(m_places.folder).filePath(DesktopEntry::fileName.toString());
}

std::shared_ptr<LoginItems> AutostartLoginItems::system()
{
    // applicationFilePath() needs the QCoreApplication to exist, so this is called after the
    // application is constructed.
    return std::make_shared<AutostartLoginItems>(Places {
        .folder = folder(AgentdLocation::processEnvironment(), AgentdLocation::userHome()),
        .executable = QCoreApplication::applicationFilePath(),
        .trustedFolder = {},
    });
}

QString AutostartLoginItems::folder(const QMap<QString, QString> &environment, const QString &home)
{
    return QDir(XdgFolders::configHome(environment, home)).filePath(u"autostart"_s);
}

std::optional<QString> AutostartLoginItems::contents(const QString &executable)
{
    const std::optional<QString> program = DesktopEntry::execProgram(executable);
    if (!program)
        return std::nullopt;
    return DesktopEntry::launcherText(*program, u"X-GNOME-Autostart-enabled=true\n");
}

// Takes the program from the first Exec line, then builds the entry for it again and demands
// identical text. One edited line, such as X-GNOME-Autostart-enabled=false, is enough to make the
// result none. A program for which contents() gives none also fails the comparison.
std::optional<QString> AutostartLoginItems::ownProgram(const QString &text)
{
    const qsizetype key = text.indexOf(autostartExecKey);
    if (key < 0)
        return std::nullopt;
    const qsizetype start = key + autostartExecKey.size();
    const qsizetype end = text.indexOf(u'\n', start);
    if (end < 0)
        return std::nullopt;
    const std::optional<QString> program = DesktopEntry::programOf(text.mid(start, end - start));
    if (!program || !program->startsWith(u'/') || contents(*program) != text)
        return std::nullopt;
    return program;
}

// Walks the lines and heeds keys only inside the [Desktop Entry] group, so a Hidden=true under
// another group changes nothing. The first off switch found decides; a later line cannot turn the
// entry on again. "Hidden = true" splits into "Hidden" and "true" and matches, while "Hidden=True"
// does not, as the comparison is case-sensitive.
LoginItemStatus AutostartLoginItems::statusFrom(const QString &text)
{
    bool inEntry = false;
    bool sawEntry = false;
    for (const QString &raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'[')) {
            inEntry = line == autostartGroup;
            sawEntry = sawEntry || inEntry;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inEntry || line.startsWith(u'#') || equals < 0)
            continue;
        // The key file format ignores spaces around the equals sign.
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        for (const AutostartOffSwitch &off : autostartOffSwitches) {
            if (key == off.key && value == off.value)
                return LoginItemStatus::notRegistered;
        }
    }
    // A file with no entry group starts nothing.
    return sawEntry ? LoginItemStatus::enabled : LoginItemStatus::notRegistered;
}

std::optional<QString> AutostartLoginItems::readEntry() const
{
    const QString path = entryPath();
    struct stat info = {};
    // lstat() does not follow links, so a dangling link counts as an entry that is there: opening
    // it fails and throws, where a missing file gives none.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AutostartError(AutostartError::Kind::changeFailed, path + u": "_s + file.errorString());
    return QString::fromUtf8(file.readAll());
}

// Judges the steps of the program's path for the current user, and logs a refusal before throwing
// it. It changes nothing on disk, so callers can run it ahead of their own changes.
void AutostartLoginItems::checkRegistrable() const
{
    const QString &program = m_places.executable;
    const QList<ExecutableTrust::PathStep> steps
        = ExecutableTrust::resolve(program, ExecutableTrust::trustedRoot(m_places.trustedFolder));
    if (const std::optional<ExecutableTrust::Refusal> refused = DesktopEntry::refusal(program, steps, ::getuid())) {
        const UnsafeExecutableError error(program, *refused);
        qCWarning(lcAutostart, "%ls", qUtf16Printable(error.logLine()));
        throw error;
    }
}

QCoro::Task<LoginItemStatus> AutostartLoginItems::status()
{
    try {
        const std::optional<QString> text = readEntry();
        co_return text ? statusFrom(*text) : LoginItemStatus::notRegistered;
    } catch (const AutostartError &) {
        co_return LoginItemStatus::notFound;
    }
}

QCoro::Task<void> AutostartLoginItems::registerItem()
{
    checkRegistrable();
    const QByteArray bytes = contents(m_places.executable).value_or(QString()).toUtf8();
    const std::optional<QString> existing = readEntry();
    // Ownership is settled before the folder or file is touched. An own entry that names another
    // program passes and is replaced below.
    if (existing && !ownProgram(*existing))
        throw AutostartError(AutostartError::Kind::entryNotOurs, entryPath());
    // An identical entry is left alone, so registering twice writes once.
    if (existing && existing->toUtf8() == bytes)
        co_return;
    if (!QDir().mkpath(m_places.folder))
        throw AutostartError(
            AutostartError::Kind::changeFailed, u"The folder "_s + m_places.folder + u" could not be made."_s);
    // QSaveFile writes to a temporary file and puts it in place at commit(), so a failure in any
    // earlier step leaves the previous entry whole. The permissions are set before the commit, so
    // the entry appears with them already.
    QSaveFile file(entryPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()
        || !file.setPermissions(
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther)
        || !file.commit())
        throw AutostartError(AutostartError::Kind::changeFailed, file.errorString());
}

QCoro::Task<void> AutostartLoginItems::reregister()
{
    // Checked before the removal: a refused program would otherwise lose its existing entry and
    // get no new one.
    checkRegistrable();
    try {
        co_await unregister();
    } catch (const AutostartError &) {
        // Registering below says whether the entry can be had at all.
    }
    co_await registerItem();
}

QCoro::Task<void> AutostartLoginItems::unregister()
{
    const std::optional<QString> existing = readEntry();
    // No entry is already the wanted result, so unregistering twice succeeds.
    if (!existing)
        co_return;
    if (!ownProgram(*existing))
        throw AutostartError(AutostartError::Kind::entryNotOurs, entryPath());
    QFile file(entryPath());
    if (!file.remove())
        throw AutostartError(AutostartError::Kind::changeFailed, file.errorString());
}

} // namespace quenby
