#pragma once

#include "Shell/AppShellView.h"

#include <QPointer>
#include <QWidget>

class QVariantAnimation;

namespace quenby {

class ShellGround;
class ShellPageStack;
class ShellSidebarLayer;
class WorkspacePopoverOverlay;

// The signed-in workspace window, its layers placed by hand from back to front: the ground;
// the page column (the 52-high title band on the window's background, then the page), pushed
// 232 right while the sidebar is docked; the sidebar layer; the search palette while the shell
// is searching; the account panel; the guided tour. It runs the signed-in tasks and the
// back-and-forward gestures for as long as it lives, and tells the shell its width on show and
// on every resize so the sidebar docks or folds to fit.
class SignedInShell final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int titleHeight = 52;

    SignedInShell(const AppShellView::Inputs &inputs, QWidget *parent = nullptr);
    ~SignedInShell() override;

    // Sign-out: the tasks and gestures stop at once, the layers go once the event that
    // signed the person out (maybe a click inside them) has been handled.
    void retire();

    [[nodiscard]] QWidget *pageColumn() const { return m_column; }
    [[nodiscard]] ShellPageStack *pages() const { return m_pages; }
    [[nodiscard]] ShellSidebarLayer *sidebarLayer() const { return m_sidebar; }
    [[nodiscard]] QWidget *palette() const { return m_palette; }
    [[nodiscard]] WorkspacePopoverOverlay *accountPanel() const { return m_accountPanel; }
    [[nodiscard]] SignedInTasks *tasks() const { return m_tasks; }
    [[nodiscard]] NavigationGestures *gestures() const { return m_gestures; }
    // The collapse or expand under way, while the sidebar moves; null at rest.
    [[nodiscard]] QVariantAnimation *dockAnimation() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void place();
    void dockingChanged();
    void findPanelAnchor();

    QPointer<AppShell> m_shell;
    ShellGround *m_ground = nullptr;
    QWidget *m_column = nullptr;
    QWidget *m_titleBand = nullptr;
    ShellPageStack *m_pages = nullptr;
    ShellSidebarLayer *m_sidebar = nullptr;
    QWidget *m_palette = nullptr;
    WorkspacePopoverOverlay *m_accountPanel = nullptr;
    QWidget *m_tour = nullptr;
    SignedInTasks *m_tasks = nullptr;
    NavigationGestures *m_gestures = nullptr;
    // The page column's leading edge: the docked panel's width, 0 while collapsed, between
    // the two while the sidebar collapses or expands.
    qreal m_leading = 0;
    QPointer<QVariantAnimation> m_dock;
};

} // namespace quenby
