/*
 * Gives a display-only input frame the behaviour of a button: the frame becomes a child that fills
 * the whole rect and supplies the sizes, while the base class handles presses and focus.
 */
#include "Shell/Kit/KitFrameButton.h"

#include "Shell/Kit/KitInputFrame.h"
#include "Shell/Kit/KitOutsetItem.h"

namespace quenby {

KitFrameButton::KitFrameButton(KitInputFrame *frame, bool stretches, QWidget *parent)
    : QAbstractButton(parent)
    , m_frame(frame)
    , m_stretches(stretches)
{
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(stretches ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    KitOutsetItem::reserve(*this, KitInputFrame::ringBand);
    frame->setParent(this);
    // Without this the frame, which covers the whole button, would be the widget under the
    // pointer.
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize KitFrameButton::sizeHint() const
{
    // The frame holds its own height, band included.
    return { m_frame->sizeHint().width(), m_frame->minimumHeight() };
}

QSize KitFrameButton::minimumSizeHint() const
{
    return m_stretches ? QSize(m_frame->minimumSizeHint().width(), m_frame->minimumHeight()) : sizeHint();
}

void KitFrameButton::resizeEvent(QResizeEvent *)
{
    m_frame->setGeometry(rect());
}

void KitFrameButton::paintEvent(QPaintEvent *)
{
    // The frame draws the whole box.
}

bool KitFrameButton::hitButton(const QPoint &position) const
{
    // Narrower than the base class's test, which accepts any point of rect().
    return KitOutsetItem::body(*this).contains(position);
}

} // namespace quenby
