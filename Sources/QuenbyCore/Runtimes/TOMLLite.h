#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace quenby {

// A small validating reader for the part of TOML that runtime settings files use (Codex's
// config.toml). It checks a whole text against that subset and cuts an accepted text into
// segments, each carrying its text exactly as written; values are recognised and validated,
// never converted, so a segment can be copied elsewhere without changing a byte of meaning.
//
// Positions count Unicode scalars from the start of the text.
namespace TOMLLite {

struct Entry
{
    // The parts of the key joined with "."; a table's header key without its brackets.
    QString key;
    // The text as written: a top-level line without its comment and outer blanks, or a
    // table's header and body without the line breaks at either end.
    QString text;

    friend bool operator==(const Entry &, const Entry &) = default;
};

struct Segments
{
    // One entry per key/value line before the first table header, in document order.
    QList<Entry> topLevel;
    // One entry per table header, arrays of tables included, in document order.
    QList<Entry> tables;
    // Where the line of the first table header starts; none without a header.
    std::optional<qsizetype> firstTable;

    friend bool operator==(const Segments &, const Segments &) = default;
};

// Arrays and inline tables nested deeper than this are refused: the reader descends by
// recursion, and a hostile file of nothing but "[" must not exhaust the stack.
inline constexpr int maxNesting = 128;

// The segments of an accepted text; nothing when any rule is broken. Nothing partial.
[[nodiscard]] std::optional<Segments> segments(const QString &text);
// True exactly when `segments` gives a value.
[[nodiscard]] bool validate(const QString &text);
// One `key = value` line: the key bare when it can be, else quoted; the value unchanged and
// unchecked; no line end.
[[nodiscard]] QString line(const QString &key, const QString &value);

} // namespace TOMLLite
} // namespace quenby
