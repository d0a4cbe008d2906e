#include "WorkspaceWindow.h"

#include "Support/DefaultsStore.h"
#include "Design/WorkspaceTheme.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// The standard rows go to whatever widget has the keyboard, as they do in any Qt window.
void sendKeys(const QKeySequence &keys)
{
    QWidget *target = QApplication::focusWidget();
    if (target == nullptr || keys.isEmpty())
        return;
    const QKeyCombination combination = keys[0];
    QKeyEvent press(QEvent::KeyPress, combination.key(), combination.keyboardModifiers());
    QKeyEvent release(QEvent::KeyRelease, combination.key(), combination.keyboardModifiers());
    QCoreApplication::sendEvent(target, &press);
    QCoreApplication::sendEvent(target, &release);
}

// Rows whose keys a layer of the window answers itself (the search palette binds Ctrl+K where
// it lives): the row shows the keys and answers them only while its menu is open, so one key
// has one owner in the window.
bool isAnsweredInWindow(MenuAction action)
{
    return action == MenuAction::search;
}

bool isEditingAction(MenuAction action)
{
    switch (action) {
    case MenuAction::undo:
    case MenuAction::redo:
    case MenuAction::cut:
    case MenuAction::copy:
    case MenuAction::paste:
    case MenuAction::selectAll:
        return true;
    default:
        return false;
    }
}

} // namespace

WorkspaceWindow::WorkspaceWindow(
    std::shared_ptr<DefaultsStore> defaults, std::function<void(MenuAction)> perform, QWidget *parent)
    : QMainWindow(parent)
    , m_defaults(std::move(defaults))
    , m_perform(std::move(perform))
{
    setObjectName(u"workspace-window"_s);
    menuBar()->setObjectName(u"menu-bar"_s);
    setWindowTitle(u"Larkwell"_s);
    setMinimumSize(minimumSize);
    resize(initialSize);
    applyTheme();
    setAutoFillBackground(true);
}

void WorkspaceWindow::applyTheme()
{
    const QColor ground = WorkspaceTheme::background();
    const QColor ink = WorkspaceTheme::ink();
    QPalette palette = this->palette();
    if (palette.color(QPalette::Window) == ground && palette.color(QPalette::WindowText) == ink)
        return;
    palette.setColor(QPalette::Window, ground);
    palette.setColor(QPalette::WindowText, ink);
    setPalette(palette);
}

void WorkspaceWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // The roles set here are the window's own and outlive a new application palette (a window
    // hears of it as a change of its own palette): without this the menu bar would keep the
    // old background under the new appearance's text.
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange)
        applyTheme();
}

WorkspaceWindow::~WorkspaceWindow() = default;

void WorkspaceWindow::setMenus(const StatusMenuInput &input, bool sidebarCollapsed)
{
    setMenus(StatusMenu::applicationMenus(input, sidebarCollapsed));
}

void WorkspaceWindow::setMenus(const QList<StatusMenu::AppMenu> &menus)
{
    QMenuBar *bar = menuBar();
    // The bar's clear() only takes the menus off it; the old menus and their rows would stay
    // alive under it, one more set with every refresh. A row may be what asked for the refresh,
    // so they go once it has returned.
    for (QAction *shown : bar->actions()) {
        if (QMenu *old = shown->menu())
            old->deleteLater();
    }
    bar->clear();
    for (const StatusMenu::AppMenu &menu : menus) {
        QMenu *submenu = bar->addMenu(menu.title);
        for (const MenuEntry &entry : menu.entries) {
            if (entry.separator) {
                submenu->addSeparator();
                continue;
            }
            QAction *action = submenu->addAction(entry.title);
            action->setEnabled(entry.enabled);
            action->setShortcut(entry.shortcut);
            if (!entry.toolTip.isEmpty())
                action->setToolTip(entry.toolTip);
            const MenuAction what = entry.action;
            const QKeySequence keys = entry.shortcut;
            if (isAnsweredInWindow(what))
                action->setShortcutContext(Qt::WidgetShortcut);
            if (isEditingAction(what)) {
                // The focused field already answers these keys; the menu row only repeats them.
                action->setShortcutContext(Qt::WidgetShortcut);
                connect(action, &QAction::triggered, this, [keys] { sendKeys(keys); });
            } else if (what == MenuAction::fullScreen) {
                connect(action, &QAction::triggered, this,
                    [this] { setWindowState(windowState() ^ Qt::WindowFullScreen); });
            } else if (what == MenuAction::minimize) {
                connect(action, &QAction::triggered, this, &QWidget::showMinimized);
            } else {
                connect(action, &QAction::triggered, this, [this, what] {
                    if (m_perform)
                        m_perform(what);
                });
            }
        }
    }
}

