#pragma once

#include "Library/LibraryViews.h"

#include <optional>

namespace quenby {

// A one-shot request to the skills or connections page: open the add-your-own flow in one of
// its ways, or show the Explore tab with no item open. The page clears it as soon as it reads
// it.
struct LibraryRequest
{
    // None for the Explore request.
    std::optional<LibraryViews::OwnWay> own;

    [[nodiscard]] static LibraryRequest explore() { return {}; }
    [[nodiscard]] static LibraryRequest ownWay(LibraryViews::OwnWay way) { return { std::move(way) }; }

    [[nodiscard]] bool isExplore() const { return !own.has_value(); }

    friend bool operator==(const LibraryRequest &, const LibraryRequest &) = default;
};

} // namespace quenby
