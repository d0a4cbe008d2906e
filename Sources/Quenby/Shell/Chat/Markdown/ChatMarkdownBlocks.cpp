/*
 * Shows a list of Markdown blocks as a column of widgets, one piece per block at the same index.
 * setProps compares the new list with the one shown, index by index, and leaves a piece alone,
 * updates it in place, replaces it or appends a new one, then drops the surplus. make and update
 * both read the current m_props, so setProps stores the new props before it calls them. Each piece
 * carries its kind as a dynamic property, which update checks before it casts. Sizes come from the
 * column's layout and the baseline from its first piece.
 */
#include "Shell/Chat/Markdown/ChatMarkdownBlocks.h"

#include "Shell/Chat/Markdown/ChatCodeBlock.h"
#include "Shell/Chat/Markdown/ChatInline.h"
#include "Shell/Chat/Markdown/ChatMarkdownContext.h"
#include "Shell/Chat/Markdown/ChatMarkdownList.h"
#include "Shell/Chat/Markdown/ChatMarkdownQuote.h"
#include "Shell/Chat/Markdown/ChatTable.h"
#include "Shell/Chat/Markdown/ChatText.h"
#include "Shell/Kit/DashedRule.h"
#include "Design/WorkspaceFont.h"

#include <QFontMetricsF>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QVariant>

#include <cmath>

