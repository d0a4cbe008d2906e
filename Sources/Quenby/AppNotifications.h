#pragma once

#include <QObject>
#include <QString>
#include <QStringView>

namespace quenby {

// The process's in-process notifications: one part of the application posts a named
// notification and any other part that listens answers it, without either knowing the
// other (the General settings page and the tray's tour item ask for the guided tour; the
// tour layer of the window replays it). Main thread only.
class AppNotifications final : public QObject
{
    Q_OBJECT

public:
    // Asks the window's guided tour to play again from its start.
    static constexpr QStringView replayTour = u"larkwellReplayTour";
    // A click on an approval alert asks the window to open that agent; it carries the id.
    static constexpr QStringView openSession = u"larkwellOpenSession";

    // The one notifier of the process.
    [[nodiscard]] static AppNotifications &shared();

    // Tells every listener of `shared()` that `name` happened; with no listener, nothing.
    static void post(QStringView name);
    // Tells every listener to open the agent `agent` (openSession); the signed-in window
    // answers it, anything else ignores it.
    static void postOpenSession(const QString &agent);

Q_SIGNALS:
    void posted(const QString &name);
    void openSessionPosted(const QString &agent);

private:
    AppNotifications() = default;
};

} // namespace quenby
