#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <initializer_list>
#include <optional>
#include <variant>

namespace quenby {

// A reply's Markdown turned into the small tree of blocks and styled spans that the chat
// draws with its own views (agent text never reaches a rich-text engine).
namespace ChatMarkdown {

// One run of text with one style.
struct Span
{
    // Inline styling: a bit set over a signed raw value.
    struct Style
    {
        int rawValue = 0;

        static const Style bold;
        static const Style italic;
        static const Style code;
        static const Style strike;

        [[nodiscard]] static constexpr Style of(std::initializer_list<Style> members)
        {
            Style result;
            for (const Style member : members)
                result.rawValue |= member.rawValue;
            return result;
        }
        [[nodiscard]] constexpr bool isEmpty() const { return rawValue == 0; }
        [[nodiscard]] constexpr bool contains(Style member) const
        {
            return (rawValue & member.rawValue) == member.rawValue;
        }
        [[nodiscard]] constexpr Style operator|(Style other) const { return Style { rawValue | other.rawValue }; }
        [[nodiscard]] constexpr Style operator&(Style other) const { return Style { rawValue & other.rawValue }; }
        constexpr Style &operator|=(Style other)
        {
            rawValue |= other.rawValue;
            return *this;
        }
        friend constexpr bool operator==(Style, Style) = default;
    };

    QString text;
    Style style;
    // Kept as written by the agent; views open it only through the checked link opener.
    std::optional<QUrl> link;

    Span() = default;
    Span(QString text, Style style, std::optional<QUrl> link = std::nullopt)
        : text(std::move(text))
        , style(style)
        , link(std::move(link))
    { }
    friend bool operator==(const Span &, const Span &) = default;
};

inline constexpr Span::Style Span::Style::bold { 1 };
inline constexpr Span::Style Span::Style::italic { 2 };
inline constexpr Span::Style Span::Style::code { 4 };
inline constexpr Span::Style Span::Style::strike { 8 };

// A table column's alignment.
enum class Alignment { leading, center, trailing };

struct Block;

struct ListItem
{
    // The item's ordinal in an ordered list; absent in an unordered one.
    std::optional<int> number;
    QList<Block> blocks;
    // Compared out of line: `Block` is not complete here, and a defaulted comparison would
    // need it to be.
    friend bool operator==(const ListItem &, const ListItem &);
};

// A table cell is a list of spans, a row a list of cells.
using Cell = QList<Span>;
using Row = QList<Cell>;

struct Heading
{
    int level = 1;
    QList<Span> spans;
    friend bool operator==(const Heading &, const Heading &) = default;
};

struct Paragraph
{
    QList<Span> spans;
    friend bool operator==(const Paragraph &, const Paragraph &) = default;
};

struct List
{
    bool ordered = false;
    QList<ListItem> items;
    friend bool operator==(const List &, const List &) = default;
};

struct Quote
{
    QList<Block> blocks;
    friend bool operator==(const Quote &, const Quote &);
};

struct Code
{
    std::optional<QString> language;
    QString text;
    friend bool operator==(const Code &, const Code &) = default;
};

struct Table
{
    QList<Alignment> columns;
    Row header;
    QList<Row> rows;
    friend bool operator==(const Table &, const Table &) = default;
};

struct Rule
{
    friend bool operator==(const Rule &, const Rule &) = default;
};

// One chat block; the cases keep this order.
struct Block
{
    std::variant<Heading, Paragraph, List, Quote, Code, Table, Rule> value;
    friend bool operator==(const Block &, const Block &) = default;
};

// The blocks of a Markdown text in reading order; an empty list for blank text.
[[nodiscard]] QList<Block> blocks(const QString &text);

// The inline runs of one piece of Markdown whose block syntax was read already (a heading's
// words, a list item's): emphasis, strong emphasis, code spans, links and strike-through, with
// no block read from it ("# x" or "1. x" stay words) and raw HTML kept as literal text. Each
// line is read on its own and lines are joined by a line-feed span; blanks at the ends stay
// as written. When the reader gives up, the text comes back as one plain span.
[[nodiscard]] QList<Span> inlineSpans(const QString &text);

// The part of a streaming reply that is safe to draw now: an unfinished last line made only
// of Markdown marker characters is held back so half-typed syntax does not flash.
[[nodiscard]] QString streaming(const QString &text);

// The texts of the spans joined with nothing between them.
[[nodiscard]] QString plainText(const QList<Span> &spans);

} // namespace ChatMarkdown
} // namespace quenby
