/*
 * Turns unified diff text into numbered lines, then pairs those lines into rows for two columns.
 * Parsing walks the text once with an old and a new counter, which hunk headers set and content
 * lines advance. Pairing holds back runs of deleted and added lines until something ends them,
 * then lays them out together. The text is passed along as views, so the parsed diff has to stay
 * alive while its lines or rows are in use.
 */
#include "Files/UnifiedDiff.h"

#include "Support/TextRules.h"

#include <QHashFunctions>

#include <algorithm>
#include <limits>
#include <utility>

namespace quenby {

namespace {

using DiffNumber = std::int64_t;

// The start of the first word of at least two characters opening with `sign`: its first
// non-empty comma piece, read with an optional sign of its own ("+-5" starts at -5). Nothing
// when the header gives no readable number, which keeps the counter as it was.
std::optional<DiffNumber> diffHunkStart(QStringView header, QChar sign)
{
    // For "@@ -10,3 +12,4 @@ main" and a minus sign, the word "-10,3" gives the pieces "10" and
    // "3", so the start is 10.
    for (const QStringView word : header.tokenize(u' ', Qt::SkipEmptyParts)) {
        if (word.size() < 2 || word.front() != sign)
            continue;
        const auto pieces = word.sliced(1).tokenize(u',', Qt::SkipEmptyParts);
        const auto first = pieces.begin();
        if (first == pieces.end())
            return std::nullopt;
        return TextRules::decimal(*first);
    }
    return std::nullopt;
}

QStringView diffSectionText(QStringView header)
{
    // The search begins at index 2 to step over the opening marker; a header without a closing one
    // has no section text.
    const qsizetype marker = header.indexOf(u"@@", 2);
    if (marker < 0)
        return {};
    QStringView rest = header.sliced(marker + 2);
    while (!rest.isEmpty() && (rest.front() == u' ' || rest.front() == u'\t'))
        rest = rest.sliced(1);
    while (!rest.isEmpty() && (rest.back() == u' ' || rest.back() == u'\t'))
        rest.chop(1);
    return rest;
}

// Counters stop at the largest value: a start near it followed by more lines must not wrap.
void diffStep(DiffNumber &counter)
{
    if (counter < std::numeric_limits<DiffNumber>::max())
        ++counter;
}

// Pairs the runs by position and empties both: three deleted and one added line give three rows,
// of which only the first has a right half. With both runs empty it adds nothing, so callers
// needn't check first.
void flushDiffRuns(std::vector<UnifiedDiff::Row> &rows, std::vector<const UnifiedDiff::Line *> &deleted,
    std::vector<const UnifiedDiff::Line *> &added)
{
    using UnifiedDiff::Line;
    using UnifiedDiff::Side;
    const size_t count = std::max(deleted.size(), added.size());
    for (size_t i = 0; i < count; ++i) {
        UnifiedDiff::Row row;
        if (i < deleted.size())
            row.left = Side { deleted[i]->oldNumber, deleted[i]->text, Line::Kind::deleted };
        if (i < added.size())
            row.right = Side { added[i]->newNumber, added[i]->text, Line::Kind::added };
        rows.push_back(std::move(row));
    }
    deleted.clear();
    added.clear();
}

} // namespace

UnifiedDiff::Diff UnifiedDiff::parse(const QString &text)
{
    using Kind = Line::Kind;
    Diff diff;
    diff.source = text;
    QStringView rest(diff.source);
    // Only one final line feed is dropped, as it ends the last line rather than starting another.
    // In "a\n\n" the second line is still read, as an empty one.
    if (rest.endsWith(u'\n'))
        rest.chop(1);
    if (rest.isEmpty())
        return diff;
    diff.lines.reserve(size_t(rest.count(u'\n')) + 1);

    DiffNumber oldCounter = 0;
    DiffNumber newCounter = 0;
    bool headerSeen = false;
    qsizetype at = 0;
    const qsizetype size = rest.size();
    // The bound includes the end of the text, so an empty last line is still visited.
    while (at <= size) {
        qsizetype end = rest.indexOf(u'\n', at);
        if (end < 0)
            end = size;
        const QStringView line = rest.sliced(at, end - at);
        at = end + 1;

        if (line.startsWith(u"@@")) {
            if (const std::optional<DiffNumber> start = diffHunkStart(line, u'-'))
                oldCounter = *start;
            if (const std::optional<DiffNumber> start = diffHunkStart(line, u'+'))
                newCounter = *start;
            // The first header only sets the counters; later ones also leave a hunk line, which
            // marks the gap between two hunks.
            if (headerSeen)
                diff.lines.push_back(Line { Kind::hunk, std::nullopt, std::nullopt, diffSectionText(line) });
            headerSeen = true;
            continue;
        }
        // An empty line gives a null character, matches no sign and so counts as context with an
        // empty body.
        const QChar first = line.isEmpty() ? QChar() : line.front();
        const QStringView body = line.isEmpty() ? QStringView() : line.sliced(1);
        if (first == u'\\')
            continue;
        if (first == u'+') {
            diff.lines.push_back(Line { Kind::added, std::nullopt, newCounter, body });
            diffStep(newCounter);
        } else if (first == u'-') {
            diff.lines.push_back(Line { Kind::deleted, oldCounter, std::nullopt, body });
            diffStep(oldCounter);
        } else {
            // Context exists in both files, so both counters advance; after a header with starts
            // 10 and 12, the first context line is 10 on the left and 12 on the right.
            diff.lines.push_back(Line { Kind::context, oldCounter, newCounter, body });
            diffStep(oldCounter);
            diffStep(newCounter);
        }
    }
    return diff;
}

std::vector<UnifiedDiff::Row> UnifiedDiff::sideBySide(std::span<const Line> lines)
{
    using Kind = Line::Kind;
    std::vector<Row> rows;
    rows.reserve(lines.size());
    std::vector<const Line *> deleted;
    std::vector<const Line *> added;
    for (const Line &line : lines) {
        switch (line.kind) {
        // Deleted lines that follow added ones start a new group. Without this flush, an added
        // line and a later deleted one would share a row as if one replaced the other.
        case Kind::deleted:
            if (!added.empty())
                flushDiffRuns(rows, deleted, added);
            deleted.push_back(&line);
            break;
        case Kind::added:
            added.push_back(&line);
            break;
        case Kind::context:
            flushDiffRuns(rows, deleted, added);
            rows.push_back(Row {
                Side { line.oldNumber, line.text, Kind::context }, Side { line.newNumber, line.text, Kind::context } });
            break;
        case Kind::hunk:
            flushDiffRuns(rows, deleted, added);
            rows.push_back(
                Row { Side { std::nullopt, line.text, Kind::hunk }, Side { std::nullopt, line.text, Kind::hunk } });
            break;
        }
    }
    // Runs that reach the end of the input have no later line to flush them.
    flushDiffRuns(rows, deleted, added);
    return rows;
}

size_t qHash(UnifiedDiff::Line::Kind kind, size_t seed) noexcept
{
    // The global scope is named because this overload hides Qt's integer ones inside the
    // namespace.
    return ::qHash(static_cast<int>(kind), seed);
}

} // namespace quenby
