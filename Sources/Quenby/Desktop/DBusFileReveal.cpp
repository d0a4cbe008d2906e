/*
 * Asks a file manager over D-Bus to show a path, and falls back to opening it as a folder.
 * reveal() picks the route with served(), which blocks on the bus, then sends the call without
 * waiting. A late error takes the same fallback from the reply handler.
 */
#include "Desktop/DBusFileReveal.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

const QString kFileManagerService = u"org.freedesktop.FileManager1"_s;
const QString kFileManagerPath = u"/org/freedesktop/FileManager1"_s;

QDBusConnection revealBus(const QString &name)
{
    return name.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(name);
}

} // namespace

DBusFileReveal::DBusFileReveal()
    : DBusFileReveal(Services {})
{ }

DBusFileReveal::DBusFileReveal(Services services)
    : m_services(std::move(services))
{
    if (!m_services.openFolder)
        m_services.openFolder = [](const QUrl &address) { return QDesktopServices::openUrl(address); };
}

bool DBusFileReveal::served() const
{
    const QDBusConnection bus = revealBus(m_services.connection);
    if (!bus.isConnected() || !bus.interface())
        return false;
    // A running service is asked about first; the list of activatable names is fetched only when
    // none runs.
    const QDBusReply<bool> running = bus.interface()->isServiceRegistered(kFileManagerService);
    if (running.isValid() && running.value())
        return true;
    const QDBusReply<QStringList> activatable = bus.interface()->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(kFileManagerService);
}

bool DBusFileReveal::openFolder(const std::function<bool(const QUrl &)> &opener, const QString &path)
{
    const QFileInfo info(path);
    if (!info.isDir())
        return false;
    return opener(QUrl::fromLocalFile(info.absoluteFilePath()));
}

bool DBusFileReveal::reveal(const QString &path)
{
    // A relative path would depend on the process's working directory, so it is refused.
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return false;
    const QString cleaned = QDir::cleanPath(path);
    if (!served())
        return openFolder(m_services.openFolder, cleaned);

    QDBusMessage call = QDBusMessage::createMethodCall(
        kFileManagerService, kFileManagerPath, kFileManagerService, u"ShowItems"_s);
    // The address is percent-encoded: a space in the path travels as %20.
    call << QStringList { QUrl::fromLocalFile(cleaned).toString(QUrl::FullyEncoded) } << QString();
    const QDBusPendingCall pending = revealBus(m_services.connection).asyncCall(call, callTimeoutMs);
    // The watcher has no parent and deletes itself once finished. The handler holds copies of the
    // opener and path, not `this`, so the reply may arrive after this object is gone.
    auto *watcher = new QDBusPendingCallWatcher(pending);
    const std::function<bool(const QUrl &)> opener = m_services.openFolder;
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [opener, cleaned](QDBusPendingCallWatcher *done) {
        // A file manager that refused leaves the person with the folder at least.
        if (done->isError())
            openFolder(opener, cleaned);
        done->deleteLater();
    });
    // True means the call was sent; a later failure is not reported to the caller.
    return true;
}

} // namespace quenby
