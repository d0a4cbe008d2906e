#include "Shell/Kit/KitAnchoredLayer.h"

#include "Shell/Kit/KitOutsetItem.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace quenby {

KitAnchoredLayer::KitAnchoredLayer(QWidget &anchor, QWidget *card, Props props)
    : QWidget(anchor.window())
    , m_anchor(&anchor)
    , m_card(card)
    , m_props(std::move(props))
{
    m_card->setParent(this);
    m_card->installEventFilter(this);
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
    // A card of fixed width (a popover's) reports its content's width as its hint: the
    // card's own bounds are the size it is laid out at, its height taken at that width.
    QSize whole = m_card->sizeHint().expandedTo(m_card->minimumSize()).boundedTo(m_card->maximumSize());
    if (m_card->hasHeightForWidth())
        whole.setHeight(std::max(whole.height(), m_card->heightForWidth(whole.width())));
    const QSize hint = whole.shrunkBy(band);
    const QRect frame = KitOutsetItem::body(*m_anchor);
    const QRectF anchor(m_anchor->mapTo(window, frame.topLeft()), frame.size());
    m_placement = KitAnchoredPlacement::place(QSizeF(size()), anchor, QSizeF(hint), m_props.gap, m_props.inset);
    m_card->setGeometry(m_placement.frame.toAlignedRect().marginsAdded(band));
}

bool KitAnchoredLayer::event(QEvent *event)
{
    // The card's content grew or shrank (a list that came, a message under it): it is placed
    // again at its new size.
    if (event->type() == QEvent::LayoutRequest)
        relayout();
    return QWidget::event(event);
}

bool KitAnchoredLayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        relayout();
        return false;
    }
    // The card's own layout changed: placed again once that layout has settled.
    if (watched == m_card && event->type() == QEvent::LayoutRequest) {
        QMetaObject::invokeMethod(this, &KitAnchoredLayer::relayout, Qt::QueuedConnection);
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
