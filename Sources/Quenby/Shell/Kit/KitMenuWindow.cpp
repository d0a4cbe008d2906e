#include "Shell/Kit/KitMenuWindow.h"

#include "Desktop/DesktopCompositing.h"
#include "Support/EnglishNumber.h"

#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitPopover.h"
#include "Shell/Kit/KitScroll.h"
#include "Shell/Kit/MenuDivider.h"
#include "Shell/Kit/MenuHeading.h"
#include "Shell/Kit/MenuRow.h"

#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace quenby {

namespace {

// The submenu's card overlaps its row's menu by this much, as desktop submenus do.
constexpr int kitMenuSubmenuOverlap = 2;

using namespace Qt::Literals::StringLiterals;

// The rows' column in a scroll area as tall as the rows, up to the height it is allowed: a
// plain QScrollArea would ask for a few dozen lines at most, and give a short menu a bar.
class KitMenuScroll final : public QScrollArea
{
public:
    explicit KitMenuScroll(QWidget *column)
    {
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setWidgetResizable(true);
        setWidget(column);
        KitScroll::showThrough(*this);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // The menu's keys move its current row; the area would take Up and Down to scroll.
        setFocusPolicy(Qt::NoFocus);
    }

    void setMostHeight(int most)
    {
        m_most = std::max(most, 0);
        updateGeometry();
    }

    [[nodiscard]] QSize sizeHint() const override
    {
        const QSize column = widget()->sizeHint();
        return { column.width(), std::min(column.height(), m_most) };
    }

    [[nodiscard]] QSize minimumSizeHint() const override { return { 0, sizeHint().height() }; }

private:
    int m_most = std::numeric_limits<int>::max();
};

KitPopover *kitMenuCard(const QList<KitMenuWindow::Entry> &entries, KitMenuWindow::Props props,
    std::optional<qsizetype> hovered, QList<MenuRow *> *rows, KitMenuScroll **scroll)
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const KitMenuWindow::Entry &entry = entries.at(i);
        if (entry.dividerBefore && i > 0)
            layout->addWidget(new MenuDivider);
        if (entry.heading)
            layout->addWidget(new MenuHeading(*entry.heading));
        auto *row = new MenuRow({ .title = entry.title,
            .glyph = entry.glyph,
            .shortcut = entry.shortcut,
            .selected = false,
            .checked = entry.checked,
            .danger = entry.danger,
            .submenu = !entry.submenu.isEmpty(),
            .look = hovered == i ? std::optional(KitLook::hover) : std::nullopt,
            .action = {} });
        row->setEnabled(entry.enabled);
        layout->addWidget(row);
        if (rows)
            rows->append(row);
    }
    auto *area = new KitMenuScroll(column);
    if (scroll)
        *scroll = area;
    return new KitPopover({ .width = props.width, .padding = props.padding, .dialog = false }, area);
}

} // namespace

KitMenuWindow::KitMenuWindow(QList<Entry> entries, Props props, QWidget *parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
    , m_entries(std::move(entries))
    , m_props(props)
{
    // The card draws its own rounded body and shadow; the window around it shows nothing.
    setAttribute(Qt::WA_TranslucentBackground);
    m_entries = capped(std::move(m_entries));
    KitMenuScroll *scroll = nullptr;
    m_card = kitMenuCard(m_entries, m_props, std::nullopt, &m_rows, &scroll);
    m_scroll = scroll;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_card);
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        MenuRow *row = m_rows.at(i);
        row->installEventFilter(this);
        MenuRow::Props shown = row->props();
        shown.action = [this, i] {
            if (m_entries.at(i).submenu.isEmpty())
                choose(i);
            else
                openSubmenu(i, false);
        };
        row->setProps(std::move(shown));
    }
}

KitMenuWindow::~KitMenuWindow() = default;

KitPopover *KitMenuWindow::card(const QList<Entry> &entries, Props props, std::optional<qsizetype> hovered)
{
    return kitMenuCard(capped(entries), props, hovered, nullptr, nullptr);
}

