#include "Files/UnifiedDiff.h"

#include "Support/TextRules.h"

#include <QHashFunctions>

#include <algorithm>
#include <limits>
#include <utility>

namespace quenby {

namespace {

using DiffNumber = std::int64_t;

// What a hunk header says of one side's first line number.
struct DiffHunkStart
{
    // The number is written with a sign of its own ("+-5", "-+1", "+ 5"): git takes such a
    // line for no hunk header at all, and a line number is never negative.
    bool isSigned = false;
    // Nothing when the header gives no readable number, which keeps the counter as it was.
    std::optional<DiffNumber> number;
};

// The start of the first word opening with `sign`: the first non-empty comma piece after it.
DiffHunkStart diffHunkStart(QStringView header, QChar sign)
{
    qsizetype at = 0;
    const qsizetype size = header.size();
    while (at < size) {
        while (at < size && header[at] == u' ')
            ++at;
        qsizetype end = at;
        while (end < size && header[end] != u' ')
            ++end;
        const QStringView word = header.sliced(at, end - at);
        at = end;
        if (word.isEmpty() || word.front() != sign)
            continue;
        if (word.size() == 1) {
            // A sign standing alone before a number is that number's sign.
            while (at < size && header[at] == u' ')
                ++at;
            if (at < size && header[at] >= u'0' && header[at] <= u'9')
                return { true, std::nullopt };
            continue;
        }
        for (const QStringView piece : word.sliced(1).tokenize(u',', Qt::SkipEmptyParts)) {
            if (piece.front() == u'+' || piece.front() == u'-')
                return { true, std::nullopt };
            return { false, TextRules::decimal(piece) };
        }
        return {};
    }
    return {};
}

QStringView diffSectionText(QStringView header)
{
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
    while (at <= size) {
        qsizetype end = rest.indexOf(u'\n', at);
        if (end < 0)
            end = size;
        const QStringView line = rest.sliced(at, end - at);
        at = end + 1;

        if (line.startsWith(u"@@")) {
            const DiffHunkStart oldStart = diffHunkStart(line, u'-');
            const DiffHunkStart newStart = diffHunkStart(line, u'+');
            // Otherwise the line is read as any other line.
            if (!oldStart.isSigned && !newStart.isSigned) {
                if (oldStart.number)
                    oldCounter = *oldStart.number;
                if (newStart.number)
                    newCounter = *newStart.number;
                if (headerSeen)
                    diff.lines.push_back(Line { Kind::hunk, std::nullopt, std::nullopt, diffSectionText(line) });
                headerSeen = true;
                continue;
            }
        }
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
    flushDiffRuns(rows, deleted, added);
    return rows;
}

size_t qHash(UnifiedDiff::Line::Kind kind, size_t seed) noexcept
{
    return ::qHash(static_cast<int>(kind), seed);
}

} // namespace quenby
