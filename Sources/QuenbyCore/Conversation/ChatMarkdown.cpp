/*
 * Reads Markdown through md4c into blocks and styled spans. md_parse calls TreeBuilder's static
 * callbacks, which grow a tree of nodes under root; blocksOfNode and blocksOfChildren then walk it
 * recursively and make the Block values, with merged joining neighbouring spans of equal look.
 * inlineSpans uses the same builder line by line but keeps just the spans and puts outer blanks
 * back. streaming works on the raw text and holds back an unfinished last line of marker
 * characters. When md_parse fails, the source is returned as unstyled text.
 */
#include "Conversation/ChatMarkdown.h"

#include "Support/TextRules.h"

#include <QHash>
#include <QStringList>

#include <md4c.h>

#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace quenby::ChatMarkdown {

namespace {

// Deeper block nesting than this is read into the innermost allowed block: agent text such
// as thousands of ">" would otherwise build a tree whose recursive walk overflows the stack.
constexpr int maximumDepth = 48;

// Tables and strikethrough on top of CommonMark. Autolinks stay strict (only <scheme:...>),
// so no link target is invented from bare text; raw HTML is read as literal text because
// the chat never renders it.
constexpr unsigned readerFlags = MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH | MD_FLAG_NOHTML;

// The root has kind none. Together with list items, rows, cells and other, it has no block of its
// own in blocksOfNode, which goes on with the children instead.
enum class Kind {
    none,
    paragraph,
    heading,
    code,
    orderedList,
    unorderedList,
    listItem,
    quote,
    rule,
    table,
    headerRow,
    row,
    cell,
    other,
};

struct Node;

// A child is a span or a further node.
struct Child
{
    // Null means the child is the span; otherwise the span is unused. Nodes live on the heap, so
    // the raw pointers in TreeBuilder's stack stay valid while a children vector grows.
    std::unique_ptr<Node> node;
    Span span;
};

struct Node
{
    Kind kind = Kind::none;
    int level = 0; // heading
    std::optional<QString> language; // code block
    int ordinal = 0; // list item
    QList<Alignment> alignments; // table
    int column = 0; // table cell
    int nextOrdinal = 1; // ordered list: the ordinal of its next item
    int cells = 0; // table row: the cells entered so far
    // Text and blocks stay mixed in reading order, so a list item can hold a line of text followed
    // by a nested list.
    std::vector<Child> children;
};

// The named entities replies actually use; numeric references cover every other character.
const QHash<QString, QString> &namedEntities()
{
    // Built once, on first use. Names are held without "&" and ";", and case matters: "dagger" and
    // "Dagger" are two characters.
    static const QHash<QString, QString> table = {
        { u"amp"_s, u"&"_s },
        { u"lt"_s, u"<"_s },
        { u"gt"_s, u">"_s },
        { u"quot"_s, u"\""_s },
        { u"apos"_s, u"'"_s },
        { u"nbsp"_s, u"\u00A0"_s },
        { u"copy"_s, u"\u00A9"_s },
        { u"reg"_s, u"\u00AE"_s },
        { u"trade"_s, u"\u2122"_s },
        { u"hellip"_s, u"\u2026"_s },
        { u"mdash"_s, u"\u2014"_s },
        { u"ndash"_s, u"\u2013"_s },
        { u"lsquo"_s, u"\u2018"_s },
        { u"rsquo"_s, u"\u2019"_s },
        { u"ldquo"_s, u"\u201C"_s },
        { u"rdquo"_s, u"\u201D"_s },
        { u"laquo"_s, u"\u00AB"_s },
        { u"raquo"_s, u"\u00BB"_s },
        { u"bull"_s, u"\u2022"_s },
        { u"middot"_s, u"\u00B7"_s },
        { u"times"_s, u"\u00D7"_s },
        { u"divide"_s, u"\u00F7"_s },
        { u"minus"_s, u"\u2212"_s },
        { u"plusmn"_s, u"\u00B1"_s },
        { u"deg"_s, u"\u00B0"_s },
        { u"micro"_s, u"\u00B5"_s },
        { u"para"_s, u"\u00B6"_s },
        { u"sect"_s, u"\u00A7"_s },
        { u"euro"_s, u"\u20AC"_s },
        { u"pound"_s, u"\u00A3"_s },
        { u"yen"_s, u"\u00A5"_s },
        { u"cent"_s, u"\u00A2"_s },
        { u"larr"_s, u"\u2190"_s },
        { u"uarr"_s, u"\u2191"_s },
        { u"rarr"_s, u"\u2192"_s },
        { u"darr"_s, u"\u2193"_s },
        { u"harr"_s, u"\u2194"_s },
        { u"lArr"_s, u"\u21D0"_s },
        { u"rArr"_s, u"\u21D2"_s },
        { u"hArr"_s, u"\u21D4"_s },
        { u"le"_s, u"\u2264"_s },
        { u"ge"_s, u"\u2265"_s },
        { u"ne"_s, u"\u2260"_s },
        { u"asymp"_s, u"\u2248"_s },
        { u"infin"_s, u"\u221E"_s },
        { u"sup2"_s, u"\u00B2"_s },
        { u"sup3"_s, u"\u00B3"_s },
        { u"frac12"_s, u"\u00BD"_s },
        { u"frac14"_s, u"\u00BC"_s },
        { u"frac34"_s, u"\u00BE"_s },
        { u"iexcl"_s, u"\u00A1"_s },
        { u"iquest"_s, u"\u00BF"_s },
        { u"shy"_s, u"\u00AD"_s },
        { u"ensp"_s, u"\u2002"_s },
        { u"emsp"_s, u"\u2003"_s },
        { u"thinsp"_s, u"\u2009"_s },
        { u"zwj"_s, u"\u200D"_s },
        { u"zwnj"_s, u"\u200C"_s },
        { u"dagger"_s, u"\u2020"_s },
        { u"Dagger"_s, u"\u2021"_s },
        { u"prime"_s, u"\u2032"_s },
        { u"check"_s, u"\u2713"_s },
        { u"star"_s, u"\u2606"_s },
        { u"hearts"_s, u"\u2665"_s },
        { u"auml"_s, u"\u00E4"_s },
        { u"ouml"_s, u"\u00F6"_s },
        { u"uuml"_s, u"\u00FC"_s },
        { u"Auml"_s, u"\u00C4"_s },
        { u"Ouml"_s, u"\u00D6"_s },
        { u"Uuml"_s, u"\u00DC"_s },
        { u"szlig"_s, u"\u00DF"_s },
        { u"eacute"_s, u"\u00E9"_s },
        { u"egrave"_s, u"\u00E8"_s },
        { u"aacute"_s, u"\u00E1"_s },
        { u"agrave"_s, u"\u00E0"_s },
        { u"ccedil"_s, u"\u00E7"_s },
        { u"ntilde"_s, u"\u00F1"_s },
        { u"oacute"_s, u"\u00F3"_s },
        { u"uacute"_s, u"\u00FA"_s },
        { u"iacute"_s, u"\u00ED"_s },
        { u"alpha"_s, u"\u03B1"_s },
        { u"beta"_s, u"\u03B2"_s },
        { u"gamma"_s, u"\u03B3"_s },
        { u"delta"_s, u"\u03B4"_s },
        { u"lambda"_s, u"\u03BB"_s },
        { u"mu"_s, u"\u03BC"_s },
        { u"pi"_s, u"\u03C0"_s },
        { u"sigma"_s, u"\u03C3"_s },
        { u"Delta"_s, u"\u0394"_s },
        { u"Sigma"_s, u"\u03A3"_s },
        { u"Omega"_s, u"\u03A9"_s },
    };
    return table;
}

// One entity as the reader reports it ("&amp;", "&#65;", "&#x1F600;"). A reference to no
// character, a surrogate or a number past U+10FFFF reads as U+FFFD, as HTML does; an
// unknown name stays as written.
QString decodeEntity(const QString &entity)
{
    if (entity.size() < 3 || !entity.startsWith(u'&') || !entity.endsWith(u';'))
        return entity;
    const QString body = entity.mid(1, entity.size() - 2);
    if (body.startsWith(u'#')) {
        const bool hex = body.size() > 1 && (body.at(1) == u'x' || body.at(1) == u'X');
        const QString digits = body.mid(hex ? 2 : 1);
        bool ok = false;
        // A longer run of digits is not converted and leaves ok false, so it reads as U+FFFD.
        // "&#x41;" is hexadecimal with digits "41", value 65, and gives "A".
        const qulonglong value = digits.size() <= 8 ? digits.toULongLong(&ok, hex ? 16 : 10) : 0;
        const auto code = static_cast<char32_t>(value);
        if (!ok || value == 0 || value > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return u"\uFFFD"_s;
        return TextRules::scalarText(code);
    }
    // The default is the whole entity, so an unknown name keeps its "&" and ";".
    return namedEntities().value(body, entity);
}

QString fromUtf8(const MD_CHAR *text, MD_SIZE size)
{
    // The reader's text is a slice of its input without a closing null, so the size has to be
    // passed. It counts bytes, not characters.
    return QString::fromUtf8(text, static_cast<qsizetype>(size));
}

QString attributeText(const MD_ATTRIBUTE &attribute)
{
    QString result;
    // An attribute that was not given, such as the language of an indented code block, has no
    // text, and its offsets may be null too, so they must not be read.
    if (attribute.text == nullptr)
        return result;
    // The offsets have one entry more than the types, and that last one equals the size, which
    // ends the loop and makes i + 1 valid. "a&amp;b" has offsets 0, 1, 6 and 7 and gives "a&b".
    for (int i = 0; attribute.substr_offsets[i] < attribute.size; ++i) {
        const MD_OFFSET start = attribute.substr_offsets[i];
        const MD_OFFSET end = attribute.substr_offsets[i + 1];
        const QString chunk = fromUtf8(attribute.text + start, end - start);
        switch (attribute.substr_types[i]) {
        case MD_TEXT_ENTITY:
            result += decodeEntity(chunk);
            break;
        case MD_TEXT_NULLCHAR:
            result += u"\uFFFD"_s;
            break;
        default:
            result += chunk;
            break;
        }
    }
    return result;
}

// Walks the reader's callbacks straight into a tree: each block the reader enters is one
// node (so block identity and nesting are those of the reader), each text run one span.
class TreeBuilder
{
public:
    Node root;

    // md4c takes plain function pointers, so the callbacks are static and the builder comes back
    // as the user pointer. Returning 0 lets the parse go on; another value would stop it.
    static int enterBlock(MD_BLOCKTYPE type, void *detail, void *self)
    {
        static_cast<TreeBuilder *>(self)->enter(type, detail);
        return 0;
    }
    static int leaveBlock(MD_BLOCKTYPE type, void *, void *self)
    {
        static_cast<TreeBuilder *>(self)->leave(type);
        return 0;
    }
    static int enterSpan(MD_SPANTYPE type, void *detail, void *self)
    {
        static_cast<TreeBuilder *>(self)->spanChange(type, detail, +1);
        return 0;
    }
    static int leaveSpan(MD_SPANTYPE type, void *detail, void *self)
    {
        static_cast<TreeBuilder *>(self)->spanChange(type, detail, -1);
        return 0;
    }
    static int text(MD_TEXTTYPE type, const MD_CHAR *text, MD_SIZE size, void *self)
    {
        static_cast<TreeBuilder *>(self)->addText(type, fromUtf8(text, size));
        return 0;
    }

private:
    // Holds the address of this object's own root, so a builder must not be copied or moved.
    // Entering a block pushes one entry and leaving pops one, including blocks that make no node.
    std::vector<Node *> m_stack { &root };
    // Counts the nodes open below the root, not the stack entries, which can repeat a node.
    int m_depth = 0;
    bool m_inHeader = false;
    // The styles are counters rather than flags, because emphasis can stand inside emphasis and
    // leaving the inner one must not end the outer.
    int m_emphasis = 0;
    int m_strong = 0;
    int m_code = 0;
    int m_strike = 0;
    // The targets of the open links. An unusable target is held as none, so that leaving a link
    // removes its own entry.
    std::vector<std::optional<QUrl>> m_links;

    Node *current() const { return m_stack.back(); }

    void enter(MD_BLOCKTYPE type, void *detail)
    {
        // The document, the table's head and its body add no level of their own.
        if (type == MD_BLOCK_DOC || type == MD_BLOCK_THEAD || type == MD_BLOCK_TBODY) {
            m_inHeader = type == MD_BLOCK_THEAD;
            // The same node goes on the stack twice, which keeps the push and pop balanced; leave
            // sees two equal entries and does not lower the depth.
            m_stack.push_back(current());
            return;
        }
        Node *parent = current();
        // With 60 nested quotes, 48 become nodes and the text of the deeper ones lands in the
        // 48th. The parent is pushed again so that leave still has an entry to pop.
        if (m_depth >= maximumDepth) {
            m_stack.push_back(parent);
            return;
        }
        auto node = std::make_unique<Node>();
        switch (type) {
        case MD_BLOCK_QUOTE:
            node->kind = Kind::quote;
            break;
        case MD_BLOCK_UL:
            node->kind = Kind::unorderedList;
            break;
        case MD_BLOCK_OL: {
            node->kind = Kind::orderedList;
            const unsigned start = static_cast<const MD_BLOCK_OL_DETAIL *>(detail)->start;
            // Capped at nine digits, the longest list number CommonMark allows, which keeps the
            // value well inside int. A list that starts at 3 numbers its items 3, 4, 5 whatever
            // numbers the later items were written with.
            node->nextOrdinal = start > 999999999u ? 999999999 : static_cast<int>(start);
            break;
        }
        case MD_BLOCK_LI:
            node->kind = Kind::listItem;
            // md4c reports only the list's start, so an item's ordinal is its position.
            if (parent->kind == Kind::orderedList)
                node->ordinal = parent->nextOrdinal++;
            break;
        case MD_BLOCK_HR:
            node->kind = Kind::rule;
            break;
        case MD_BLOCK_H:
            node->kind = Kind::heading;
            node->level = static_cast<int>(static_cast<const MD_BLOCK_H_DETAIL *>(detail)->level);
            break;
        case MD_BLOCK_CODE: {
            node->kind = Kind::code;
            // md4c gives the first word after the fence as the language; without one the field
            // stays none.
            const QString language = attributeText(static_cast<const MD_BLOCK_CODE_DETAIL *>(detail)->lang);
            if (!language.isEmpty())
                node->language = language;
            break;
        }
        case MD_BLOCK_P:
            node->kind = Kind::paragraph;
            break;
        case MD_BLOCK_TABLE:
            node->kind = Kind::table;
            break;
        case MD_BLOCK_TR:
            node->kind = m_inHeader ? Kind::headerRow : Kind::row;
            break;
        case MD_BLOCK_TH:
        case MD_BLOCK_TD: {
            node->kind = Kind::cell;
            // The row does the counting, so its first cell gets column 0 and the next one 1.
            node->column = parent->cells++;
            addColumn(parent, static_cast<const MD_BLOCK_TD_DETAIL *>(detail)->align);
            break;
        }
        default:
            node->kind = Kind::other;
            break;
        }
        // Taken before the move, which leaves the unique_ptr empty. The node itself stays where it
        // is, now owned by its parent.
        Node *entered = node.get();
        parent->children.push_back(Child { std::move(node), {} });
        m_stack.push_back(entered);
        ++m_depth;
    }

    // md4c tells a column's alignment on each cell; the header row's cells fix them.
    void addColumn(const Node *row, MD_ALIGN align)
    {
        if (row->kind != Kind::headerRow || m_stack.size() < 2)
            return;
        // The cell is not on the stack yet, so the top entry is its row and the one below is the
        // table, pushed a second time by the table head. Calling this after the cell is pushed
        // would find the row here instead.
        Node *table = m_stack[m_stack.size() - 2];
        if (table->kind != Kind::table)
            return;
        // A column without a stated alignment counts as leading, like a left-aligned one. One
        // entry is added for each header cell, so the list's size is the number of columns.
        table->alignments.append(align == MD_ALIGN_CENTER ? Alignment::center
                : align == MD_ALIGN_RIGHT                 ? Alignment::trailing
                                                          : Alignment::leading);
    }

    void leave(MD_BLOCKTYPE type)
    {
        if (type == MD_BLOCK_THEAD)
            m_inHeader = false;
        Node *left = m_stack.back();
        m_stack.pop_back();
        // A block with its own node has a different node below it. A block that pushed its parent
        // again has the same one below and never raised the depth, so it must not lower it.
        if (left != current())
            --m_depth;
    }

    void spanChange(MD_SPANTYPE type, void *detail, int step)
    {
        switch (type) {
        case MD_SPAN_EM:
            m_emphasis += step;
            break;
        case MD_SPAN_STRONG:
            m_strong += step;
            break;
        case MD_SPAN_CODE:
            m_code += step;
            break;
        case MD_SPAN_DEL:
            m_strike += step;
            break;
        case MD_SPAN_A:
            if (step > 0) {
                const QUrl url(attributeText(static_cast<const MD_SPAN_A_DETAIL *>(detail)->href));
                // An entry is pushed even for an empty or invalid target, as the matching leave
                // pops one. The text inside is then kept without a link.
                m_links.push_back(url.isValid() && !url.isEmpty() ? std::optional<QUrl>(url) : std::nullopt);
            } else if (!m_links.empty()) {
                m_links.pop_back();
            }
            break;
        // Other spans, such as images, add no style; the text inside them still arrives through
        // addText.
        default:
            break;
        }
    }

    void addText(MD_TEXTTYPE type, QString characters)
    {
        Span span;
        // Soft and hard breaks both become a newline without style or link, so a bold phrase over
        // two lines gives three spans: bold, plain newline, bold.
        if (type == MD_TEXT_BR || type == MD_TEXT_SOFTBR) {
            span.text = u"\n"_s;
        } else {
            if (type == MD_TEXT_ENTITY)
                characters = decodeEntity(characters);
            else if (type == MD_TEXT_NULLCHAR)
                characters = u"\uFFFD"_s;
            span.text = std::move(characters);
            if (m_strong > 0)
                span.style |= Span::Style::bold;
            if (m_emphasis > 0)
                span.style |= Span::Style::italic;
            if (m_code > 0)
                span.style |= Span::Style::code;
            if (m_strike > 0)
                span.style |= Span::Style::strike;
            // The innermost open link applies.
            if (!m_links.empty())
                span.link = m_links.back();
        }
        // In a tight list md4c reports no paragraph, so the text becomes a direct child of the
        // item, and blocksOfChildren makes the paragraph later.
        current()->children.push_back(Child { nullptr, std::move(span) });
    }
};

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

// md4c cuts text at entities and escapes, so "a&amp;b" arrives as three pieces; equal style and
// link make them one span "a&b" again. Empty pieces are skipped first, so they cannot keep equal
// neighbours apart.
QList<Span> merged(const QList<Span> &spans)
{
    QList<Span> result;
    for (const Span &span : spans) {
        if (span.text.isEmpty())
            continue;
        if (!result.isEmpty() && result.last().style == span.style && result.last().link == span.link)
            result.last().text += span.text;
        else
            result.append(span);
    }
    return result;
}

// Goes depth first, which keeps reading order, and puts nothing between the texts of nested nodes.
// maximumDepth bounds the recursion.
void collectSpans(const Node &node, QList<Span> &into)
{
    for (const Child &child : node.children) {
        if (child.node)
            collectSpans(*child.node, into);
        else
            into.append(child.span);
    }
}

QList<Span> mergedSpans(const Node &node)
{
    QList<Span> spans;
    collectSpans(node, spans);
    return merged(spans);
}

// Declared ahead because it and blocksOfNode call each other.
QList<Block> blocksOfChildren(const Node &node);

Row cellsOfRow(const Node &row, qsizetype columns)
{
    // Begins with an empty cell for each column, so a short row is still as wide as the table. The
    // loop below widens it when a cell lies past that.
    Row cells(columns);
    for (const Child &child : row.children) {
        if (!child.node || child.node->kind != Kind::cell)
            continue;
        const qsizetype column = child.node->column;
        while (cells.size() <= column)
            cells.append(Cell {});
        cells[column] = mergedSpans(*child.node);
    }
    return cells;
}

QList<Block> blocksOfNode(const Node &node)
{
    switch (node.kind) {
    case Kind::heading:
        return { Block { Heading { node.level, mergedSpans(node) } } };
    case Kind::paragraph: {
        QList<Span> spans = mergedSpans(node);
        // A paragraph can be blank after decoding, for example when it holds just "&nbsp;"; it
        // then gives no block.
        if (isBlank(plainText(spans)))
            return {};
        return { Block { Paragraph { std::move(spans) } } };
    }
    case Kind::code: {
        QString text = plainText(mergedSpans(node));
        // md4c ends the last code line with a newline as well. One is removed, so a blank line at
        // the end of the code is kept.
        if (text.endsWith(u'\n'))
            text.chop(1);
        return { Block { Code { node.language, std::move(text) } } };
    }
    case Kind::orderedList:
    case Kind::unorderedList: {
        const bool ordered = node.kind == Kind::orderedList;
        List list { ordered, {} };
        for (const Child &child : node.children) {
            if (!child.node)
                continue;
            std::optional<int> number;
            // Items of an unordered list keep no number, as their ordinal is never counted.
            if (ordered && child.node->kind == Kind::listItem)
                number = child.node->ordinal;
            list.items.append(ListItem { number, blocksOfChildren(*child.node) });
        }
        return { Block { std::move(list) } };
    }
    case Kind::quote:
        return { Block { Quote { blocksOfChildren(node) } } };
    case Kind::rule:
        return { Block { Rule {} } };
    case Kind::table: {
        Table table { node.alignments, {}, {} };
        for (const Child &child : node.children) {
            if (!child.node)
                continue;
            // Both kinds of row are given the header's column count, so they line up with the
            // alignments.
            if (child.node->kind == Kind::headerRow)
                table.header = cellsOfRow(*child.node, node.alignments.size());
            else
                table.rows.append(cellsOfRow(*child.node, node.alignments.size()));
        }
        return { Block { std::move(table) } };
    }
    case Kind::none:
    case Kind::listItem:
    case Kind::headerRow:
    case Kind::row:
    case Kind::cell:
    case Kind::other:
        break;
    }
    // Kinds without a block of their own hand up what they contain, so their text is not lost.
    return blocksOfChildren(node);
}

void flushSpans(QList<Span> &pending, QList<Block> &into)
{
    QList<Span> spans = merged(pending);
    // Cleared even when the run turns out blank, so the next run starts empty.
    pending.clear();
    if (isBlank(plainText(spans)))
        return;
    // Just a lone span is trimmed; in a run of several the outer blanks stay.
    if (spans.size() == 1)
        spans.first().text = spans.first().text.trimmed();
    into.append(Block { Paragraph { std::move(spans) } });
}

QList<Block> blocksOfChildren(const Node &node)
{
    QList<Block> result;
    QList<Span> pending;
    for (const Child &child : node.children) {
        if (child.node) {
            // Text gathered so far must go out before the nested block to keep the order: an item
            // "a" with a sub-list gives a paragraph "a", then the list.
            flushSpans(pending, result);
            result.append(blocksOfNode(*child.node));
        } else {
            pending.append(child.span);
        }
    }
    // Text after the last nested block has no later block to flush it.
    flushSpans(pending, result);
    return result;
}

// An escaped "!" goes first: no block starts with it, it opens no image once escaped, and as
// punctuation it lets emphasis open right after it as it would at the start of a line. What
// the reader gives back then starts with that "!", which is dropped again.
constexpr QStringView inlineLead = u"\\!";

QList<Span> inlineLine(const QString &line)
{
    if (line.isEmpty())
        return {};
    // The outer blanks are set aside here and go back at the end as unstyled spans, so the line
    // keeps its own spacing.
    qsizetype start = 0;
    while (start < line.size() && line.at(start).isSpace())
        ++start;
    qsizetype end = line.size();
    while (end > start && line.at(end - 1).isSpace())
        --end;
    // The line as written, without style. It is the answer for a line of blanks, for a failed
    // parse and when the lead does not come back as expected.
    const QList<Span> unread { Span(line, {}) };
    if (start == end)
        return unread;
    // For "**a** b" the reader gets "\!**a** b" and gives back a plain "!", a bold "a" and a plain
    // " b"; dropping the "!" leaves the last two.
    QString source = inlineLead.toString();
    source += QStringView(line).sliced(start, end - start);
    const QByteArray utf8 = source.toUtf8();
    TreeBuilder builder;
    MD_PARSER parser {};
    parser.abi_version = 0;
    // No tables: a "|" in a sentence is a character.
    parser.flags = MD_FLAG_STRIKETHROUGH | MD_FLAG_NOHTML;
    parser.enter_block = &TreeBuilder::enterBlock;
    parser.leave_block = &TreeBuilder::leaveBlock;
    parser.enter_span = &TreeBuilder::enterSpan;
    parser.leave_span = &TreeBuilder::leaveSpan;
    parser.text = &TreeBuilder::text;
    if (md_parse(utf8.constData(), static_cast<MD_SIZE>(utf8.size()), &parser, &builder) != 0)
        return unread;
    QList<Span> spans;
    collectSpans(builder.root, spans);
    spans = merged(spans);
    // The lead has to come back first and unstyled. Without this check the removal below could cut
    // off a character of the line itself.
    if (spans.isEmpty() || !spans.first().text.startsWith(u'!') || !spans.first().style.isEmpty())
        return unread;
    spans.first().text.remove(0, 1);
    // The first span is empty when styled text follows the lead directly, and an empty span would
    // be of no use to the caller.
    if (spans.first().text.isEmpty())
        spans.removeFirst();
    // A soft break inside one line cannot happen; a hard one would have been trailing blanks,
    // which were kept out and go back as written.
    if (start > 0)
        spans.prepend(Span(line.first(start), {}));
    if (end < line.size())
        spans.append(Span(line.sliced(end), {}));
    return spans;
}

bool isMarker(QChar c)
{
    // Characters that list markers, headings, quotes, tables, code fences, rules and heading
    // underlines are made of, with the blanks and digits that go with them.
    static const QString markers = u"-=*+#>|`~:.) \t0123456789"_s;
    return markers.contains(c);
}

} // namespace

bool operator==(const ListItem &a, const ListItem &b)
{
    // Blocks can hold lists again, so the comparison runs down through the nested ones.
    return a.number == b.number && a.blocks == b.blocks;
}

bool operator==(const Quote &a, const Quote &b)
{
    return a.blocks == b.blocks;
}

QList<Block> blocks(const QString &text)
{
    if (isBlank(text))
        return {};
    // The reader's callbacks point into these bytes, so they must live until md_parse returns.
    // TreeBuilder copies what it keeps.
    const QByteArray utf8 = text.toUtf8();
    TreeBuilder builder;
    MD_PARSER parser {};
    parser.abi_version = 0;
    parser.flags = readerFlags;
    parser.enter_block = &TreeBuilder::enterBlock;
    parser.leave_block = &TreeBuilder::leaveBlock;
    parser.enter_span = &TreeBuilder::enterSpan;
    parser.leave_span = &TreeBuilder::leaveSpan;
    parser.text = &TreeBuilder::text;
    // A failed parse may leave half a tree; it is dropped and the whole source becomes one
    // unstyled paragraph.
    if (md_parse(utf8.constData(), static_cast<MD_SIZE>(utf8.size()), &parser, &builder) != 0)
        return { Block { Paragraph { { Span(text, {}) } } } };
    return blocksOfChildren(builder.root);
}

QList<Span> inlineSpans(const QString &text)
{
    QList<Span> result;
    // Each line is read alone, so a style cannot run across a line break: "**a" followed by "b**"
    // keeps its asterisks.
    const QStringList lines = text.split(u'\n');
    for (qsizetype index = 0; index < lines.size(); ++index) {
        if (index > 0)
            result.append(Span(u"\n"_s, {}));
        result.append(inlineLine(lines[index]));
    }
    // Merged once more across the lines, so two plain lines become a single span with the newline
    // inside.
    return merged(result);
}

QString streaming(const QString &text)
{
    // A last line that is already ended cannot change its marker any more, so the text is complete
    // as it is.
    if (text.isEmpty() || TextRules::isLineBreak(text.back()))
        return text;
    qsizetype lastNewline = -1;
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (TextRules::isLineBreak(text.at(i))) {
            lastNewline = i;
            break;
        }
    }
    const QStringView lastLine = QStringView(text).mid(lastNewline + 1);
    if (lastLine.trimmed().isEmpty())
        return text;
    // A tail of markers alone can still turn into something else. After "text", a new line with
    // just "-" would be read as a heading underline until the list item's words arrive, so "text"
    // and its line break are returned without it. One other character, as in "- a", lets the line
    // through.
    for (const QChar c : lastLine) {
        if (!isMarker(c))
            return text;
    }
    // Without a line break lastNewline is -1, so a text that is just "##" gives an empty string.
    return text.left(lastNewline + 1);
}

// Style and link are dropped, while breaks stay as the newlines addText put in.
QString plainText(const QList<Span> &spans)
{
    QString result;
    for (const Span &span : spans)
        result += span.text;
    return result;
}

} // namespace quenby::ChatMarkdown