QList<KitMenuWindow::Entry> KitMenuWindow::capped(QList<Entry> entries)
{
    if (entries.size() <= rowLimit + 1)
        return entries;
    // A list from elsewhere is one group among the menu's own: only such a group is cut, and
    // the rows of this application's after it (a divider or a heading apart) stay shown. One
    // row more than the limit shows itself rather than a row that counts it; and a group
    // already cut is left as it is.
    QList<Entry> shown;
    qsizetype start = 0;
    while (start < entries.size()) {
        qsizetype end = start + 1;
        while (end < entries.size() && !entries.at(end).dividerBefore && !entries.at(end).heading)
            ++end;
        const qsizetype count = end - start;
        const qsizetype kept = count <= rowLimit + 1 ? count : rowLimit;
        for (qsizetype i = start; i < start + kept; ++i)
            shown.append(std::move(entries[i]));
        if (kept < count) {
            Entry more;
            more.title = moreTitle(count - kept);
            more.enabled = false;
            shown.append(std::move(more));
        }
        start = end;
    }
    return shown;
}

QString KitMenuWindow::moreTitle(qsizetype count)
{
    return EnglishNumber::grouped(count) + u" more"_s;
}

void KitMenuWindow::popup(QPoint global, int above)
{
    const int band = KitPopover::band;
    QScreen *screen = QGuiApplication::screenAt(global);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // Rows past the screen's room scroll inside the card rather than run off the screen.
    if (screen)
        static_cast<KitMenuScroll *>(m_scroll)->setMostHeight(
            screen->availableGeometry().height() - 2 * int(std::ceil(m_props.padding)));
    adjustSize();
    const QSize bodySize = size() - QSize(2 * band, 2 * band);
    QPoint at = global;
    if (screen) {
        const QRect room = screen->availableGeometry();
        // Past the bottom the menu opens upwards from the point, or from the top of the button
        // it drops from, as a desktop menu does; in any case the card stays on the screen.
        const int upwards = at.y() - above - bodySize.height();
        if (at.y() + bodySize.height() > room.bottom() + 1 && upwards >= room.top())
            at.setY(upwards);
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() + 1 - bodySize.width())));
        at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() + 1 - bodySize.height())));
    }
    move(at - QPoint(band, band));
    // Where nothing composes the shadow's clear band, the window is cut to the card's own
    // outline: no shadow then, but no black frame around the menu either.
    if (DesktopCompositing::composited()) {
        clearMask();
    } else {
        QPainterPath outline;
        outline.addRoundedRect(QRectF(QPointF(band, band), QSizeF(bodySize)), KitPopover::radius, KitPopover::radius);
        setMask(QRegion(outline.toFillPolygon().toPolygon()));
    }
    show();
    raise();
}

void KitMenuWindow::exec(QPoint global)
{
    popup(global);
    if (!isVisible())
        return;
    QEventLoop loop;
    connect(this, &KitMenuWindow::closed, &loop, &QEventLoop::quit);
    loop.exec();
}

void KitMenuWindow::setCurrent(std::optional<qsizetype> index)
{
    if (index && (*index < 0 || *index >= m_rows.size()))
        index.reset();
    if (index == m_current)
        return;
    const auto look = [this](qsizetype at, bool on) {
        MenuRow *row = m_rows.at(at);
        MenuRow::Props shown = row->props();
        shown.look = on ? std::optional(KitLook::hover) : std::nullopt;
        row->setProps(std::move(shown));
    };
    if (m_current)
        look(*m_current, false);
    m_current = index;
    if (m_current) {
        look(*m_current, true);
        m_scroll->ensureWidgetVisible(m_rows.at(*m_current), 0, 0);
    }
}

QRect KitMenuWindow::body() const
{
    const QRect inCard = KitOutsetItem::body(*m_card);
    return QRect(m_card->mapToGlobal(inCard.topLeft()), inCard.size());
}

