/*
 * Shows one of two texts in a single wrapping label and hides itself when neither is given.
 */
#include "Shell/Kit/KitFieldNote.h"

#include "Shell/Kit/KitText.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

namespace quenby {

KitFieldNote::KitFieldNote(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setFont(WorkspaceFont::font(12));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // The colour is worked out from `m_error` when asked for, so `setNote` updates the flag before
    // it restyles.
    KitText::setColor(this, [this] { return m_error ? WorkspaceTheme::bad() : WorkspaceTheme::text3(); });
    hide();
}

void KitFieldNote::setNote(const std::optional<QString> &hint, const std::optional<QString> &error)
{
    m_error = error.has_value();
    // Presence decides, not content: an error that is set but empty still displaces the hint.
    const std::optional<QString> note = error ? error : hint;
    setText(note.value_or(QString()));
    setVisible(note.has_value());
    KitText::restyle(*this);
}

} // namespace quenby
