#pragma once

#include "Conversation/ChatMarkdown.h"
#include "Shell/Chat/ConversationStyle.h"
#include "Design/WorkspaceTheme.h"

#include <QList>
#include <QWidget>

#include <memory>

class QVBoxLayout;

namespace quenby {

struct ChatMarkdownContext;

// A column of markdown blocks, one piece per block in order, full width, spaced by
// round(body × 0.65). New props are compared block by block: a block that is the same keeps
// its piece untouched, a changed block of the same kind updates its piece in place (a
// growing paragraph or code block only appends), and only a block of another kind is made
// anew. So a streaming reply lays out its changed end and nothing above it.
class ChatMarkdownBlocks final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QList<ChatMarkdown::Block> blocks;
        ConversationStyle style;
        // List nesting: 0 at the top.
        int depth = 0;
        // The colour of text that has none of its own (quoted blocks are secondary).
        WorkspaceTheme::Token color = WorkspaceTheme::Token::ink;
        std::shared_ptr<const ChatMarkdownContext> context;
    };

    explicit ChatMarkdownBlocks(Props props, QWidget *parent = nullptr);
    ~ChatMarkdownBlocks() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The piece drawing block `index`, or null.
    [[nodiscard]] QWidget *piece(qsizetype index) const;
    [[nodiscard]] qsizetype count() const { return m_pieces.size(); }
    // The first line's baseline from the top, for a list marker beside the column.
    [[nodiscard]] qreal firstBaseline() const;

    // The baseline of any markdown piece, from its top.
    [[nodiscard]] static qreal firstBaseline(const QWidget &piece, const ConversationStyle &style);

    // The hint of a piece made of pieces: as wide as its layout asks and as tall as it is at
    // `width`, the width it was last given (none yet: its layout's own height). Qt's default
    // measures the height at the natural width instead, which lays every text of the reply out
    // once more, and again after every change.
    [[nodiscard]] static QSize hint(const QWidget &piece, int width);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    [[nodiscard]] QWidget *make(const ChatMarkdown::Block &block, bool first);
    // Updates `piece` to show `block`; false when the piece cannot (another kind).
    [[nodiscard]] bool update(QWidget &piece, const ChatMarkdown::Block &block, bool first);

    Props m_props;
    QVBoxLayout *m_column = nullptr;
    QList<QWidget *> m_pieces;
    int m_width = -1;
};

} // namespace quenby
