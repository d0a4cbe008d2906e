#pragma once

#include "Design/BlurredShadow.h"
#include "Shell/Kit/WorkspacePopover.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QScrollArea;

namespace quenby {

class AgentWorkspace;

// The layer over the whole window content that shows one anchored panel: a card with a
// pointer beside the control that opened it, above the rest of the window. It shows itself
// exactly while the workspace's open panel is its own and its anchor is in the window, and
// hides again when either goes. A click anywhere outside the card, or Escape pressed in
// this window (also while a field inside the card has the keyboard), closes the panel.
//
// The host makes one per panel as a child of the window's content, passes the control the
// panel points at with `setAnchor`, and leaves the rest to the overlay: it covers its parent,
// follows the parent's size and the anchor's place, and raises itself when it opens.
class WorkspacePopoverOverlay final : public QWidget
{
    Q_OBJECT

public:
    // Takes `content` into the card; it is drawn on the card's fill, so it should paint no
    // background of its own.
    WorkspacePopoverOverlay(AgentWorkspace &workspace, WorkspacePopover panel, QWidget *content, QWidget *parent);
    ~WorkspacePopoverOverlay() override;

    // The control the pointer points at; it must be in the same window. None keeps the panel
    // closed.
    void setAnchor(QWidget *anchor);
    [[nodiscard]] QWidget *anchor() const { return m_anchor; }

    [[nodiscard]] WorkspacePopover panel() const { return m_panel; }
    [[nodiscard]] QWidget *content() const { return m_content; }
    // The card ("workspace-popover"), placed in the overlay's coordinates.
    [[nodiscard]] QWidget *card() const { return m_card; }
    [[nodiscard]] QScrollArea *scrollArea() const { return m_scrollArea; }
    // Whether the pointer is on the card's top edge (the card is below its anchor).
    [[nodiscard]] bool pointsUp() const { return m_pointsUp; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    [[nodiscard]] bool anchorInWindow() const;
    [[nodiscard]] bool escapeForThisWindow(QObject *receiver, QEvent *event) const;
    void dismiss();
    void sync();
    void relayout();
    void watchAnchorChain();

    QPointer<AgentWorkspace> m_workspace;
    WorkspacePopover m_panel;
    QPointer<QWidget> m_anchor;
    QList<QPointer<QWidget>> m_anchorChain;
    QWidget *m_dismissArea = nullptr;
    QWidget *m_card = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    QWidget *m_content = nullptr;
    bool m_pointsUp = false;
    qreal m_tipX = 0;
    bool m_watchingKeys = false;
    BlurredShadow m_shadow;
};

} // namespace quenby
