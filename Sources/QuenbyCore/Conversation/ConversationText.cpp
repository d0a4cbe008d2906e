#include "ConversationText.h"

#include "Support/TextRules.h"

#include <QStringList>

#include <algorithm>
#include <optional>

namespace quenby::ConversationText {
namespace {

using TextRules::isLineBreak;
using TextRules::trimmedBy;

bool isSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

qsizetype leadingRun(QStringView text, QChar c)
{
    qsizetype n = 0;
    while (n < text.size() && text[n] == c)
        ++n;
    return n;
}

// Only the space counts towards indentation; a tab is content.
qsizetype indentOf(QStringView line)
{
    return leadingRun(line, u' ');
}

bool isBlankLine(QStringView rest)
{
    return std::all_of(rest.begin(), rest.end(), isSpaceOrTab);
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The column at which a list item's content starts, or none when the line is not a list item.
// Items may be indented by at most three spaces past the content column of the enclosing item.
std::optional<qsizetype> listItemColumn(QStringView line, qsizetype within)
{
    const qsizetype indent = indentOf(line);
    if (indent > within + 3)
        return std::nullopt;
    const QStringView rest = line.sliced(indent);
    if (rest.isEmpty())
        return std::nullopt;

    qsizetype width = 0;
    if (rest[0] == u'-' || rest[0] == u'*' || rest[0] == u'+') {
        width = 1;
    } else {
        qsizetype digits = 0;
        while (digits < rest.size() && isAsciiDigit(rest[digits]))
            ++digits;
        if (digits == 0 || digits > 9 || digits == rest.size())
            return std::nullopt;
        if (rest[digits] != u'.' && rest[digits] != u')')
            return std::nullopt;
        width = digits + 1;
    }

    const qsizetype spaces = leadingRun(rest.sliced(width), u' ');
    if (spaces == 0 || width + spaces == rest.size())
        return std::nullopt;
    return indent + width + std::min<qsizetype>(spaces, 4);
}

struct OpenFence
{
    // The run of fence characters exactly as the opening line wrote it.
    QString fence;
    qsizetype indent = 0;
    // The list content column that applied to the opening line, 0 outside lists.
    qsizetype base = 0;
    std::optional<QString> language;
    QStringList lines;
};

std::optional<OpenFence> opening(QStringView rest, qsizetype indent, qsizetype base)
{
    if (indent > base + 3 || rest.isEmpty())
        return std::nullopt;
    const QChar mark = rest[0];
    if (mark != u'`' && mark != u'~')
        return std::nullopt;
    const qsizetype run = leadingRun(rest, mark);
    if (run < 3)
        return std::nullopt;
    const QStringView info = TextRules::trimmedBlanks(rest.sliced(run));
    // An inline code span such as ```x``` is prose, not a fence.
    if (mark == u'`' && info.contains(u'`'))
        return std::nullopt;

    OpenFence fence;
    fence.fence = rest.first(run).toString();
    fence.indent = indent;
    fence.base = base;
    const QList<QStringView> words = info.split(u' ', Qt::SkipEmptyParts);
    if (!words.isEmpty())
        fence.language = words.first().toString();
    return fence;
}

bool closes(const OpenFence &fence, QStringView rest, qsizetype indent)
{
    if (indent > fence.base + 3)
        return false;
    const qsizetype run = leadingRun(rest, fence.fence.front());
    if (run < fence.fence.size())
        return false;
    const QStringView after = rest.sliced(run);
    return std::all_of(after.begin(), after.end(), isSpaceOrTab);
}

ConversationBlock codeBlock(const OpenFence &fence)
{
    return ConversationBlock::code(fence.language, fence.lines.join(u'\n'));
}

void flushProse(QStringList &pending, QList<ConversationBlock> &blocks)
{
    const QString joined = pending.join(u'\n');
    pending.clear();
    const QStringView text = trimmedBy(joined, isLineBreak);
    if (!TextRules::trimmedBlanks(text).isEmpty())
        blocks.append(ConversationBlock::text(text.toString()));
}

} // namespace

QList<ConversationBlock> blocks(const QString &text)
{
    QList<ConversationBlock> result;
    QStringList pending;
    std::optional<OpenFence> fence;
    // The content column of the last list item; none outside a list. (A plain number: gcc 12
    // warns falsely about an optional one here at -O2.)
    constexpr qsizetype noList = -1;
    qsizetype listColumn = noList;
    bool previousBlank = false;

    for (const QStringView line : TextRules::splitLines(text)) {
        const qsizetype indent = indentOf(line);
        const QStringView rest = line.sliced(indent);

        if (fence) {
            if (closes(*fence, rest, indent)) {
                result.append(codeBlock(*fence));
                fence.reset();
            } else {
                fence->lines.append(line.sliced(std::min(fence->indent, indent)).toString());
            }
            continue;
        }

        const bool blank = isBlankLine(rest);
        if (const std::optional<qsizetype> column = listItemColumn(line, std::max<qsizetype>(listColumn, 0))) {
            listColumn = *column;
        } else if (!blank && listColumn != noList && indent < listColumn && previousBlank) {
            // An unindented paragraph after a blank line ends the list.
            listColumn = noList;
        }

        const qsizetype base = listColumn != noList && indent >= listColumn ? listColumn : 0;
        if (std::optional<OpenFence> opened = opening(rest, indent, base)) {
            flushProse(pending, result);
            fence = std::move(opened);
            previousBlank = false;
            continue;
        }

        pending.append(line.toString());
        previousBlank = blank;
    }

    if (fence)
        result.append(codeBlock(*fence));
    flushProse(pending, result);
    return result;
}

} // namespace quenby::ConversationText
