#pragma once

#include "Conversation/ChatMarkdown.h"
#include "Shell/Chat/ConversationStyle.h"

#include <QList>
#include <QWidget>

#include <memory>

class QVBoxLayout;

namespace quenby {

struct ChatMarkdownContext;

// The blocks of a skill's text, one piece per block in order, the full width, 10 points
// apart at the top and 6 inside a list item: headings 21, 15 and 13.5 semibold in ink with
// 6, 8 and 4 points above; paragraphs 13.5 in the secondary colour, 4.1 points between
// lines; lists (MarketSkillList) and quotes (a 2-point bar in the strong line colour, 10
// points, then the quoted blocks at the same depth); code and tables as the conversation
// draws them at the page's sizes; a rule dashed with 2 points above and below. Nothing is
// ever cut or folded. New blocks keep the piece of every block that stayed the same.
class MarketSkillBlocks final : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal bodySize = 13.5;

    struct Props
    {
        QList<ChatMarkdown::Block> blocks;
        // List nesting: 0 at the top; a list item's blocks are one deeper.
        int depth = 0;
        std::shared_ptr<const ChatMarkdownContext> context;
    };

    explicit MarketSkillBlocks(Props props, QWidget *parent = nullptr);
    ~MarketSkillBlocks() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The piece drawing block `index`, or null.
    [[nodiscard]] QWidget *piece(qsizetype index) const;
    [[nodiscard]] qsizetype count() const { return m_pieces.size(); }
    // The first line's baseline from the top, for a list marker beside the column.
    [[nodiscard]] qreal firstBaseline() const;

    // The sizes code blocks and tables are drawn at.
    [[nodiscard]] static ConversationStyle style();
    // The space between blocks at `depth`.
    [[nodiscard]] static int spacing(int depth);
    // The hint of a piece made of pieces: its layout's width and its height at `width`, the
    // width it was last given, so asking for it lays no text out at another width.
    [[nodiscard]] static QSize hint(const QWidget &piece, int width);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    [[nodiscard]] QWidget *make(const ChatMarkdown::Block &block);

    Props m_props;
    QVBoxLayout *m_column = nullptr;
    QList<QWidget *> m_pieces;
    int m_width = -1;
};

} // namespace quenby
