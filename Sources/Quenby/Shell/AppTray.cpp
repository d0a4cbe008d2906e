#include "Shell/AppTray.h"

#include "Account/AccountProfileView.h"
#include "WorkspaceTheme.h"

#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// The tray's mark, drawn from the theme until the application has an icon of its own.
QIcon trayMark()
{
    QIcon icon;
    for (const int side : { 16, 22, 24, 32, 48, 64 }) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(WorkspaceTheme::ink());
        const qreal margin = side / 8.0;
        painter.drawRoundedRect(QRectF(margin, margin, side - 2 * margin, side - 2 * margin), side / 5.0, side / 5.0);
        QPen pen(WorkspaceTheme::surface(), side / 9.0);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.drawPolyline(
            QList<QPointF> { { side * 0.38, side * 0.3 }, { side * 0.38, side * 0.7 }, { side * 0.66, side * 0.7 } });
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

AppTray::AppTray(LarkwellAccount &account, std::function<void()> openSettings, QObject *parent)
    : QObject(parent)
    , m_account(account)
    , m_openSettings(std::move(openSettings))
{ }

AppTray::~AppTray()
{
    delete m_icon.data();
    delete m_menu.data();
    delete m_window.data();
}

bool AppTray::show()
{
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        m_menu = AccountProfileView::menu(m_account, m_openSettings);
        m_icon = new QSystemTrayIcon(trayMark(), this);
        m_icon->setToolTip(u"Larkwell"_s);
        // The menu is popped up here instead of being set as the icon's context menu:
        // trays that export menus over D-Bus show only plain actions, and the account menu
        // is a widget.
        connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::Context)
                popUp();
        });
        m_icon->show();
        return true;
    }
    auto *window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(u"Larkwell"_s);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AccountProfileView(m_account, m_openSettings, {}, window));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_window = window;
    window->show();
    return false;
}

void AppTray::bringForward()
{
    if (m_window) {
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
        return;
    }
    if (m_menu && !m_menu->isVisible())
        popUp();
}

void AppTray::popUp()
{
    if (m_menu.isNull())
        return;
    if (m_menu->isVisible()) {
        m_menu->hide();
        return;
    }
    m_menu->popup(QCursor::pos());
}

} // namespace quenby
