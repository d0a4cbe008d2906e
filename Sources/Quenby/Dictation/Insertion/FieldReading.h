#pragma once

#include <QString>

#include <optional>

namespace quenby {

// A stretch of a field's text in UTF-16 units.
struct SelectedRange
{
    qsizetype location = 0;
    qsizetype length = 0;

    friend bool operator==(const SelectedRange &, const SelectedRange &) = default;
};

// What the focused field of another application tells about itself; a part that could not
// be read in time is absent.
struct FieldReading
{
    bool secure = false;
    std::optional<QString> value;
    std::optional<SelectedRange> selection;
    // The same offsets taken as UTF-16 units, when that reads differently: the bus counts
    // characters, but some toolkits (Qt among them) send UTF-16 offsets, and which one a field
    // follows cannot be told from outside.
    std::optional<SelectedRange> selectionAsUnits;
};

} // namespace quenby
