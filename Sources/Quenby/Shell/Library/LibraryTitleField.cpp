/*
 * Wraps a title input in a BufferedText that stands between it and the caller's binding, and can
 * focus the input when first shown. The public constructor without a timer delegates to the other
 * with an event-loop timer.
 */
#include "Shell/Library/LibraryTitleField.h"

#include "Shell/Kit/BufferedText.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Library/LibraryTitleInput.h"
#include "Support/ActionTimer.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace quenby {

LibraryTitleField::LibraryTitleField(Props props, QWidget *parent)
    : LibraryTitleField(std::move(props), ActionTimer::eventLoop(), parent)
{ }

LibraryTitleField::LibraryTitleField(Props props, std::unique_ptr<ActionTimer> timer, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    m_buffered = new BufferedText(
        m_props.text,
        [this](KitBinding<QString> text) {
            // Remembered here because the focus request in showEvent needs the input itself, not
            // the buffer around it.
            m_input = new LibraryTitleInput(std::move(text), m_props.placeholder);
            return m_input;
        },
        std::move(timer), this);
    KitOutsetItem::reserve(*this, QMargins(leadingBand, 0, 0, 0));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setMaximumWidth(LibraryTitleInput::maxWidth + leadingBand);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_buffered);
}

void LibraryTitleField::rebind(KitBinding<QString> text)
{
    // Copied before the move below, which leaves text unfit to read.
    m_props.text = text;
    m_buffered->rebind(std::move(text));
}

void LibraryTitleField::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    // Set before the focus check, so hiding and showing the field again never takes focus back.
    m_shownOnce = true;
    if (!m_props.focusOnAppear)
        return;
    // Asked on the next turn, once the field is in its window, so the request is not lost.
    QTimer::singleShot(0, this, [input = QPointer<LibraryTitleInput>(m_input)] {
        // By the next turn the input may be deleted, which nulls the QPointer, or hidden.
        if (input && input->isVisible())
            input->setFocus(Qt::OtherFocusReason);
    });
}

} // namespace quenby