bool KitMenuWindow::event(QEvent *event)
{
    // The menu's own keys are the menu's: a shortcut of the page it opened from (Escape for
    // Back, say) would otherwise take them first, as the menu counts as inside that page.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
        case Qt::Key_Escape:
            if (modifiers == Qt::NoModifier) {
                event->accept();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QWidget::event(event);
}

bool KitMenuWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::Enter) {
        const qsizetype index = m_rows.indexOf(static_cast<MenuRow *>(watched));
        if (index >= 0 && m_rows.at(index)->isEnabled()) {
            setCurrent(index);
            if (!m_entries.at(index).submenu.isEmpty())
                openSubmenu(index, false);
            else
                closeSubmenu();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void KitMenuWindow::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        step(-1);
        return;
    case Qt::Key_Down:
        step(1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (m_current) {
            if (m_entries.at(*m_current).submenu.isEmpty())
                choose(*m_current);
            else
                openSubmenu(*m_current, true);
        }
        return;
    case Qt::Key_Right:
        if (m_current && !m_entries.at(*m_current).submenu.isEmpty())
            openSubmenu(*m_current, true);
        return;
    case Qt::Key_Left:
        if (m_parentMenu)
            close();
        return;
    case Qt::Key_Escape:
        close();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void KitMenuWindow::hideEvent(QHideEvent *event)
{
    closeSubmenu();
    QWidget::hideEvent(event);
    if (m_parentMenu && m_parentMenu->m_submenu == this) {
        m_parentMenu->m_submenu = nullptr;
        m_parentMenu->m_submenuOf.reset();
    }
    Q_EMIT closed();
}

void KitMenuWindow::step(int by)
{
    const qsizetype count = m_rows.size();
    if (count == 0)
        return;
    // From nothing, Down starts at the top and Up at the bottom.
    qsizetype at = m_current ? *m_current : (by > 0 ? -1 : count);
    for (qsizetype tried = 0; tried < count; ++tried) {
        at = (at + by + count) % count;
        if (m_rows.at(at)->isEnabled()) {
            setCurrent(at);
            return;
        }
    }
}

void KitMenuWindow::choose(qsizetype index)
{
    if (index < 0 || index >= m_entries.size() || !m_entries.at(index).enabled)
        return;
    // A copy: closing may delete this menu, and the action may open a dialog of its own.
    const std::function<void()> action = m_entries.at(index).action;
    root()->close();
    if (action)
        action();
}

void KitMenuWindow::openSubmenu(qsizetype index, bool keyboard)
{
    if (index < 0 || index >= m_entries.size() || m_entries.at(index).submenu.isEmpty() || !m_entries.at(index).enabled)
        return;
    if (m_submenu && m_submenuOf == index) {
        if (keyboard && !m_submenu->current())
            m_submenu->step(1);
        return;
    }
    closeSubmenu();
    auto *shown = new KitMenuWindow(m_entries.at(index).submenu, m_props, this);
    shown->setAttribute(Qt::WA_DeleteOnClose);
    shown->m_parentMenu = this;
    m_submenu = shown;
    m_submenuOf = index;
    MenuRow *row = m_rows.at(index);
    const QPoint corner = row->mapToGlobal(QPoint(row->width(), 0));
    const int padding = int(m_props.padding);
    shown->popup(QPoint(body().right() + 1 - kitMenuSubmenuOverlap, corner.y() - padding));
    if (keyboard)
        shown->step(1);
}

void KitMenuWindow::closeSubmenu()
{
    if (!m_submenu)
        return;
    KitMenuWindow *open = m_submenu;
    m_submenu = nullptr;
    m_submenuOf.reset();
    open->close();
}

KitMenuWindow *KitMenuWindow::root()
{
    KitMenuWindow *top = this;
    while (top->m_parentMenu)
        top = top->m_parentMenu;
    return top;
}

} // namespace quenby