namespace quenby {

namespace {

// Which block a piece draws, kept on the piece so a changed block of the same kind updates
// it in place.
enum class ChatPieceKind { text, list, quote, code, table, rule };

// A dynamic property rather than a class check, as a rule is a plain QWidget with no type of its
// own.
constexpr const char *chatPieceKindProperty = "chatPieceKind";

ChatPieceKind chatPieceKindOf(const ChatMarkdown::Block &block)
{
    using namespace ChatMarkdown;
    return std::visit(
        [](const auto &value) {
            using T = std::decay_t<decltype(value)>;
            // Headings and paragraphs share one kind, so a block that turns from paragraph into
            // heading keeps its ChatText and only gets new props.
            if constexpr (std::is_same_v<T, Heading> || std::is_same_v<T, Paragraph>)
                return ChatPieceKind::text;
            else if constexpr (std::is_same_v<T, List>)
                return ChatPieceKind::list;
            else if constexpr (std::is_same_v<T, Quote>)
                return ChatPieceKind::quote;
            else if constexpr (std::is_same_v<T, Code>)
                return ChatPieceKind::code;
            else if constexpr (std::is_same_v<T, Table>)
                return ChatPieceKind::table;
            else
                return ChatPieceKind::rule;
        },
        block.value);
}

std::function<void(const QUrl &)> chatLinkOpener(const std::shared_ptr<const ChatMarkdownContext> &context)
{
    // Holds the context weakly: a text widget with this opener does not keep it alive, and a click
    // after it is gone, or with a null context, does nothing.
    return [weak = std::weak_ptr<const ChatMarkdownContext>(context)](const QUrl &link) {
        if (const auto held = weak.lock())
            held->open(link);
    };
}

qreal chatHeadingSize(const ConversationStyle &style, int level)
{
    // With a body of 14 the first three levels give 19, 17 and 15.5; deeper levels share the body
    // size and stand out from a paragraph by their weight.
    switch (level) {
    case 1:
        return style.body + 5;
    case 2:
        return style.body + 3;
    case 3:
        return style.body + 1.5;
    default:
        return style.body;
    }
}

ChatText::Props chatHeadingProps(
    const ChatMarkdown::Heading &heading, bool first, const ChatMarkdownBlocks::Props &props)
{
    const ConversationStyle &style = props.style;
    QList<ChatInline::Run> runs
        = ChatInline::text(heading.spans, chatHeadingSize(style, heading.level), QFont::DemiBold, style.footer);
    if (heading.level < 3) {
        for (ChatInline::Run &run : runs) {
            run.format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
            run.format.setFontLetterSpacing(-0.3);
        }
    }
    // Added to the column's spacing, not in place of it. With a body of 14, a level 2 heading gets
    // 7 points and a level 3 one 3.5, rounded to 4; the first block gets none, so it starts flush
    // with the top.
    const qreal top = first ? 0 : (heading.level < 3 ? style.body * 0.5 : style.body * 0.25);
    return { .runs = std::move(runs),
        .color = props.color,
        .padding = QMargins(0, int(std::lround(top)), 0, 0),
        .openLink = chatLinkOpener(props.context) };
}

ChatText::Props chatParagraphProps(const ChatMarkdown::Paragraph &paragraph, const ChatMarkdownBlocks::Props &props)
{
    const ConversationStyle &style = props.style;
    return { .runs = ChatInline::text(paragraph.spans, style.body, QFont::Normal, style.footer),
        .color = props.color,
        .lineSpacing = style.footer ? 4.0 : 3.0,
        .openLink = chatLinkOpener(props.context) };
}

ChatText::Props chatTextProps(const ChatMarkdown::Block &block, bool first, const ChatMarkdownBlocks::Props &props)
{
    if (const auto *heading = std::get_if<ChatMarkdown::Heading>(&block.value))
        return chatHeadingProps(*heading, first, props);
    // std::get throws if the block is neither heading nor paragraph, so call this only for blocks
    // of kind text.
    return chatParagraphProps(std::get<ChatMarkdown::Paragraph>(block.value), props);
}

// A dashed rule with 2 points above and below.
QWidget *chatRulePiece()
{
    auto *piece = new QWidget;
    auto *column = new QVBoxLayout(piece);
    column->setContentsMargins(0, 2, 0, 2);
    column->addWidget(new DashedRule(false, piece));
    return piece;
}

} // namespace

ChatMarkdownBlocks::ChatMarkdownBlocks(Props props, QWidget *parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_props.depth = -1; // nothing is shown yet, so nothing counts as the same
    setProps(std::move(props));
}

ChatMarkdownBlocks::~ChatMarkdownBlocks() = default;

void ChatMarkdownBlocks::setProps(Props props)
{
    // Worked out before m_props is replaced below. Contexts are compared by pointer, so a new
    // context object with equal contents still counts as a change.
    const bool sameLook = props.style == m_props.style && props.depth == m_props.depth && props.color == m_props.color
        && props.context == m_props.context;
    // Taken out of m_props so the old blocks outlive the assignment and can be compared in the
    // loop.
    const QList<ChatMarkdown::Block> shown = std::exchange(m_props.blocks, {});
    m_props = std::move(props);
    m_column->setSpacing(int(std::lround(m_props.style.body * 0.65)));

    for (qsizetype i = 0; i < m_props.blocks.size(); ++i) {
        const ChatMarkdown::Block &block = m_props.blocks.at(i);
        const bool first = i == 0;
        if (i < m_pieces.size()) {
            // Blocks are matched by index alone: with A, B, C shown and A, X, C, D given in the
            // same look, A and C are skipped, X goes to update and D is appended. The index also
            // fixes first, so a skipped heading's top padding is still right.
            if (sameLook && i < shown.size() && shown.at(i) == block)
                continue;
            if (update(*m_pieces.at(i), block, first))
                continue;
            // A change of kind needs another widget. The old piece is deleted at once, not with
            // deleteLater, so setProps must not run from inside one of its event handlers.
            QWidget *old = m_pieces.at(i);
            m_column->removeWidget(old);
            delete old;
            m_pieces[i] = make(block, first);
            m_column->insertWidget(int(i), m_pieces.at(i));
            continue;
        }
        m_pieces.append(make(block, first));
        m_column->addWidget(m_pieces.last());
    }
    // Surplus pieces go from the end, which keeps the indexes of the rest; an empty list removes
    // them all.
    while (m_pieces.size() > m_props.blocks.size()) {
        QWidget *old = m_pieces.takeLast();
        m_column->removeWidget(old);
        delete old;
    }
}

QWidget *ChatMarkdownBlocks::make(const ChatMarkdown::Block &block, bool first)
{
    QWidget *piece = nullptr;
    const ChatPieceKind kind = chatPieceKindOf(block);
    switch (kind) {
    case ChatPieceKind::text:
        piece = new ChatText(chatTextProps(block, first, m_props), this);
        break;
    case ChatPieceKind::list:
        piece = new ChatMarkdownList({ .list = std::get<ChatMarkdown::List>(block.value),
                                         .style = m_props.style,
                                         .depth = m_props.depth,
                                         .color = m_props.color,
                                         .context = m_props.context },
            this);
        break;
    case ChatPieceKind::quote:
        piece = new ChatMarkdownQuote({ .blocks = std::get<ChatMarkdown::Quote>(block.value).blocks,
                                          .style = m_props.style,
                                          .depth = m_props.depth,
                                          .context = m_props.context },
            this);
        break;
    case ChatPieceKind::code: {
        const auto &code = std::get<ChatMarkdown::Code>(block.value);
        piece = new ChatCodeBlock(
            { .language = code.language, .code = code.text, .style = m_props.style, .context = m_props.context }, this);
        break;
    }
    case ChatPieceKind::table: {
        const auto &table = std::get<ChatMarkdown::Table>(block.value);
        piece = new ChatTable({ .columns = table.columns,
                                  .header = table.header,
                                  .rows = table.rows,
                                  .style = m_props.style,
                                  .context = m_props.context },
            this);
        break;
    }
    case ChatPieceKind::rule:
        piece = chatRulePiece();
        piece->setParent(this);
        break;
    }
    // Must be set on each new piece: without it the property reads as 0, which is the value of
    // text, and update would cast to the wrong class.
    piece->setProperty(chatPieceKindProperty, int(kind));
    return piece;
}

bool ChatMarkdownBlocks::update(QWidget &piece, const ChatMarkdown::Block &block, bool first)
{
    const ChatPieceKind kind = chatPieceKindOf(block);
    if (piece.property(chatPieceKindProperty).toInt() != int(kind))
        return false;
    switch (kind) {
    case ChatPieceKind::text:
        static_cast<ChatText &>(piece).setProps(chatTextProps(block, first, m_props));
        break;
    case ChatPieceKind::list:
        static_cast<ChatMarkdownList &>(piece).setProps({ .list = std::get<ChatMarkdown::List>(block.value),
            .style = m_props.style,
            .depth = m_props.depth,
            .color = m_props.color,
            .context = m_props.context });
        break;
    case ChatPieceKind::quote:
        static_cast<ChatMarkdownQuote &>(piece).setProps({ .blocks = std::get<ChatMarkdown::Quote>(block.value).blocks,
            .style = m_props.style,
            .depth = m_props.depth,
            .context = m_props.context });
        break;
    case ChatPieceKind::code: {
        const auto &code = std::get<ChatMarkdown::Code>(block.value);
        static_cast<ChatCodeBlock &>(piece).setProps(
            { .language = code.language, .code = code.text, .style = m_props.style, .context = m_props.context });
        break;
    }
    case ChatPieceKind::table: {
        const auto &table = std::get<ChatMarkdown::Table>(block.value);
        static_cast<ChatTable &>(piece).setProps({ .columns = table.columns,
            .header = table.header,
            .rows = table.rows,
            .style = m_props.style,
            .context = m_props.context });
        break;
    }
    // A rule shows nothing from the block or the style, so the piece stands as it is and still
    // counts as updated.
    case ChatPieceKind::rule:
        break;
    }
    return true;
}

QWidget *ChatMarkdownBlocks::piece(qsizetype index) const
{
    // Null for an index out of range, negative ones included.
    return m_pieces.value(index, nullptr);
}

qreal ChatMarkdownBlocks::firstBaseline() const
{
    if (m_pieces.isEmpty())
        return QFontMetricsF(WorkspaceFont::font(m_props.style.body)).ascent();
    const QWidget &first = *m_pieces.first();
    return first.y() + firstBaseline(first, m_props.style);
}

QSize ChatMarkdownBlocks::hint(const QWidget &piece, int width)
{
    const QLayout *layout = piece.layout();
    if (!layout)
        return {};
    QSize size = layout->sizeHint();
    // Only the height is recomputed, since text wrapped at a narrower width needs more lines. A
    // width of 0 or less leaves the layout's plain hint.
    if (width > 0 && layout->hasHeightForWidth())
        size.setHeight(layout->totalHeightForWidth(width));
    return size;
}

QSize ChatMarkdownBlocks::sizeHint() const
{
    return hint(*this, m_width);
}

void ChatMarkdownBlocks::resizeEvent(QResizeEvent *event)
{
    // Remembered so that sizeHint answers with the height needed at the width the widget really
    // has.
    m_width = width();
    QWidget::resizeEvent(event);
}

qreal ChatMarkdownBlocks::firstBaseline(const QWidget &piece, const ConversationStyle &style)
{
    // Each piece measures its baseline in its own coordinates, and the caller adds the piece's y.
    // A rule matches no cast and falls through to the ascent of the body font, as if it were a
    // line of text.
    if (const auto *text = qobject_cast<const ChatText *>(&piece))
        return text->firstBaseline();
    if (const auto *list = qobject_cast<const ChatMarkdownList *>(&piece))
        return list->firstBaseline();
    if (const auto *quote = qobject_cast<const ChatMarkdownQuote *>(&piece))
        return quote->firstBaseline();
    if (const auto *code = qobject_cast<const ChatCodeBlock *>(&piece))
        return code->firstBaseline();
    if (const auto *table = qobject_cast<const ChatTable *>(&piece))
        return table->firstBaseline();
    return QFontMetricsF(WorkspaceFont::font(style.body)).ascent();
}

} // namespace quenby
