/*
 * Shows the first of several forms of one content that fits the room along an axis, with the last
 * as the fallback. Resizes, new forms, refit() and layout requests from the content all lead to
 * decide(), which takes an index from fitting() and calls show only when it differs from the
 * current one. The preferred size is measured on form 0, whichever form is on show.
 */
#include "Shell/Kit/FitOrFallback.h"

#include <QEvent>

#include <algorithm>

namespace quenby {

FitOrFallback::FitOrFallback(Qt::Orientation axis, QWidget *content, Forms forms, QWidget *parent)
    : QWidget(parent)
    , m_axis(axis)
    , m_content(content)
    , m_forms(std::move(forms))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(axis == Qt::Vertical);
    setSizePolicy(policy);
    if (m_content) {
        m_content->setParent(this);
        m_content->installEventFilter(this);
    }
}

int FitOrFallback::fitting(int room, int across) const
{
    const int count = std::max(m_forms.count, 1);
    if (!m_forms.ideal)
        return 0;
    // The last form is not measured, as it is the answer when nothing else fits: with forms
    // needing 300, 200 and 100, a room of 220 gives 1 and a room of 50 still gives 2.
    for (int form = 0; form < count - 1; ++form) {
        if (m_forms.ideal(form, across) <= room)
            return form;
    }
    return count - 1;
}

void FitOrFallback::setForms(Forms forms)
{
    m_forms = std::move(forms);
    // No form has index -1, so decide() shows one of the new forms even when the index comes out
    // as before.
    m_form = -1;
    updateGeometry();
    decide();
}

void FitOrFallback::refit()
{
    updateGeometry();
    decide();
}

QSize FitOrFallback::sizeHint() const
{
    const QSize hint = m_content ? m_content->sizeHint() : QSize(0, 0);
    if (!m_forms.ideal)
        return hint;
    if (m_axis == Qt::Vertical) {
        // Until the widget has been given a size its width says nothing, so the content's
        // preferred width stands in.
        const int width = testAttribute(Qt::WA_Resized) && this->width() > 0 ? this->width() : hint.width();
        return QSize(hint.width(), m_forms.ideal(0, width));
    }
    return QSize(m_forms.ideal(0, hint.height()), hint.height());
}

QSize FitOrFallback::minimumSizeHint() const
{
    const QSize least = m_content ? m_content->minimumSizeHint() : QSize(0, 0);
    // Zero along the axis lets a layout squeeze the widget below what its first form needs, which
    // is when the later forms come into play.
    return m_axis == Qt::Vertical ? QSize(std::max(least.width(), 0), 0) : QSize(0, std::max(least.height(), 0));
}

bool FitOrFallback::hasHeightForWidth() const
{
    return m_axis == Qt::Vertical;
}

int FitOrFallback::heightForWidth(int width) const
{
    if (m_axis != Qt::Vertical || !m_forms.ideal)
        return QWidget::heightForWidth(width);
    return m_forms.ideal(0, width);
}

bool FitOrFallback::eventFilter(QObject *watched, QEvent *event)
{
    // The content changed what it holds: what fits may have changed with it.
    if (watched == m_content && event->type() == QEvent::LayoutRequest && !m_deciding) {
        updateGeometry();
        decide();
    }
    return QWidget::eventFilter(watched, event);
}

void FitOrFallback::resizeEvent(QResizeEvent *)
{
    if (m_content)
        m_content->setGeometry(rect());
    decide();
}

void FitOrFallback::decide()
{
    if (!m_content)
        return;
    const int form = m_axis == Qt::Vertical ? fitting(height(), width()) : fitting(width(), height());
    if (form == m_form)
        return;
    // Stored before show runs, so a nested decide() that arrives at the same form returns at once.
    m_form = form;
    // Showing a form asks the content to lay out again; that must not decide again midway.
    m_deciding = true;
    if (m_forms.show)
        m_forms.show(form);
    m_deciding = false;
}

} // namespace quenby
