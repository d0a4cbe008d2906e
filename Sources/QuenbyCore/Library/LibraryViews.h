#pragma once

#include <QString>

namespace quenby {

// The shared decisions of the library pages (Profiles, Teams, Skills, Connections) and the
// pages laid out like them.
namespace LibraryViews {

// One filter pill: what it selects, its words and how many items it keeps.
template<typename Value> struct Pill
{
    Value value;
    QString title;
    int count = 0;

    friend bool operator==(const Pill &, const Pill &) = default;
};

} // namespace LibraryViews
} // namespace quenby
