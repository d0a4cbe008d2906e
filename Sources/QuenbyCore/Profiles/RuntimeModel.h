#pragma once

#include "Profiles/ModelCost.h"

#include <QString>

#include <optional>

namespace quenby {

class JSONValue;

// One model of a runtime's catalogue, as the profile editor's model pickers show it. A model
// the person picks becomes the profile's model value as its `id`, unchanged.
struct RuntimeModel
{
    // The identifier a profile stores; for OpenCode "provider/model", where the model part may
    // itself hold "/".
    QString id;
    // Display name; the id when the catalogue gives none.
    QString name;
    std::optional<QString> description;
    // Tokens, above 0 and below 10^12.
    std::optional<qint64> contextWindow;
    std::optional<ModelCost> cost;
    // The id always points at the newest release.
    bool alias = false;
    // What an alias points at now.
    std::optional<QString> resolves;
    bool recommended = false;
    // "YYYY-MM" or "YYYY-MM-DD", kept as written; only dates releasedWords() can word.
    std::optional<QString> released;

    // One element of a catalogue's "models"; none when it is not an object or has no non-empty
    // string "id". Optional members of the wrong kind or out of range are left at their
    // defaults. Never fails.
    [[nodiscard]] static std::optional<RuntimeModel> fromJSON(const JSONValue &element);

    // The row's badge: "RECOMMENDED", else "ALWAYS NEWEST" for an alias, else none.
    [[nodiscard]] std::optional<QString> tag() const;
    // The row's second line: where an alias points now, else the description, else the release
    // date in words; none when there is nothing to say.
    [[nodiscard]] std::optional<QString> note() const;

    // A release date in words: "Mar 2025" for "2025-03", "Mar 5, 2025" for "2025-03-05".
    // The text is split at every "-" with empty pieces dropped; it needs a four-character year
    // (an optional sign allowed), a two-digit month 1 to 12 and, when present, a two-digit day
    // 1 to 31 (no calendar check). None for anything else.
    [[nodiscard]] static std::optional<QString> releasedWords(const std::optional<QString> &text);

    friend bool operator==(const RuntimeModel &, const RuntimeModel &) = default;
};

} // namespace quenby
