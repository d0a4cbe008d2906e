#include "Shell/Kit/KitAnchoredLayer.h"

#include "Shell/Kit/KitOutsetItem.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace quenby {

KitAnchoredLayer::KitAnchoredLayer(QWidget &anchor, QWidget *card, Props props)
    : QWidget(anchor.window())
    , m_anchor(&anchor)
    , m_card(card)
    , m_props(std::move(props))
{
    m_card->setParent(this);
    parentWidget()->installEventFilter(this);
    qApp->installEventFilter(this);
    relayout();
    show();
    raise();
}

KitAnchoredLayer::~KitAnchoredLayer()
{
    qApp->removeEventFilter(this);
}

void KitAnchoredLayer::relayout()
{
    QWidget *window = parentWidget();
    setGeometry(window->rect());
    if (!m_anchor)
        return;
    // The card's band (its shadow's room) lies outside the frame that is placed.
    const QMargins band = KitOutsetItem::margins(*m_card);
    const QSize hint = m_card->sizeHint().shrunkBy(band);
    const QRect frame = KitOutsetItem::body(*m_anchor);
    const QRectF anchor(m_anchor->mapTo(window, frame.topLeft()), frame.size());
    m_placement = KitAnchoredPlacement::place(QSizeF(size()), anchor, QSizeF(hint), m_props.gap, m_props.inset);
    m_card->setGeometry(m_placement.frame.toAlignedRect().marginsAdded(band));
}

bool KitAnchoredLayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        relayout();
        return false;
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        const auto *receiver = qobject_cast<QWidget *>(watched);
        if (receiver && receiver->window() == window()) {
            dismiss();
            return true;
        }
    }
    return false;
}

void KitAnchoredLayer::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    // A press the card's content left unused comes up to the layer: it is still inside.
    if (m_placement.frame.contains(event->position()))
        return;
    dismiss();
}

void KitAnchoredLayer::dismiss()
{
    if (m_props.dismiss)
        m_props.dismiss();
}

} // namespace quenby
