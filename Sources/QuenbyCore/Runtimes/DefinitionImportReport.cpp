/*
 * Converts an import report to a JSON object and back under the same ten keys. Decoding goes field
 * by field and throws at the first bad one, so a caller never receives a half-filled report.
 */
#include "DefinitionImportReport.h"

#include "Support/DecodingError.h"
#include "Support/JsonRead.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

QJsonArray importReportTexts(const QStringList &texts)
{
    return QJsonArray::fromStringList(texts);
}

} // namespace

QJsonObject DefinitionImportReport::encode() const
{
    // Becomes a JSON object with the map's keys as names, which decode() walks to rebuild the map.
    QJsonObject refusedObject;
    for (auto it = refused.begin(); it != refused.end(); ++it)
        refusedObject.insert(it.key(), it.value());
    // Converting to UTC makes the text independent of the local zone: 14:00 at +02:00 is written
    // as 12:00 with a closing Z. The date must be valid, or decode() will refuse the result.
    QJsonObject object {
        { u"date"_s, date.toUTC().toString(Qt::ISODateWithMs) },
        { u"imported"_s, importReportTexts(imported) },
        { u"already"_s, importReportTexts(already) },
        { u"refused"_s, refusedObject },
        { u"leftOut"_s, importReportTexts(leftOut) },
        { u"keysToSave"_s, importReportTexts(keysToSave) },
    };
    // Tests presence, not content: empty bytes are still written as an empty text, which keeps
    // them apart from no earlier definition.
    if (previous)
        object.insert(u"previous"_s, QString::fromLatin1(previous->toBase64()));
    if (previousVersion)
        object.insert(u"previousVersion"_s, *previousVersion);
    if (importedVersion)
        object.insert(u"importedVersion"_s, *importedVersion);
    if (account)
        object.insert(u"account"_s, *account);
    return object;
}

DefinitionImportReport DefinitionImportReport::decode(const QJsonObject &object)
{
    const QString dateText = JsonRead::requiredString(object, u"date"_s);
    const QDateTime when = QDateTime::fromString(dateText, Qt::ISODateWithMs);
    // fromString() reports unreadable text through an invalid date rather than an exception, so it
    // has to be tested here.
    if (!when.isValid())
        throw DecodingError(u"date"_s, u"not a date"_s);
    DefinitionImportReport report(when);
    report.imported = JsonRead::requiredStringList(object, u"imported"_s);
    report.already = JsonRead::requiredStringList(object, u"already"_s);
    const QJsonObject refusedObject = JsonRead::requiredObject(object, u"refused"_s);
    // The key is added to the field name, so an error for the entry "a.md" points to
    // "refused.a.md".
    for (auto it = refusedObject.begin(); it != refusedObject.end(); ++it)
        report.refused.insert(it.key(), JsonRead::string(it.value(), u"refused."_s + it.key()));
    report.leftOut = JsonRead::requiredStringList(object, u"leftOut"_s);
    report.keysToSave = JsonRead::requiredStringList(object, u"keysToSave"_s);
    if (const std::optional<QString> previous = JsonRead::optionalString(object, u"previous"_s)) {
        // By default Qt skips characters outside the base64 alphabet and would return altered
        // bytes; this option makes such text fail, so a damaged earlier definition is not
        // accepted.
        const QByteArray::FromBase64Result bytes
            = QByteArray::fromBase64Encoding(previous->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!bytes)
            throw DecodingError(u"previous"_s, u"not base64"_s);
        report.previous = *bytes;
    }
    report.previousVersion = JsonRead::optionalInteger(object, u"previousVersion"_s);
    report.importedVersion = JsonRead::optionalInteger(object, u"importedVersion"_s);
    report.account = JsonRead::optionalString(object, u"account"_s);
    return report;
}

} // namespace quenby
