#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

class QJsonObject;

namespace quenby {

// The record of one import of this computer's setup into a cloud definition: what came in,
// what was there already, what was refused or left out, the keys still to save, and the
// definition as it was before, so the import can be taken back.
struct DefinitionImportReport
{
    QDateTime date;
    QStringList imported;
    QStringList already;
    QMap<QString, QString> refused;
    QStringList leftOut;
    QStringList keysToSave;
    // The definition before the import, as JSON bytes.
    std::optional<QByteArray> previous;
    std::optional<qint64> previousVersion;
    std::optional<qint64> importedVersion;
    std::optional<QString> account;

    DefinitionImportReport() = default;
    explicit DefinitionImportReport(QDateTime when)
        : date(std::move(when))
    { }

    // The date as ISO 8601 text with milliseconds in UTC, `previous` as base64 text; the
    // optional fields only when present.
    [[nodiscard]] QJsonObject encode() const;
    // The six lists and the date are required, the rest optional. Throws DecodingError.
    [[nodiscard]] static DefinitionImportReport decode(const QJsonObject &object);

    friend bool operator==(const DefinitionImportReport &, const DefinitionImportReport &) = default;
};

} // namespace quenby
