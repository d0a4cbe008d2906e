#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace quenby {

class LarkwellAccount;

// Larkwell's place on the desktop while it has no workspace window: an icon in the system
// tray whose menu is the account menu, or, where the desktop has no tray, a small window
// showing the same menu.
class AppTray final : public QObject
{
    Q_OBJECT

public:
    AppTray(LarkwellAccount &account, std::function<void()> openSettings, QObject *parent = nullptr);
    ~AppTray() override;

    // Shows the tray icon, or the window when there is no tray. Gives whether it was the tray.
    bool show();

    // Brings Larkwell in front of the person: the window is raised, or the tray's menu opens.
    // For a second launch of the application, which hands over to this copy and ends.
    void bringForward();

private:
    void popUp();

    LarkwellAccount &m_account;
    std::function<void()> m_openSettings;
    QPointer<QMenu> m_menu;
    QPointer<QSystemTrayIcon> m_icon;
    QPointer<QWidget> m_window;
};

} // namespace quenby
