/*
 * Turns parsed markdown blocks into a column of child widgets, one per block, and keeps the two in
 * step as the blocks change. setProps compares old and new blocks by position and calls make where
 * they differ; make picks the widget from the type held in the block's variant. Quotes and lists
 * hold further MarketSkillBlocks, so nested text runs through the same code. For a list marker's
 * sake, firstBaseline follows the first piece down through that nesting to the first line of text.
 */
#include "Shell/Marketplace/Skills/MarketSkillBlocks.h"

#include "Design/WorkspaceTheme.h"
#include "Shell/Chat/Markdown/ChatCodeBlock.h"
#include "Shell/Chat/Markdown/ChatInline.h"
#include "Shell/Chat/Markdown/ChatMarkdownBlocks.h"
#include "Shell/Chat/Markdown/ChatMarkdownContext.h"
#include "Shell/Chat/Markdown/ChatTable.h"
#include "Shell/Chat/Markdown/ChatText.h"
#include "Shell/Kit/DashedRule.h"
#include "Shell/Marketplace/Skills/MarketSkillList.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace quenby {

namespace {

// A quote of a skill's text: the bar is painted in the margin before the quoted blocks.
class SkillQuotePiece final : public QWidget
{
public:
    static constexpr int barWidth = 2;
    static constexpr int gap = 10;

    SkillQuotePiece(const ChatMarkdown::Quote &quote, int depth, std::shared_ptr<const ChatMarkdownContext> context,
        QWidget *parent)
        : QWidget(parent)
    {
        auto *row = new QHBoxLayout(this);
        // The left margin of 2 + 10 = 12 points keeps the quoted blocks off the bar, which
        // paintEvent draws in its first 2 points.
        row->setContentsMargins(barWidth + gap, 0, 0, 0);
        row->setSpacing(0);
        m_blocks
            = new MarketSkillBlocks({ .blocks = quote.blocks, .depth = depth, .context = std::move(context) }, this);
        row->addWidget(m_blocks, 1);
    }

    [[nodiscard]] MarketSkillBlocks *blocks() const { return m_blocks; }
    [[nodiscard]] qreal firstBaseline() const { return m_blocks->y() + m_blocks->firstBaseline(); }
    [[nodiscard]] QSize sizeHint() const override { return MarketSkillBlocks::hint(*this, m_width); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(0, 0, barWidth, height()), WorkspaceTheme::lineStrong());
    }
    void resizeEvent(QResizeEvent *event) override
    {
        m_width = width();
        QWidget::resizeEvent(event);
    }

private:
    MarketSkillBlocks *m_blocks = nullptr;
    int m_width = -1;
};

std::function<void(const QUrl &)> skillLinkOpener(const std::shared_ptr<const ChatMarkdownContext> &context)
{
    // The context is held weakly, so a piece's link handler does not keep it alive, and a click
    // after it has gone does nothing.
    return [weak = std::weak_ptr<const ChatMarkdownContext>(context)](const QUrl &link) {
        if (const auto held = weak.lock())
            held->open(link);
    };
}

struct SkillHeadingLook
{
    qreal size;
    int above;
};

SkillHeadingLook skillHeadingLook(int level)
{
    switch (level) {
    case 1:
        return { 21, 6 };
    case 2:
        return { 15, 8 };
    // Level 3 and anything deeper share the body size, so only weight, colour and the space above
    // set them apart from a paragraph.
    default:
        return { MarketSkillBlocks::bodySize, 4 };
    }
}

// A dashed rule with 2 points above and below.
QWidget *skillRulePiece(QWidget *parent)
{
    auto *piece = new QWidget(parent);
    auto *column = new QVBoxLayout(piece);
    column->setContentsMargins(0, 2, 0, 2);
    column->addWidget(new DashedRule(false, piece));
    return piece;
}

} // namespace

MarketSkillBlocks::MarketSkillBlocks(Props props, QWidget *parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Runs against default props and no pieces, so the first call simply appends a piece for each
    // block.
    setProps(std::move(props));
}

MarketSkillBlocks::~MarketSkillBlocks() = default;

ConversationStyle MarketSkillBlocks::style()
{
    return ConversationStyle { .body = bodySize,
        .small = 11.5,
        .padding = 0,
        .spacing = 10,
        .maxWidth = std::nullopt,
        .detailHeight = 0,
        .footer = true,
        .scale = 1,
        .relaid = false };
}

int MarketSkillBlocks::spacing(int depth)
{
    return depth <= 0 ? 10 : 6;
}

