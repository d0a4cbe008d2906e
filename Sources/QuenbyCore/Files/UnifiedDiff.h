#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quenby {

// Reads the unified diff text of one file into numbered lines and pairs them into rows for a
// side-by-side view. Both readings are pure and never fail: any text yields lines.
//
// Diffs can run to megabytes, so no line copies its text: every text is a view into the
// diff text, which `Diff` keeps alive (a shared copy of the caller's string, never a deep
// one). Rows made from a diff's lines view the same text and must not outlive the `Diff`.
namespace UnifiedDiff {

struct Line
{
    enum class Kind { context, added, deleted, hunk };

    Kind kind = Kind::context;
    // The line's number in the old file: context and deleted lines only.
    std::optional<std::int64_t> oldNumber;
    // The line's number in the new file: context and added lines only.
    std::optional<std::int64_t> newNumber;
    // The line without its first character; for a hunk line, the header's section text.
    QStringView text;

    // The old number of a deleted line, the new number of every other kind.
    [[nodiscard]] std::optional<std::int64_t> number() const { return kind == Kind::deleted ? oldNumber : newNumber; }

    friend bool operator==(const Line &, const Line &) = default;
};

// One half of a side-by-side row.
struct Side
{
    std::optional<std::int64_t> number;
    QStringView text;
    Line::Kind kind = Line::Kind::context;

    friend bool operator==(const Side &, const Side &) = default;
};

// A side-by-side row: the old half on the left, the new half on the right; at least one
// half is present.
struct Row
{
    std::optional<Side> left;
    std::optional<Side> right;

    friend bool operator==(const Row &, const Row &) = default;
};

// The lines of one diff text, with the text they view.
struct Diff
{
    // The text the lines view; changing it in place would leave them pointing at freed memory.
    QString source;
    std::vector<Line> lines;
};

// Reads the lines of one file's diff text, in text order. Line numbers stop at the largest
// 64-bit value instead of wrapping into negative numbers, and are never below zero: a line
// that opens with "@@" but gives a start with a sign of its own ("+-5", "+ 5") is no hunk
// header, as git reads it, and is read as any other line.
[[nodiscard]] Diff parse(const QString &text);

// Pairs lines into rows: each run of deleted lines followed by a run of added lines is laid
// out side by side. Takes any sequence of lines; the rows view the lines' texts.
[[nodiscard]] std::vector<Row> sideBySide(std::span<const Line> lines);

} // namespace UnifiedDiff

[[nodiscard]] size_t qHash(UnifiedDiff::Line::Kind kind, size_t seed = 0) noexcept;

} // namespace quenby
