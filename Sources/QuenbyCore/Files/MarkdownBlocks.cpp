/*
 * Splits a text at line feeds and turns the lines into blocks in one pass. Each line goes through
 * take, which tests the line forms in a fixed order and either appends a finished block or adds to
 * the pending paragraph, quote or code lines. Pending lines become a block only when flush runs,
 * so whatever appends a block of another kind has to flush first to keep document order.
 */
#include "Files/MarkdownBlocks.h"

#include "Support/TextRules.h"

#include <QChar>
#include <QStringList>
#include <QStringView>

#include <limits>
#include <optional>
#include <utility>

namespace quenby::MarkdownBlocks {
namespace {

// Spaces and tabs only: a carriage return before a line feed stays with its line.
bool markdownIsBlank(QChar c)
{
    // A tab is a control character in Unicode, not a space separator, so it needs its own test.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QStringView markdownTrimmed(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && markdownIsBlank(text[start]))
        ++start;
    while (end > start && markdownIsBlank(text[end - 1]))
        --end;
    return text.sliced(start, end - start);
}

// The number of "#" that open a heading, or 0 when the line is no heading.
int markdownHeadingLevel(QStringView trimmed)
{
    int marks = 0;
    while (marks < trimmed.size() && trimmed[marks] == u'#')
        ++marks;
    // The size test guards the index behind it: "##" alone is no heading, nor are "#Title" and
    // seven marks, while "## Title" gives 2.
    if (marks < 1 || marks > 6 || marks >= trimmed.size() || trimmed[marks] != u' ')
        return 0;
    return marks;
}

class MarkdownReader
{
public:
    QList<Block> read(const QString &text)
    {
        qsizetype start = 0;
        while (true) {
            const qsizetype feed = text.indexOf(u'\n', start);
            const qsizetype end = feed < 0 ? text.size() : feed;
            take(QStringView(text).sliced(start, end - start));
            if (feed < 0)
                break;
            start = feed + 1;
        }
        // A fence left open at the end still yields its lines as code. Opening it flushed the
        // pending text, so nothing older is waiting here.
        if (m_code)
            m_blocks.append(Block { Code { m_code->join(u'\n') } });
        flush();
        // Moving the blocks out leaves the reader spent, so parse makes a new one for each text.
        return std::move(m_blocks);
    }

private:
    void take(QStringView line)
    {
        const QStringView t = markdownTrimmed(line);
        if (t.startsWith(u"```") || t.startsWith(u"~~~")) {
            if (m_code) {
                m_blocks.append(Block { Code { m_code->join(u'\n') } });
                m_code.reset();
            } else {
                flush();
                m_code.emplace();
            }
            return;
        }
        // Tested before all other forms, so blank lines and "# x" inside a fence stay code, with
        // their indentation.
        if (m_code) {
            m_code->append(line.toString());
            return;
        }
        if (t.isEmpty()) {
            flush();
            return;
        }
        if (const int level = markdownHeadingLevel(t)) {
            flush();
            m_blocks.append(Block { Heading { level, markdownTrimmed(t.sliced(level)).toString() } });
            return;
        }
        if (t == u"---" || t == u"***" || t == u"___") {
            flush();
            m_blocks.append(Block { Rule {} });
            return;
        }
        if (t.startsWith(u"> ") || t == u">") {
            if (!m_paragraph.isEmpty())
                flush();
            m_quote.append(markdownTrimmed(t.sliced(1)).toString());
            return;
        }
        if (t.startsWith(u"- ") || t.startsWith(u"* ") || t.startsWith(u"+ ")) {
            flush();
            m_blocks.append(Block { Item { markdownTrimmed(t.sliced(2)).toString(), std::nullopt } });
            return;
        }
        // "12. Buy milk" has its dot at 2 and gives item 12 with "Buy milk". When the part before
        // the dot is no number, the line goes on as paragraph text.
        if (const qsizetype dot = t.indexOf(u'.'); dot > 0 && dot + 1 < t.size() && t[dot + 1] == u' ') {
            if (const std::optional<qint64> number = TextRules::decimal(t.first(dot))) {
                flush();
                m_blocks.append(Block { Item { markdownTrimmed(t.sliced(dot + 1)).toString(), number } });
                return;
            }
        }
        // A plain line ends a quote instead of continuing it, so paragraph and quote are never
        // pending together.
        if (!m_quote.isEmpty())
            flush();
        m_paragraph.append(t.toString());
    }

    void flush()
    {
        if (!m_paragraph.isEmpty()) {
            m_blocks.append(Block { Paragraph { m_paragraph.join(u' ') } });
            m_paragraph.clear();
        }
        if (!m_quote.isEmpty()) {
            m_blocks.append(Block { Quote { m_quote.join(u' ') } });
            m_quote.clear();
        }
    }

    QList<Block> m_blocks;
    QStringList m_paragraph;
    QStringList m_quote;
    // Present only while a fence is open.
    std::optional<QStringList> m_code;
};

} // namespace

QList<Block> parse(const QString &text)
{
    return MarkdownReader().read(text);
}

} // namespace quenby::MarkdownBlocks
