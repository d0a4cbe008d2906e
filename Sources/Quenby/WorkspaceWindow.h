#pragma once

#include "Menus/StatusMenu.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QAction;

namespace quenby {

class DefaultsStore;

// The one workspace window. It is made once and kept: closing it only hides it, and the next
// open shows the same window with the same content. It carries the application's menu bar,
// whose rows are carried out by the owner through `perform`, and remembers its frame under
// "LarkwellTerminalWorkspace" in the defaults.
class WorkspaceWindow final : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr QSize initialSize { 1280, 800 };
    static constexpr QSize minimumSize { 824, 640 };
    static constexpr QStringView frameKey = u"LarkwellTerminalWorkspace";
    // The width a wide page asks the window for.
    static constexpr int wideWidth = 1000;

    WorkspaceWindow(
        std::shared_ptr<DefaultsStore> defaults, std::function<void(MenuAction)> perform, QWidget *parent = nullptr);
    ~WorkspaceWindow() override;

    // Builds the menu bar again from `input` (titles, enabled rows, the update row).
    void setMenus(const StatusMenuInput &input, bool sidebarCollapsed);
    // Builds the menu bar again from these menus, left to right.
    void setMenus(const QList<StatusMenu::AppMenu> &menus);

    // The page the window shows; the window takes it over.
    void setContent(QWidget *content);
    [[nodiscard]] QWidget *content() const;

    // Shows the window, restores it when minimised and brings it to the front.
    void present();

    // Widens the window to at least `wideWidth` points within the visible part of its
    // screen, keeping it on screen. Gives whether it is now that wide.
    bool widen();

    // The frame `widen` moves `frame` to inside `visible`, and whether the content inside it,
    // `decorations` narrower than the frame (the window manager's side borders), reaches
    // `wideWidth`.
    [[nodiscard]] static std::pair<QRect, bool> widened(const QRect &visible, const QRect &frame, int decorations = 0);

    // Where a frame remembered from another session opens inside `visible`, the free part of
    // the screen it is on now: no larger than that part (nor smaller than the least size),
    // and moved no further than it takes to lie inside it.
    [[nodiscard]] static QRect restored(const QRect &visible, const QRect &remembered);

Q_SIGNALS:
    // The window is about to close (hide).
    void closing();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyTheme();
    void saveFrame();
    void restoreFrame();

    std::shared_ptr<DefaultsStore> m_defaults;
    std::function<void(MenuAction)> m_perform;
    bool m_frameRestored = false;
};

} // namespace quenby
