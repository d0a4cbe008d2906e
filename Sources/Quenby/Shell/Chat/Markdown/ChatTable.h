#pragma once

#include "Conversation/ChatMarkdown.h"
#include "Shell/Chat/ConversationStyle.h"

#include <QList>
#include <QWidget>

#include <memory>

class QScrollArea;

namespace quenby {

class ChatText;
struct ChatMarkdownContext;

// A table block: a grid at its natural size, sideways-scrolling when wider than the reply,
// with rounded corners (radius 10) and a 1-point border. The header row sits on the head
// colour in semibold; each body row follows a 1-point line. A row shorter than the columns
// gets empty cells, a header or row longer than the column list keeps every cell, leading-
// aligned past the last known column. Cells never wrap.
class ChatTable final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QList<ChatMarkdown::Alignment> columns;
        ChatMarkdown::Row header;
        QList<ChatMarkdown::Row> rows;
        ConversationStyle style;
        std::shared_ptr<const ChatMarkdownContext> context;
    };

    explicit ChatTable(Props props, QWidget *parent = nullptr);
    ~ChatTable() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The cell at `row` (0 the header) and `column`, or null.
    [[nodiscard]] ChatText *cell(int row, int column) const;
    [[nodiscard]] int columnCount(int row) const;
    [[nodiscard]] QScrollArea *scrollArea() const { return m_scroll; }
    [[nodiscard]] qreal firstBaseline() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

private:
    void rebuild();

    Props m_props;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_grid = nullptr;
    QList<QList<ChatText *>> m_cells;
};

} // namespace quenby
