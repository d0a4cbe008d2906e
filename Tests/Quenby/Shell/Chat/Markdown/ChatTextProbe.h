#pragma once

#include "Shell/Chat/Markdown/ChatText.h"

#include <QAbstractTextDocumentLayout>
#include <QPoint>
#include <QString>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QWidget>

namespace quenby::test {

// Just inside the character at `position` of `text`, halfway down its line, in the widget's
// coordinates: where a person points to press on that character.
inline QPoint chatTextPoint(const ChatText &text, int position)
{
    const QTextDocument &document = text.document();
    const QTextBlock block = document.findBlock(position);
    const QTextLine line = block.layout()->lineForTextPosition(position - block.position());
    const qreal x = line.cursorToX(position - block.position());
    const QRectF frame = document.documentLayout()->blockBoundingRect(block);
    return QPoint(int(x + 3 + text.props().padding.left()),
        int(frame.top() + line.y() + line.height() / 2 + text.props().padding.top()));
}

// The first text piece showing `words`, anywhere in `view`.
inline ChatText *chatTextShowing(const QWidget &view, const QString &words)
{
    for (ChatText *text : view.findChildren<ChatText *>()) {
        if (text->text().contains(words))
            return text;
    }
    return nullptr;
}

// Clicks the first character of `words` in `text`.
inline void clickChatWords(ChatText &text, const QString &words)
{
    QTest::mouseClick(&text, Qt::LeftButton, {}, chatTextPoint(text, int(text.text().indexOf(words))));
}

} // namespace quenby::test
