#include "Shell/Kit/KitFieldNote.h"

#include "Shell/Kit/KitText.h"
#include "WorkspaceFont.h"
#include "WorkspaceTheme.h"

#include <QEvent>

namespace quenby {

KitFieldNote::KitFieldNote(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setFont(WorkspaceFont::font(12));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    hide();
}

void KitFieldNote::setNote(const std::optional<QString> &hint, const std::optional<QString> &error)
{
    m_error = error.has_value();
    const std::optional<QString> note = error ? error : hint;
    setText(note.value_or(QString()));
    setVisible(note.has_value());
    applyLook();
}

void KitFieldNote::applyLook()
{
    KitText::setColor(this, m_error ? WorkspaceTheme::bad() : WorkspaceTheme::text3());
}

void KitFieldNote::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::ApplicationPaletteChange)
        applyLook();
}

} // namespace quenby
