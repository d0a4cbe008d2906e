#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace quenby {

// The blocks of a markdown file for the Files tab's preview: a flat, line-based reading
// with no nesting. Inline markup stays in the texts for the view to draw.
namespace MarkdownBlocks {

struct Heading
{
    int level = 1;
    QString text;
    friend bool operator==(const Heading &, const Heading &) = default;
};

struct Paragraph
{
    QString text;
    friend bool operator==(const Paragraph &, const Paragraph &) = default;
};

// One list item; `ordered` holds its number, absent for a bullet.
struct Item
{
    QString text;
    std::optional<qint64> ordered;
    friend bool operator==(const Item &, const Item &) = default;
};

struct Code
{
    QString text;
    friend bool operator==(const Code &, const Code &) = default;
};

struct Quote
{
    QString text;
    friend bool operator==(const Quote &, const Quote &) = default;
};

struct Rule
{
    friend bool operator==(const Rule &, const Rule &) = default;
};

// One preview block; the cases keep this order.
struct Block
{
    std::variant<Heading, Paragraph, Item, Code, Quote, Rule> value;
    friend bool operator==(const Block &, const Block &) = default;
};

// The blocks of a whole markdown text in document order; it cannot fail.
[[nodiscard]] QList<Block> parse(const QString &text);

} // namespace MarkdownBlocks
} // namespace quenby
