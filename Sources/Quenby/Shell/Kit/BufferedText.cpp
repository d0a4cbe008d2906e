#include "Shell/Kit/BufferedText.h"

#include "Shell/Kit/EditBuffer.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Support/ActionTimer.h"

#include <QMetaObject>
#include <QUuid>
#include <QVBoxLayout>

#include <utility>

namespace quenby {

BufferedText::BufferedText(
    KitBinding<QString> text, const Field &field, std::unique_ptr<ActionTimer> timer, QWidget *parent)
    : QWidget(parent)
    , m_text(std::move(text))
    , m_id(QUuid::createUuid().toString(QUuid::WithoutBraces))
    , m_timer(std::move(timer))
{
    m_field = field(KitBinding<QString> { [this] { return read(); }, [this](const QString &value) { write(value); } });
    m_field->setParent(this);
    // Laid out as the field itself: its ring band, size policy and hints pass through.
    const int band = KitOutsetItem::band(*m_field);
    KitOutsetItem::reserve(*this, band);
    setSizePolicy(m_field->sizePolicy());
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(band, band, band, band);
    box->setSpacing(0);
    KitOutsetItem::add(*box, m_field);
}

BufferedText::BufferedText(KitBinding<QString> text, const Field &field, QWidget *parent)
    : BufferedText(std::move(text), field, ActionTimer::eventLoop(), parent)
{ }

BufferedText::~BufferedText()
{
    // No commit here: while a page is torn down the draft a binding writes to may already be
    // gone. A window, sheet or page that closes hides its fields first, which commits.
    m_timer->stop();
    if (m_heldIn)
        m_heldIn->release(m_id);
}

QString BufferedText::read() const
{
    return m_typed ? *m_typed : m_text.value();
}

void BufferedText::write(const QString &text)
{
    EditBuffer *buffer = EditBuffer::in(*this);
    if (!buffer) {
        // Outside any form (or moved out of one mid-burst): nothing is held any more.
        if (m_heldIn)
            m_heldIn->release(m_id);
        m_heldIn = nullptr;
        m_typed.reset();
        m_text.write(text);
        return;
    }
    if (m_keys == 0) {
        m_text.write(text);
    } else {
        m_typed = text;
        if (m_heldIn && m_heldIn != buffer)
            m_heldIn->release(m_id);
        m_heldIn = buffer;
        buffer->hold(m_id, [self = QPointer<BufferedText>(this)] {
            if (self)
                self->commit();
        });
    }
    ++m_keys;
    // Each edit starts the quiet wait again; only the last of a burst runs out.
    m_timer->start(quietWait, [this] {
        if (m_keys >= 1)
            settle();
    });
}

void BufferedText::commit()
{
    if (!m_typed)
        return;
    const QString held = *std::exchange(m_typed, std::nullopt);
    if (m_heldIn)
        m_heldIn->release(m_id);
    m_heldIn = nullptr;
    if (held != m_text.value())
        m_text.write(held);
}

void BufferedText::settle()
{
    commit();
    m_keys = 0;
    m_timer->stop();
}

void BufferedText::rebind(KitBinding<QString> text)
{
    // A new binding ends the burst as leaving the screen does: the held text belongs to the
    // old one.
    settle();
    m_text = std::move(text);
    refreshField();
}

void BufferedText::refresh()
{
    refreshField();
}

void BufferedText::refreshField()
{
    const QMetaObject *meta = m_field->metaObject();
    if (meta->indexOfMethod("refresh()") >= 0)
        QMetaObject::invokeMethod(m_field, "refresh");
}

void BufferedText::hideEvent(QHideEvent *event)
{
    settle();
    QWidget::hideEvent(event);
}

} // namespace quenby
