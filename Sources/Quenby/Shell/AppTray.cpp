#include "Shell/AppTray.h"

#include "Desktop/DesktopPreferences.h"
#include "Design/LarkwellBrand.h"
#include "Design/WorkspaceTheme.h"

#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPalette>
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

WorkspaceTheme::Appearance AppTray::panelAppearance()
{
    // The panel follows the desktop's colour scheme, not the appearance the person chose for
    // Larkwell's own window; the application's palette is built from that choice, so it is
    // not asked.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) == nullptr)
        return WorkspaceTheme::Appearance::light;
    return DesktopPreferences::shared().colorScheme();
}

QColor AppTray::maskColour(WorkspaceTheme::Appearance panel)
{
    return panel == WorkspaceTheme::Appearance::dark ? LarkwellBrand::cream() : LarkwellBrand::forest();
}

QColor AppTray::haloColour(WorkspaceTheme::Appearance panel)
{
    return panel == WorkspaceTheme::Appearance::dark ? LarkwellBrand::forest() : LarkwellBrand::cream();
}

QImage AppTray::markImage(bool attention, WorkspaceTheme::Appearance panel, qreal scale, bool recording)
{
    // The brand's pods are a mask that the tray cannot tint itself, so it is coloured here for
    // the panel: the brand's forest on a light panel, its cream on a dark one. The colour
    // scheme says what the windows look like, not the panel: many desktops keep a dark panel
    // over light windows, where forest alone vanished. So the pods stand in a thin halo of the
    // other colour, which reads on either panel.
    const QImage pods = LarkwellBrand::icon(markSide, true, std::nullopt, scale).image;
    const auto tinted = [&pods](const QColor &colour) {
        QImage out = pods;
        QPainter tint(&out);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(QRectF(0, 0, markSide, markSide), colour);
        return out;
    };
    const QColor ink = recording ? WorkspaceTheme::accent() : maskColour(panel);
    const QImage halo = tinted(haloColour(panel));
    QImage image(pods.size(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pods.devicePixelRatio());
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // One device pixel out in the eight directions.
    const qreal ring = 1.0 / image.devicePixelRatio();
    for (const QPointF offset : { QPointF(-ring, 0), QPointF(ring, 0), QPointF(0, -ring), QPointF(0, ring),
             QPointF(-ring, -ring), QPointF(ring, -ring), QPointF(-ring, ring), QPointF(ring, ring) })
        painter.drawImage(offset, halo);
    // The pods themselves replace the halo under them, whatever its alpha there.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    painter.drawImage(QPointF(0, 0), pods);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(QPointF(0, 0), tinted(ink));
    if (attention) {
        // A dot at the top right, 4 points across at x 17, 5 from the top, with a clear ring
        // that parts it from the pods whatever the panel's colour.
        const QRectF dot(15.5, 1.5, 4.5, 4.5);
        painter.setPen(Qt::NoPen);
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.drawEllipse(dot.adjusted(-1, -1, 1, 1));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setBrush(WorkspaceTheme::accent());
        painter.drawEllipse(dot);
    }
    painter.end();
    return image;
}

QIcon AppTray::mark(bool attention, bool recording)
{
    // The 21-point picture drawn afresh at each size a tray may ask for, so it stays sharp.
    QIcon icon;
    for (const int side : { 16, 21, 22, 24, 32, 42, 48, 64 }) {
        QImage image = markImage(attention, panelAppearance(), side / qreal(markSide), recording);
        image.setDevicePixelRatio(1);
        icon.addPixmap(QPixmap::fromImage(image));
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

void AppTray::show()
{
    m_menu = new QMenu;
    m_menu->setTitle(u"Larkwell"_s);
    m_menu->setToolTipsVisible(true);
    fill(m_menu, m_entries ? m_entries() : QList<MenuEntry> {}, m_perform);
    connect(m_menu, &QMenu::aboutToShow, this, [this] {
        if (m_opening)
            m_opening();
        fill(m_menu, m_entries ? m_entries() : QList<MenuEntry> {}, m_perform);
    });
    m_icon = new QSystemTrayIcon(mark(m_attention, m_recording), this);
    m_icon->setToolTip(m_toolTip);
    m_icon->setContextMenu(m_menu);
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger && m_perform)
            m_perform(MenuAction::workspace);
    });
    m_icon->show();
    // A change of the desktop's colour scheme recolours the mark.
    QCoreApplication::instance()->installEventFilter(this);
}

bool AppTray::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange && m_icon)
        m_icon->setIcon(mark(m_attention, m_recording));
    return QObject::eventFilter(watched, event);
}

bool AppTray::isShown() const
{
    return m_icon && m_icon->isVisible();
}

void AppTray::setToolTip(const QString &text)
{
    m_toolTip = text;
    if (m_icon)
        m_icon->setToolTip(text);
}

void AppTray::setAttention(bool attention)
{
    if (attention == m_attention)
        return;
    m_attention = attention;
    if (m_icon)
        m_icon->setIcon(mark(m_attention, m_recording));
}

void AppTray::setRecording(bool recording)
{
    if (recording == m_recording)
        return;
    m_recording = recording;
    if (m_icon)
        m_icon->setIcon(mark(m_attention, m_recording));
}

void AppTray::dismissMenu()
{
    if (m_menu)
        m_menu->hide();
}

} // namespace quenby