void MarketSkillBlocks::setProps(Props props)
{
    // Pieces are given the depth and context when they are made, so a change of either means
    // making them all again. The context is compared by pointer: changing what the same context
    // holds keeps the pieces.
    const bool sameLook = props.depth == m_props.depth && props.context == m_props.context;
    // Taken out before m_props is overwritten, because the loop below needs the old blocks to
    // compare with.
    const QList<ChatMarkdown::Block> shown = std::exchange(m_props.blocks, {});
    m_props = std::move(props);
    m_column->setSpacing(spacing(m_props.depth));
    if (!sameLook) {
        qDeleteAll(m_pieces);
        m_pieces.clear();
    }
    // Matching is by position, not by content. Going from A, B, C to A, X, C remakes only the
    // middle piece, but going from A, B to N, A, B remakes the first two and appends a third.
    // After a change of look m_pieces starts empty, so each turn appends.
    for (qsizetype i = 0; i < m_props.blocks.size(); ++i) {
        const ChatMarkdown::Block &block = m_props.blocks.at(i);
        if (i < m_pieces.size()) {
            if (i < shown.size() && shown.at(i) == block)
                continue;
            QWidget *old = m_pieces.at(i);
            // The new piece goes in at the old one's index in both the layout and m_pieces. The
            // two lists must keep the same order as the blocks, or the next comparison would
            // replace the wrong widget.
            m_column->removeWidget(old);
            delete old;
            m_pieces[i] = make(block);
            m_column->insertWidget(int(i), m_pieces.at(i));
            continue;
        }
        m_pieces.append(make(block));
        m_column->addWidget(m_pieces.last());
    }
    // Surplus pieces go from the end, after the shared positions have been brought up to date. The
    // layout drops a deleted child by itself.
    while (m_pieces.size() > m_props.blocks.size())
        delete m_pieces.takeLast();
}

QWidget *MarketSkillBlocks::make(const ChatMarkdown::Block &block)
{
    using namespace ChatMarkdown;
    const ConversationStyle look = style();
    return std::visit(
        [&](const auto &value) -> QWidget * {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, Heading>) {
                const SkillHeadingLook heading = skillHeadingLook(value.level);
                return new ChatText({ .runs = ChatInline::text(value.spans, heading.size, QFont::DemiBold, false),
                                        .color = WorkspaceTheme::Token::ink,
                                        .padding = QMargins(0, heading.above, 0, 0),
                                        .openLink = skillLinkOpener(m_props.context) },
                    this);
            } else if constexpr (std::is_same_v<T, Paragraph>) {
                return new ChatText({ .runs = ChatInline::text(value.spans, bodySize, QFont::Normal, false),
                                        .color = WorkspaceTheme::Token::secondary,
                                        .lineSpacing = 4.1,
                                        .openLink = skillLinkOpener(m_props.context) },
                    this);
            } else if constexpr (std::is_same_v<T, List>) {
                // The list gets this column's own depth and adds one for its items, so its bullet
                // is chosen by the level the list stands at. A quote passes the depth on
                // unchanged.
                return new MarketSkillList({ .list = value, .depth = m_props.depth, .context = m_props.context }, this);
            } else if constexpr (std::is_same_v<T, Quote>) {
                return new SkillQuotePiece(value, m_props.depth, m_props.context, this);
            } else if constexpr (std::is_same_v<T, Code>) {
                return new ChatCodeBlock(
                    { .language = value.language, .code = value.text, .style = look, .context = m_props.context },
                    this);
            } else if constexpr (std::is_same_v<T, Table>) {
                return new ChatTable({ .columns = value.columns,
                                         .header = value.header,
                                         .rows = value.rows,
                                         .style = look,
                                         .context = m_props.context },
                    this);
            } else {
                // This branch takes whatever the ones above do not. A block type added to the
                // variant without its own branch would compile and be drawn as a rule.
                return skillRulePiece(this);
            }
        },
        block.value);
}

QWidget *MarketSkillBlocks::piece(qsizetype index) const
{
    // An index below zero or past the end gives null.
    return m_pieces.value(index, nullptr);
}

qreal MarketSkillBlocks::firstBaseline() const
{
    // With no pieces the column itself is measured, so a list item without blocks still has a
    // baseline to answer with.
    if (m_pieces.isEmpty())
        return ChatMarkdownBlocks::firstBaseline(*this, style());
    // The offsets added below are positions set by the layout, so the result holds only once the
    // pieces have been laid out.
    const QWidget &first = *m_pieces.first();
    if (const auto *list = qobject_cast<const MarketSkillList *>(&first))
        return first.y() + list->firstBaseline();
    // The quote piece has no Q_OBJECT macro, which qobject_cast needs, hence the dynamic_cast.
    if (const auto *quote = dynamic_cast<const SkillQuotePiece *>(&first))
        return first.y() + quote->firstBaseline();
    return first.y() + ChatMarkdownBlocks::firstBaseline(first, style());
}

QSize MarketSkillBlocks::hint(const QWidget &piece, int width)
{
    return ChatMarkdownBlocks::hint(piece, width);
}

QSize MarketSkillBlocks::sizeHint() const
{
    return hint(*this, m_width);
}

void MarketSkillBlocks::resizeEvent(QResizeEvent *event)
{
    // Kept for sizeHint, which asks for the height at this width; it is -1 until the first resize.
    m_width = width();
    QWidget::resizeEvent(event);
}

} // namespace quenby
