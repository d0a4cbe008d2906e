/*
 * Counts and accepts mouse presses and releases of buttons other than left and right, and leaves
 * the rest to QPlainTextEdit.
 */
#include "ReceivingTextView.h"

#include <QMouseEvent>

namespace quenby {

ReceivingTextView::ReceivingTextView(QWidget *parent)
    : QPlainTextEdit(parent)
{ }

bool ReceivingTextView::swallowed(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton || event->button() == Qt::NoButton)
        return false;
    // A press and its release count separately, so one middle click adds two.
    ++m_mouseEvents;
    event->accept();
    return true;
}

void ReceivingTextView::mousePressEvent(QMouseEvent *event)
{
    if (!swallowed(event))
        QPlainTextEdit::mousePressEvent(event);
}

void ReceivingTextView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!swallowed(event))
        QPlainTextEdit::mouseReleaseEvent(event);
}

} // namespace quenby