void WorkspaceWindow::setContent(QWidget *content)
{
    delete takeCentralWidget();
    setCentralWidget(content);
}

QWidget *WorkspaceWindow::content() const
{
    return centralWidget();
}

void WorkspaceWindow::present()
{
    if (!m_frameRestored) {
        m_frameRestored = true;
        restoreFrame();
    }
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

std::pair<QRect, bool> WorkspaceWindow::widened(const QRect &visible, const QRect &frame, int decorations)
{
    // The window manager's borders take their share of the frame: the content is what must
    // reach the wide width.
    const int width = std::min(visible.width(), std::max(frame.width(), int(wideWidth) + decorations));
    const int x = std::max(visible.left(), std::min(frame.left(), visible.left() + visible.width() - width));
    return { QRect(x, frame.top(), width, frame.height()), width - decorations >= wideWidth };
}

bool WorkspaceWindow::widen()
{
    QScreen *screen = this->screen();
    if (screen == nullptr)
        return false;
    const QMargins decorations(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
        frameGeometry().right() - geometry().right(), frameGeometry().bottom() - geometry().bottom());
    const auto [frame, wide]
        = widened(screen->availableGeometry(), frameGeometry(), decorations.left() + decorations.right());
    setGeometry(frame.marginsRemoved(decorations));
    return wide;
}

void WorkspaceWindow::closeEvent(QCloseEvent *event)
{
    saveFrame();
    Q_EMIT closing();
    // The window is kept: the next open shows it again as it was.
    event->accept();
}

void WorkspaceWindow::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    if (m_frameRestored && isVisible())
        saveFrame();
}

void WorkspaceWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (m_frameRestored && isVisible())
        saveFrame();
}

void WorkspaceWindow::saveFrame()
{
    if (m_defaults == nullptr || isMinimized() || isFullScreen())
        return;
    const QRect frame = normalGeometry().isValid() ? normalGeometry() : geometry();
    const JSONValue::Array value { JSONValue(double(frame.x())), JSONValue(double(frame.y())),
        JSONValue(double(frame.width())), JSONValue(double(frame.height())) };
    if (m_defaults->array(frameKey.toString()) != value)
        m_defaults->set(frameKey.toString(), JSONValue(value));
}

QRect WorkspaceWindow::restored(const QRect &visible, const QRect &remembered)
{
    // A frame remembered on a larger screen would hang off this one, its edges and the
    // controls there out of reach.
    const QSize size(std::max(minimumSize.width(), std::min(remembered.width(), visible.width())),
        std::max(minimumSize.height(), std::min(remembered.height(), visible.height())));
    const int x = std::max(visible.left(), std::min(remembered.left(), visible.left() + visible.width() - size.width()));
    const int y = std::max(visible.top(), std::min(remembered.top(), visible.top() + visible.height() - size.height()));
    return QRect(QPoint(x, y), size);
}

void WorkspaceWindow::restoreFrame()
{
    const std::optional<JSONValue::Array> stored = m_defaults ? m_defaults->array(frameKey.toString()) : std::nullopt;
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (stored && stored->size() == 4) {
        int parts[4] = {};
        bool readable = true;
        for (int i = 0; i < 4; ++i) {
            const std::optional<double> number = stored->at(i).number();
            readable = readable && number && std::isfinite(*number) && std::abs(*number) < 100000;
            parts[i] = readable ? int(*number) : 0;
        }
        const QRect frame(
            parts[0], parts[1], std::max(parts[2], minimumSize.width()), std::max(parts[3], minimumSize.height()));
        // A frame left on a screen that is gone is not used: the window would open out of reach.
        if (readable && screen != nullptr && screen->virtualGeometry().intersects(frame)) {
            QScreen *on = QGuiApplication::screenAt(frame.center());
            setGeometry(restored((on ? on : screen)->availableGeometry(), frame));
            return;
        }
    }
    if (screen != nullptr) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

} // namespace quenby
