#include "Shell/Library/LibraryTitleInput.h"

#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitText.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QPainter>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr int lineEditOwnMargin = 2;

} // namespace

LibraryTitleInput::LibraryTitleInput(KitBinding<QString> text, const QString &placeholder, QWidget *parent)
    : QLineEdit(parent)
    , m_text(std::move(text))
{
    KitIdentity::set(*this, u"item-name-field"_s, u"Name"_s);
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setFont(WorkspaceFont::tracked(WorkspaceFont::display(28, QFont::Medium), -0.3));
    setPlaceholderText(placeholder);
    // QLineEdit keeps 2 points of its own beside the text; together they make the padding.
    setTextMargins(padX - lineEditOwnMargin, padY, padX - lineEditOwnMargin, padY);
    KitText::follow(*this, QPalette::Text, &WorkspaceTheme::ink);
    KitText::follow(*this, QPalette::PlaceholderText, &WorkspaceTheme::text3);
    // The fill is painted here, only while focused; the style's own base stays clear.
    KitText::follow(*this, QPalette::Base, [] { return QColor(Qt::transparent); });
    KitText::follow(*this, QPalette::Highlight, &WorkspaceTheme::accentTint);
    KitText::follow(*this, QPalette::HighlightedText, &WorkspaceTheme::ink);
    setText(m_text.value());
    connect(this, &QLineEdit::textEdited, this, [this](const QString &typed) { m_text.write(typed); });
}

void LibraryTitleInput::refresh()
{
    const QString current = m_text.value();
    if (current == text())
        return;
    const int cursor = cursorPosition();
    setText(current);
    setCursorPosition(std::min(cursor, int(current.size())));
}

QSize LibraryTitleInput::sizeHint() const
{
    // As wide as the head lets it be, up to the field's limit, so a long name or placeholder
    // shows whole.
    const QFontMetrics metrics(font());
    return { maxWidth, metrics.height() + 2 * padY };
}

QSize LibraryTitleInput::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    return { metrics.horizontalAdvance(u'M') * 3 + 2 * padX, metrics.height() + 2 * padY };
}

void LibraryTitleInput::paintEvent(QPaintEvent *event)
{
    if (hasFocus()) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        painter.fillPath(KitShape::roundedRect(box, cornerRadius), WorkspaceTheme::surface());
        KitShape::strokeInside(painter, box, cornerRadius, WorkspaceTheme::accent(), borderWidth);
    }
    QLineEdit::paintEvent(event);
}

} // namespace quenby
