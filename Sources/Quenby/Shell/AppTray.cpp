#include "Shell/AppTray.h"

#include "WorkspaceTheme.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

AppTray::AppTray(std::function<QList<MenuEntry>()> entries, std::function<void(MenuAction)> perform, QObject *parent)
    : QObject(parent)
    , m_entries(std::move(entries))
    , m_perform(std::move(perform))
{ }

AppTray::~AppTray()
{
    delete m_icon.data();
    delete m_menu.data();
}

QIcon AppTray::mark(bool attention)
{
    // Drawn from the theme until the application has artwork of its own.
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
        if (attention) {
            // A dot at the top right, as on the 21-point mark (4 points at x 17, 5 from the top).
            const qreal dot = side * 4 / 21.0;
            painter.setPen(QPen(WorkspaceTheme::surface(), side / 21.0));
            painter.setBrush(WorkspaceTheme::accent());
            painter.drawEllipse(QRectF(side * 17 / 21.0 - dot / 4, side / 21.0, dot * 1.5, dot * 1.5));
        }
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

void AppTray::fill(QMenu *menu, const QList<MenuEntry> &entries, const std::function<void(MenuAction)> &perform)
{
    menu->clear();
    for (const MenuEntry &entry : entries) {
        if (entry.separator) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(entry.title);
        action->setEnabled(entry.enabled);
        action->setToolTip(entry.toolTip);
        action->setCheckable(entry.checkable);
        action->setChecked(entry.checked);
        if (!entry.shortcut.isEmpty())
            action->setShortcut(entry.shortcut);
        if (entry.updateMark) {
            action->setIcon(mark(true));
            action->setIconText(u"Update available"_s);
        }
        const MenuAction what = entry.action;
        if (what != MenuAction::none)
            QObject::connect(action, &QAction::triggered, menu, [perform, what] {
                if (perform)
                    perform(what);
            });
    }
}

bool AppTray::show()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    m_menu = new QMenu;
    m_menu->setTitle(u"Larkwell"_s);
    m_menu->setToolTipsVisible(true);
    fill(m_menu, m_entries ? m_entries() : QList<MenuEntry> {}, m_perform);
    connect(m_menu, &QMenu::aboutToShow, this,
        [this] { fill(m_menu, m_entries ? m_entries() : QList<MenuEntry> {}, m_perform); });
    m_icon = new QSystemTrayIcon(mark(m_attention), this);
    m_icon->setToolTip(u"Larkwell"_s);
    m_icon->setContextMenu(m_menu);
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger && m_perform)
            m_perform(MenuAction::workspace);
    });
    m_icon->show();
    return true;
}

bool AppTray::isShown() const
{
    return m_icon && m_icon->isVisible();
}

void AppTray::setToolTip(const QString &text)
{
    if (m_icon)
        m_icon->setToolTip(text);
}

void AppTray::setAttention(bool attention)
{
    if (attention == m_attention)
        return;
    m_attention = attention;
    if (m_icon)
        m_icon->setIcon(mark(attention));
}

void AppTray::dismissMenu()
{
    if (m_menu)
        m_menu->hide();
}

} // namespace quenby
