/*
 * Turns markdown text into a column of widgets, one for each parsed block. New text goes through
 * `setProps` to `rebuild`, which drops the old widgets, parses the whole text and asks `block` for
 * each new piece. Blocks with words end in a `ChatText`, placed bare, beside a painted marker, or
 * on a painted ground. Link clicks come back through the props held at that moment, so a new
 * handler needs no rebuild.
 */
#include "Shell/AgentFiles/FilesMarkdown.h"

#include "Conversation/ChatMarkdown.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Chat/Markdown/ChatInline.h"
#include "Shell/Chat/Markdown/ChatText.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitRule.h"
#include "Shell/Kit/KitShape.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

using Token = WorkspaceTheme::Token;

constexpr qreal markdownBodySize = 13.5;
constexpr qreal markdownLineSpacing = 4.1;
constexpr int markdownCodeRadius = 10;
constexpr int markdownDot = 5;
// The dot's centre sits this far above the first line's baseline.
constexpr int markdownDotLift = 4;
constexpr int markdownMarkerGap = 8;

// What sets one kind of words apart; `tracking` is extra space between letters in absolute units,
// so a negative value draws them closer and 0 leaves the font as it is.
struct MarkdownFace
{
    qreal size;
    QFont::Weight weight;
    qreal tracking;
};

// Levels past 2 share the smallest face, so a level 3 and a level 6 heading look alike.
MarkdownFace markdownHeadingFace(int level)
{
    if (level <= 1)
        return { 22, QFont::DemiBold, -0.66 };
    if (level == 2)
        return { 16, QFont::DemiBold, -0.32 };
    return { 14, QFont::DemiBold, -0.32 };
}

// The words of one block: its inline markup drawn, in the face given.
ChatText *markdownWords(const QString &text, MarkdownFace face, Token color, qreal lineSpacing, QMargins padding,
    const std::function<void(const QUrl &)> &openLink)
{
    QList<ChatInline::Run> runs
        = ChatInline::text(ChatMarkdown::inlineSpans(text), face.size, face.weight, /*serif=*/false);
    // Each run carries its own font, since a code span or emphasis may differ from its neighbours,
    // so the tracking is added run by run and the rest of each font is kept.
    if (face.tracking != 0) {
        for (ChatInline::Run &run : runs) {
            QFont font = run.format.font();
            font.setLetterSpacing(QFont::AbsoluteSpacing, face.tracking);
            run.format.setFont(font, QTextCharFormat::FontPropertiesAll);
        }
    }
    return new ChatText({ .runs = std::move(runs),
        .color = color,
        .alignment = Qt::AlignLeft,
        .lineSpacing = lineSpacing,
        .wraps = true,
        .padding = padding,
        .openLink = [openLink](const QUrl &link) {
            // Calling an empty `std::function` throws, hence the test.
            if (openLink)
                openLink(link);
        } });
}

// A list item's marker, painted level with the first line of the item's words: a dot whose
// centre sits a little above that line's baseline, or the number the source gives.
class MarkdownMarker final : public QWidget
{
public:
    MarkdownMarker(std::optional<qint64> number, const ChatText *words)
        : m_number(number)
        , m_words(words)
    {
        // The width is fixed here from the number's own text, so a longer number pushes its words
        // further right. The least height leaves a full line of room for the digits.
        const QFontMetrics metrics(numberFont());
        setFixedWidth(m_number ? metrics.horizontalAdvance(numberText()) : markdownDot);
        setMinimumHeight(metrics.height());
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Read at each paint, in the words' own coordinates. It holds for the marker too because
        // both start at the top of the same row.
        const qreal baseline = m_words->firstBaseline();
        if (!m_number) {
            // With a baseline at 14 the dot runs from 7.5 to 12.5, its centre at 10.
            const QRectF dot(0, baseline - markdownDotLift - markdownDot / 2.0, markdownDot, markdownDot);
            painter.setPen(Qt::NoPen);
            painter.setBrush(WorkspaceTheme::ink());
            painter.drawEllipse(dot);
            return;
        }
        painter.setFont(numberFont());
        painter.setPen(WorkspaceTheme::secondary());
        painter.drawText(QPointF(0, baseline), numberText());
    }

private:
    static QFont numberFont() { return WorkspaceFont::font(markdownBodySize); }
    // The 0 is never shown: both callers ask for this text only when there is a number.
    [[nodiscard]] QString numberText() const { return QString::number(m_number.value_or(0)) + u'.'; }

    std::optional<qint64> m_number;
    // Not owned. The words sit in the same row and must be alive whenever the marker paints.
    const ChatText *m_words;
};

// A block drawn on something: a code block on its rounded dark well, a quote beside its bar.
class MarkdownGround final : public QWidget
{
public:
    enum class Kind { codeWell, quoteBar };

    MarkdownGround(Kind kind, QWidget *inside, QMargins outer, QMargins inner)
        : m_kind(kind)
        , m_outer(outer)
    {
        auto *column = new QVBoxLayout(this);
        // The layout keeps both margins clear, while painting takes off only the outer one. For a
        // code block that puts the well 6 down and its text 16 down, leaving 10 of well around the
        // text.
        column->setContentsMargins(outer + inner);
        column->setSpacing(0);
        column->addWidget(inside);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRectF ground = QRectF(rect()).marginsRemoved(m_outer.toMarginsF());
        if (m_kind == Kind::codeWell) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillPath(KitShape::roundedRect(ground, markdownCodeRadius), WorkspaceTheme::codeBG());
            return;
        }
        painter.fillRect(QRectF(ground.left(), ground.top(), 2, ground.height()), WorkspaceTheme::lineStrong());
    }

