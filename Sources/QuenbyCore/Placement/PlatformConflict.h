#pragma once

#include "Placement/PlatformResolution.h"
#include "Support/JSONValue.h"
#include "Support/KeptWord.h"

#include <QString>

#include <optional>

namespace quenby {

// One file (or git branch) a merge could not settle on its own, open until the person
// chooses. Lists of conflicts know one by its path.
struct PlatformConflict
{
    struct KindWords
    {
        // text: both changed the same lines (both versions sit between conflict markers);
        // binary: both changed a file that cannot be combined line by line; other: one side
        // deleted, moved or retyped it while the other changed it; instructions: the other
        // side changed the agent's own instructions or settings; branch: both moved a branch.
        enum Case { text, binary, other, instructions, branch, unknown };
        static constexpr WordTable<Case, 5> words { {
            { text, u"text" },
            { binary, u"binary" },
            { other, u"other" },
            { instructions, u"instructions" },
            { branch, u"branch" },
        } };
    };
    using Kind = KeptWord<KindWords>;

    // The file's path in the workspace; for a branch, the repository folder, ".git:refs/" and
    // the rest of the reference.
    QString path;
    Kind kind { QString() };
    // How it was settled; none while it is open.
    std::optional<PlatformResolution> resolved;

    // Absent unless the value is an object with a string "path". A missing or non-string
    // "kind" is an unknown kind with the empty word; a "resolved" that is not one of the
    // resolution words leaves the conflict open.
    [[nodiscard]] static std::optional<PlatformConflict> fromJSON(const std::optional<JSONValue> &json);
    // The kind from a record's "kind" member, by the rule above.
    [[nodiscard]] static Kind kindFrom(const JSONValue &object);

    friend bool operator==(const PlatformConflict &, const PlatformConflict &) = default;
};

} // namespace quenby
