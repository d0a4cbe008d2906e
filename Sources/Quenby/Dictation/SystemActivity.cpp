#include "Dictation/SystemActivity.h"

#include "Desktop/AppActivity.h"
#include "Desktop/ApplicationActivity.h"
#include "Dictation/Insertion/FrontmostWindow.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QLoggingCategory>
#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

Q_LOGGING_CATEGORY(lcSystemActivity, "dictation.activity")

constexpr QStringView activityLogindService = u"org.freedesktop.login1";
constexpr QStringView activityLogindPath = u"/org/freedesktop/login1";
constexpr QStringView activityLogindManager = u"org.freedesktop.login1.Manager";
constexpr QStringView activitySleepSignal = u"PrepareForSleep";

} // namespace

// The X side: a connection of its own that hears the root's property changes.
struct SystemActivity::Display
{
    xcb_connection_t *connection = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;
    xcb_atom_t activeAtom = XCB_ATOM_NONE;
    std::unique_ptr<QSocketNotifier> notifier;
    std::unique_ptr<FrontmostWindow> front;
    // Who was in front at the last look: the process when it is known, else the window.
    std::optional<qint64> lastPid;
    xcb_window_t lastWindow = XCB_WINDOW_NONE;
};

SystemActivity::SystemActivity(QObject *parent)
    : SystemActivity(Sources {}, parent)
{ }

SystemActivity::SystemActivity(Sources sources, QObject *parent)
    : QObject(parent)
    , m_pid(sources.pid != 0 ? sources.pid : QCoreApplication::applicationPid())
{
    if (sources.bus)
        followBus(*sources.bus);
    if (sources.display)
        followDisplay(*sources.display);
    if (sources.application) {
        AppActivity *activity = sources.activity != nullptr ? sources.activity : new ApplicationActivity(this);
        connect(activity, &AppActivity::activated, this, &SystemActivity::becameActive);
    }
}

SystemActivity::~SystemActivity()
{
    if (!m_busName.isEmpty()) {
        QDBusConnection(m_busName).disconnect(activityLogindService.toString(), activityLogindPath.toString(),
            activityLogindManager.toString(), activitySleepSignal.toString(), this, SLOT(prepareForSleep(bool)));
        if (m_privateBus)
            QDBusConnection::disconnectFromBus(m_busName);
    }
    closeDisplay();
}

bool SystemActivity::followsDisplay() const
{
    return m_display && m_display->connection != nullptr;
}

std::optional<quint32> SystemActivity::frontWindow() const
{
    if (!m_display || m_display->lastWindow == XCB_WINDOW_NONE)
        return std::nullopt;
    return m_display->lastWindow;
}

void SystemActivity::followBus(const QString &address)
{
    m_privateBus = !address.isEmpty();
    const QString name = m_privateBus ? u"larkwell-activity-"_s + QString::number(reinterpret_cast<quintptr>(this), 16)
                                      : QDBusConnection::systemBus().name();
    QDBusConnection bus = m_privateBus ? QDBusConnection::connectToBus(address, name) : QDBusConnection::systemBus();
    // Only logind's own signal counts: the sender is matched against the service's owner, so
    // another client of the bus cannot end a dictation by claiming the machine sleeps.
    if (!bus.isConnected()
        || !bus.connect(activityLogindService.toString(), activityLogindPath.toString(),
            activityLogindManager.toString(), activitySleepSignal.toString(), this, SLOT(prepareForSleep(bool)))) {
        qCDebug(lcSystemActivity) << "no system bus to hear sleep and wake on";
        if (m_privateBus)
            QDBusConnection::disconnectFromBus(name);
        m_privateBus = false;
        return;
    }
    m_busName = name;
}

void SystemActivity::prepareForSleep(bool sleeping)
{
    if (sleeping)
        Q_EMIT willSleep();
    else
        Q_EMIT didWake();
}

void SystemActivity::followDisplay(const QByteArray &display)
{
    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screenNumber);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        qCDebug(lcSystemActivity) << "no X server to hear the active window on";
        return;
    }
    m_display = std::make_unique<Display>();
    Display &link = *m_display;
    link.connection = connection;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int index = 0; index < screenNumber && screens.rem > 1; ++index)
        xcb_screen_next(&screens);
    link.root = screens.data->root;
    // The atom is made when missing, so a window manager that starts later is heard too.
    static constexpr char activeName[] = "_NET_ACTIVE_WINDOW";
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(connection,
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(activeName)), activeName), nullptr);
    link.activeAtom = atom != nullptr ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(atom);
    // Adds property changes to this connection's own interest in the root; other clients'
    // masks are theirs.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection, link.root, XCB_CW_EVENT_MASK, &mask);
    link.front = std::make_unique<FrontmostWindow>(connection);
    // Whoever is in front now was there before this began: only a change counts.
    if (const std::optional<quint32> window = link.front->activeWindow(); window && *window != XCB_WINDOW_NONE) {
        link.lastWindow = *window;
        link.lastPid = link.front->pidOf(*window);
    }
    xcb_flush(connection);
    link.notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection), QSocketNotifier::Read);
    connect(link.notifier.get(), &QSocketNotifier::activated, this, &SystemActivity::drainDisplay);
    // Replies read above may have queued events the socket will not announce again.
    drainDisplay();
}

void SystemActivity::drainDisplay()
{
    if (!followsDisplay())
        return;
    Display &link = *m_display;
    for (;;) {
        bool changed = false;
        while (xcb_generic_event_t *event = xcb_poll_for_event(link.connection)) {
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                const auto *property = reinterpret_cast<const xcb_property_notify_event_t *>(event);
                changed = changed || (property->window == link.root && property->atom == link.activeAtom);
            }
            std::free(event);
        }
        if (xcb_connection_has_error(link.connection) != 0) {
            qCWarning(lcSystemActivity) << "the X server connection that follows the active window was lost";
            closeDisplay();
            return;
        }
        if (!changed)
            return;
        // Reading the window's owner may queue further changes: they are read before the
        // loop gives the event loop back.
        frontChanged();
    }
}

void SystemActivity::frontChanged()
{
    Display &link = *m_display;
    const std::optional<quint32> window = link.front->activeWindow();
    // Nothing in front (a desktop switch, a window closing) is no application's activation.
    if (!window || *window == XCB_WINDOW_NONE)
        return;
    const std::optional<qint64> pid = link.front->pidOf(*window);
    // Another window of the application already in front is no new activation.
    const bool same = pid ? link.lastPid == pid : (!link.lastPid && link.lastWindow == *window);
    link.lastPid = pid;
    link.lastWindow = *window;
    if (same)
        return;
    if (!pid || *pid != m_pid)
        Q_EMIT otherActivated();
}

void SystemActivity::closeDisplay()
{
    if (!m_display)
        return;
    // The notifier may be the one whose signal is being delivered now.
    if (m_display->notifier) {
        m_display->notifier->setEnabled(false);
        m_display->notifier.release()->deleteLater();
    }
    m_display->front.reset();
    if (m_display->connection != nullptr)
        xcb_disconnect(m_display->connection);
    m_display->connection = nullptr;
}

} // namespace quenby
