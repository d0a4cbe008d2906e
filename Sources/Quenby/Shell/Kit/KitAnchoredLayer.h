#pragma once

#include "Shell/Kit/KitAnchoredPlacement.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace quenby {

// A kit popover shown inside the window rather than as a window of its own, so its corners
// and shadow need no compositor: a clear layer over the whole window that holds `card` where
// KitAnchoredPlacement puts it beside `anchor`, and follows the window's size. A click on the
// layer outside the card, or Escape pressed anywhere in this window, calls `dismiss`; the
// owner closes the layer (deletes it). The card is laid out at its size hint, or shorter when
// the window has no room for it, and placed again whenever its size hint changes.
class KitAnchoredLayer final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        qreal gap = KitAnchoredPlacement::anchorGap;
        qreal inset = KitAnchoredPlacement::windowInset;
        std::function<void()> dismiss;
    };

    // Opens over `anchor`'s window, which owns the layer; the layer takes `card`.
    KitAnchoredLayer(QWidget &anchor, QWidget *card, Props props);
    ~KitAnchoredLayer() override;

    [[nodiscard]] QWidget *card() const { return m_card; }
    [[nodiscard]] const KitAnchoredPlacement::Placement &placement() const { return m_placement; }
    // Places the card again (the window or the card's content changed).
    void relayout();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void dismiss();

    QPointer<QWidget> m_anchor;
    QWidget *m_card = nullptr;
    Props m_props;
    KitAnchoredPlacement::Placement m_placement;
};

} // namespace quenby
