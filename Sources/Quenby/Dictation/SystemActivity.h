#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace quenby {

class AppActivity;

// What the desktop says about the machine and the applications in front, for the dictation
// owner: the system is about to sleep or has woken (logind's PrepareForSleep on the system
// bus), this application came to the front (its application state), another one came to the
// front (the window manager's _NET_ACTIVE_WINDOW names a window of another process, or of a
// process no one names). Each source is optional: without a bus, an X server or a
// QGuiApplication, that source never fires and costs nothing. Main thread only.
class SystemActivity final : public QObject
{
    Q_OBJECT

public:
    struct Sources
    {
        // The bus logind speaks on: empty is the system bus, an address a private one; none
        // follows no bus.
        std::optional<QString> bus = QString();
        // The X display whose active window is followed: empty takes $DISPLAY; none follows
        // no display.
        std::optional<QByteArray> display = QByteArray();
        // Whether this application's coming to the front is followed, and through what; null
        // is the desktop's own (ApplicationActivity). Not owned.
        bool application = true;
        AppActivity *activity = nullptr;
        // This process as windows name it; 0 is QCoreApplication::applicationPid().
        qint64 pid = 0;
    };
    // Follows nothing: for owners that must not hear the desktop.
    [[nodiscard]] static Sources none() { return { std::nullopt, std::nullopt, false, nullptr, 0 }; }

    // Follows the system bus, $DISPLAY and this application.
    explicit SystemActivity(QObject *parent = nullptr);
    explicit SystemActivity(Sources sources, QObject *parent = nullptr);
    ~SystemActivity() override;
    SystemActivity(const SystemActivity &) = delete;
    SystemActivity &operator=(const SystemActivity &) = delete;

    // Whether the bus and the display could be reached (and so may ever fire).
    [[nodiscard]] bool followsBus() const { return !m_busName.isEmpty(); }
    [[nodiscard]] bool followsDisplay() const;
    // The window last seen in front on the display; none before the window manager names one.
    [[nodiscard]] std::optional<quint32> frontWindow() const;

Q_SIGNALS:
    void willSleep();
    void didWake();
    void becameActive();
    void otherActivated();

private Q_SLOTS:
    void prepareForSleep(bool sleeping);

private:
    struct Display;

    void followBus(const QString &address);
    void followDisplay(const QByteArray &display);
    void drainDisplay();
    void closeDisplay();
    void frontChanged();

    qint64 m_pid = 0;
    // The D-Bus connection's name while the signal is subscribed; empty otherwise.
    QString m_busName;
    bool m_privateBus = false;
    std::unique_ptr<Display> m_display;
};

} // namespace quenby
