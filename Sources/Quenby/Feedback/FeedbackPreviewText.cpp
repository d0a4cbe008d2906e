#include "Feedback/FeedbackPreviewText.h"

#include "Design/WorkspaceTheme.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

FeedbackPreviewText::FeedbackPreviewText(const QString &text, QWidget *parent)
    : QWidget(parent)
{
    m_view = new QPlainTextEdit(this);
    m_view->setObjectName(u"feedback-preview-text"_s);
    m_view->setReadOnly(true);
    m_view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_view->setFrameShape(QFrame::NoFrame);
    // Selectable but not editable: no insertion point, as in any read-only text.
    m_view->setCursorWidth(0);
    m_view->setBackgroundVisible(false);
    m_view->viewport()->setAutoFillBackground(false);
    // The document's margin is the inset on every side.
    m_view->document()->setDocumentMargin(8);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(11);
    m_view->setFont(font);
    QPalette palette = m_view->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, WorkspaceTheme::ink());
    // The scroll bar takes the panel's colours, so it does not stand out light on a dark panel.
    palette.setColor(QPalette::Window, WorkspaceTheme::surface());
    palette.setColor(QPalette::Button, WorkspaceTheme::elevated());
    palette.setColor(QPalette::Light, WorkspaceTheme::elevated());
    palette.setColor(QPalette::Mid, WorkspaceTheme::line());
    palette.setColor(QPalette::Dark, WorkspaceTheme::lineStrong());
    palette.setColor(QPalette::Shadow, WorkspaceTheme::lineStrong());
    palette.setColor(QPalette::ButtonText, WorkspaceTheme::secondary());
    m_view->setPalette(palette);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_view);
    setText(text);
}

void FeedbackPreviewText::setText(const QString &text)
{
    if (m_view->toPlainText() != text)
        m_view->setPlainText(text);
}

QString FeedbackPreviewText::text() const
{
    return m_view->toPlainText();
}

} // namespace quenby
