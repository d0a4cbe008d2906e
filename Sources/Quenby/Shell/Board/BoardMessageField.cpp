#include "Shell/Board/BoardMessageField.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitText.h"

#include <QKeyEvent>

namespace quenby {
namespace {

constexpr qreal messageFieldTextSize = 13.5;

} // namespace

BoardMessageField::BoardMessageField(int minimumWidth, QWidget *parent)
    : QLineEdit(parent)
{
    setFrame(false);
    setFont(WorkspaceFont::font(messageFieldTextSize));
    setTextMargins(0, 0, 0, 0);
    setMinimumWidth(minimumWidth);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The box's surface shows through: the field draws only its text and cursor.
    KitText::follow(*this, QPalette::Base, [] { return QColor(Qt::transparent); });
    KitText::follow(*this, QPalette::Text, &WorkspaceTheme::ink);
    KitText::follow(*this, QPalette::PlaceholderText, &WorkspaceTheme::text3);
    KitText::follow(*this, QPalette::Highlight, &WorkspaceTheme::accentTint);
    KitText::follow(*this, QPalette::HighlightedText, &WorkspaceTheme::ink);
}

bool BoardMessageField::event(QEvent *event)
{
    // Claimed before the window's shortcuts see it, so the key comes here as a key press.
    if (event->type() == QEvent::ShortcutOverride && m_escape) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void BoardMessageField::keyPressEvent(QKeyEvent *event)
{
    if (m_escape && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        // The action may take this field out of view; nothing of it is read afterwards.
        const std::function<void()> escape = m_escape;
        escape();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace quenby