private:
    Kind m_kind;
    QMargins m_outer;
};

} // namespace

FilesMarkdown::FilesMarkdown(Props props, QWidget *parent)
    : QWidget(parent)
{
    KitIdentity::setIdentifier(*this, u"files-markdown"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Comes after the layout is set, because `rebuild` fills that layout.
    setProps(std::move(props));
}

FilesMarkdown::~FilesMarkdown() = default;

void FilesMarkdown::setProps(Props props)
{
    // Compared before the move below replaces the old text. The test for pieces lets the first
    // call build even when its text equals the default empty one.
    const bool sameText = props.text == m_props.text && !m_pieces.isEmpty();
    m_props = std::move(props);
    if (!sameText)
        rebuild();
}

void FilesMarkdown::rebuild()
{
    // The cast relies on the constructor having installed a `QVBoxLayout`.
    auto *column = static_cast<QVBoxLayout *>(layout());
    // `takeAt` hands over the item but not its widget, so each is disposed of separately; the
    // closing stretch has no widget. Deletion waits for the event loop, so a piece whose own link
    // click led here is not destroyed while still handling it. Until then it remains a child,
    // hence the hiding.
    while (QLayoutItem *item = column->takeAt(0)) {
        if (QWidget *piece = item->widget()) {
            piece->hide();
            piece->deleteLater();
        }
        delete item;
    }
    // Cleared together, so neither list keeps pointers to widgets awaiting deletion.
    m_pieces.clear();
    m_texts.clear();
    m_blocks = MarkdownBlocks::parse(m_props.text);
    for (qsizetype index = 0; index < m_blocks.size(); ++index) {
        QWidget *piece = block(m_blocks[index], index == 0);
        m_pieces.append(piece);
        column->addWidget(piece);
    }
    // Takes the spare height, so a short text stays at the top instead of spreading out.
    column->addStretch();
}

QWidget *FilesMarkdown::block(const MarkdownBlocks::Block &block, bool first)
{
    // Links go through the pane's own check at the moment of the click.
    const std::function<void(const QUrl &)> open = [this](const QUrl &link) {
        if (m_props.openLink)
            m_props.openLink(link);
    };
    const MarkdownFace body { markdownBodySize, QFont::Normal, 0 };
    if (const auto *heading = std::get_if<MarkdownBlocks::Heading>(&block.value)) {
        // The space above parts a heading from the block before it; the first block has none
        // before it.
        const int top = first ? 0 : 16;
        const int bottom = heading->level <= 1 ? 8 : 6;
        ChatText *words = markdownWords(
            heading->text, markdownHeadingFace(heading->level), Token::ink, 0, QMargins(0, top, 0, bottom), open);
        m_texts.append(words);
        return words;
    }
    if (const auto *paragraph = std::get_if<MarkdownBlocks::Paragraph>(&block.value)) {
        ChatText *words
            = markdownWords(paragraph->text, body, Token::secondary, markdownLineSpacing, QMargins(0, 0, 0, 10), open);
        m_texts.append(words);
        return words;
    }
    if (const auto *item = std::get_if<MarkdownBlocks::Item>(&block.value)) {
        ChatText *words = markdownWords(item->text, body, Token::secondary, markdownLineSpacing, {}, open);
        // Here the two lists differ: `m_texts` gets the words, while the caller puts the whole row
        // in `m_pieces`.
        m_texts.append(words);
        auto *row = new QWidget;
        auto *line = new QHBoxLayout(row);
        // A dotted item's words start 19 in: 6 of margin, 5 of dot and 8 of gap.
        line->setContentsMargins(6, 0, 0, 2);
        line->setSpacing(markdownMarkerGap);
        line->addWidget(new MarkdownMarker(item->ordered, words), 0, Qt::AlignTop);
        line->addWidget(words, 1);
        return row;
    }
    if (const auto *code = std::get_if<MarkdownBlocks::Code>(&block.value)) {
        // As written: no markup is read inside a code block. The text takes the colour meant
        // for the dark well, so it reads in both appearances.
        auto *words = new ChatText({ .runs = { ChatInline::plain(code->text, WorkspaceFont::mono(12)) },
            .color = Token::codeFG,
            .alignment = Qt::AlignLeft,
            .lineSpacing = 0,
            .wraps = false,
            .padding = {},
            .openLink = {} });
        // A long line is cut at the well's edge rather than widening the pane.
        words->setMinimumWidth(0);
        words->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        m_texts.append(words);
        return new MarkdownGround(
            MarkdownGround::Kind::codeWell, words, QMargins(0, 6, 0, 6), QMargins(10, 10, 10, 10));
    }
    if (const auto *quote = std::get_if<MarkdownBlocks::Quote>(&block.value)) {
        ChatText *words = markdownWords(quote->text, body, Token::secondary, 0, {}, open);
        m_texts.append(words);
        // The bar is 2 wide and the words start 12 in, which leaves 10 between them.
        return new MarkdownGround(MarkdownGround::Kind::quoteBar, words, QMargins(0, 6, 0, 6), QMargins(12, 0, 0, 0));
    }
    // Whatever matched none of the kinds above is drawn as a rule. It adds nothing to `m_texts`,
    // so an index into that list need not match one into `m_pieces`.
    auto *rule = new QWidget;
    KitLayout::Column(
        { new KitRule({ .dashed = true, .strong = false, .vertical = false }) }, 0, QMargins(0, 10, 0, 10))
        .attachTo(rule);
    return rule;
}

} // namespace quenby
