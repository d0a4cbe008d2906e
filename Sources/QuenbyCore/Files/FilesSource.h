#pragma once

#include "Files/FilesVersion.h"
#include "Support/KeptWord.h"

#include <cstddef>
#include <optional>

namespace quenby {

class JSONValue;

// Which state of an agent's workspace an answer of the files service shows.
struct FilesSourceKindWords
{
    enum Case { live, version, empty, unknown };
    static constexpr WordTable<Case, 3> words { {
        { live, u"live" },
        { version, u"version" },
        { empty, u"empty" },
    } };
};

struct FilesSource
{
    using Kind = KeptWord<FilesSourceKindWords>;

    Kind kind { QString() };
    // The saved version shown, for kind `version`.
    std::optional<FilesVersion> version;

    [[nodiscard]] bool kindKnown() const { return kind.value() != Kind::unknown; }

    // The live workspace.
    static const FilesSource live;

    // Never fails. A saved version's "id", "reason" and "savedAt" sit beside "kind" in the one
    // object. A missing "kind" (or a missing source) reads as `unknown` with an empty word, not
    // as the live workspace, so an answer that does not say what it shows is not taken as live.
    [[nodiscard]] static FilesSource fromJSON(const std::optional<JSONValue> &value);

    friend bool operator==(const FilesSource &, const FilesSource &) = default;
};

// By the kind first, then the version shown.
[[nodiscard]] std::size_t qHash(const FilesSource &source, std::size_t seed = 0);

} // namespace quenby
