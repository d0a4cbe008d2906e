#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

namespace quenby {

// The last import decision kept for one runtime: what was decided and when. It is stored in
// the defaults as one text, the decision's raw value, a "|" and the moment in UTC with whole
// seconds ("failed|2025-01-31T10:00:00Z").
struct ProviderSetupRecord
{
    // `fresh` is only ever read back: nothing here decides it any more, but older records
    // may hold it.
    enum class Decision { imported, fresh, failed };

    Decision decision = Decision::fresh;
    QDateTime date;

    // "imported", "fresh" or "failed".
    [[nodiscard]] static QString rawValue(Decision decision);
    // Exactly one of the raw values, else nothing.
    [[nodiscard]] static std::optional<Decision> decisionFrom(QStringView raw);

    // The stored text.
    [[nodiscard]] QString storedText() const;
    // Reads a stored text. It is cut at the first "|" that ends a non-empty piece (so a
    // leading bar is passed over); the first piece must be a raw value, and the rest is the
    // date. A missing date, or one that is not an internet date-time ("2025-01-31T10:00:00Z",
    // an offset in place of the "Z" allowed), gives `now`. Any other text gives nothing.
    [[nodiscard]] static std::optional<ProviderSetupRecord> fromStoredText(QStringView text, const QDateTime &now);

    friend bool operator==(const ProviderSetupRecord &, const ProviderSetupRecord &) = default;
};

} // namespace quenby
