#include "Shell/Chat/ThreadColumn.h"

#include <QEvent>
#include <QLayout>

#include <algorithm>

namespace quenby {

ThreadColumn::ThreadColumn(QWidget *body, QWidget *parent)
    : QWidget(parent)
    , m_body(body)
{
    m_body->setParent(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ThreadColumn::setMaxWidth(std::optional<int> width)
{
    if (m_maxWidth == width)
        return;
    m_maxWidth = width;
    updateGeometry();
    place();
}

void ThreadColumn::setCentred(bool centred)
{
    if (m_centred == centred)
        return;
    m_centred = centred;
    place();
}

int ThreadColumn::bodyWidth(int width) const
{
    return m_maxWidth ? std::min(width, *m_maxWidth) : width;
}

QSize ThreadColumn::sizeHint() const
{
    // The body's own hint would measure its height at its hint's width, and then every row
    // again at the width it is laid out at: each keeps the height of one width only. The height
    // is the one for the width the column has.
    QSize hint = m_body->layout() ? m_body->layout()->sizeHint() : m_body->sizeHint();
    if (m_maxWidth)
        hint.setWidth(std::min(hint.width(), *m_maxWidth));
    hint.setHeight(heightForWidth(width() > 0 ? width() : hint.width()));
    return hint;
}

QSize ThreadColumn::minimumSizeHint() const
{
    return { 0, 0 };
}

int ThreadColumn::heightForWidth(int width) const
{
    const int w = bodyWidth(width);
    return m_body->hasHeightForWidth() ? m_body->heightForWidth(w) : m_body->sizeHint().height();
}

void ThreadColumn::fit()
{
    updateGeometry();
    place();
}

void ThreadColumn::resizeEvent(QResizeEvent *)
{
    place();
}

bool ThreadColumn::event(QEvent *event)
{
    // The rows changed: the body's height for the same width may differ.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        place();
    }
    return QWidget::event(event);
}

void ThreadColumn::place()
{
    const int w = bodyWidth(width());
    const int x = m_centred ? (width() - w) / 2 : 0;
    // The rows keep their own heights when they fill less than the view: nothing stretches
    // to take up the rest.
    m_body->setGeometry(x, 0, w, heightForWidth(width()));
}

} // namespace quenby
