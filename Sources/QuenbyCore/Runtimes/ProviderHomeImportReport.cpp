#include "ProviderHomeImportReport.h"

#include "Support/AtomicFile.h"
#include "Support/JsonBytes.h"
#include "Support/JsonRead.h"
#include "Support/PosixError.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace quenby::ProviderHome {
namespace {

using ImportReportList = QList<ImportFinding> ImportReport::*;

// The lists under their keys, in the order of the record.
const std::array<std::pair<QString, ImportReportList>, 8> &importReportLists()
{
    static const std::array<std::pair<QString, ImportReportList>, 8> lists = { {
        { u"skippedLinks"_s, &ImportReport::skippedLinks },
        { u"absolutePathsOutsideFolder"_s, &ImportReport::absolutePathsOutsideFolder },
        { u"macOnlyCommands"_s, &ImportReport::macOnlyCommands },
        { u"mcpServersNeedingSecrets"_s, &ImportReport::mcpServersNeedingSecrets },
        { u"pluginsWithoutDependencies"_s, &ImportReport::pluginsWithoutDependencies },
        { u"leftBehind"_s, &ImportReport::leftBehind },
        { u"largeItems"_s, &ImportReport::largeItems },
        { u"errors"_s, &ImportReport::errors },
    } };
    return lists;
}

} // namespace

bool ImportReport::hasFindings() const
{
    return std::any_of(importReportLists().begin(), importReportLists().end(),
        [this](const auto &entry) { return !(this->*entry.second).isEmpty(); });
}

QJsonObject ImportReport::encode() const
{
    QJsonObject object { { u"files"_s, files }, { u"bytes"_s, bytes }, { u"skipped"_s, skipped } };
    for (const auto &[key, list] : importReportLists()) {
        QJsonArray array;
        for (const ImportFinding &finding : this->*list)
            array.append(finding.encode());
        object.insert(key, array);
    }
    return object;
}

ImportReport ImportReport::decode(const QJsonObject &object)
{
    ImportReport report;
    report.files = JsonRead::requiredInteger(object, u"files"_s);
    report.bytes = JsonRead::requiredInteger(object, u"bytes"_s);
    report.skipped = JsonRead::requiredInteger(object, u"skipped"_s);
    for (const auto &[key, list] : importReportLists()) {
        report.*list = JsonRead::list(JsonRead::requiredArray(object, key), key,
            [](const QJsonValue &value) { return ImportFinding::decode(JsonRead::object(value, QString())); });
    }
    return report;
}

ImportReport ImportReport::decode(const QByteArray &json)
{
    return decode(JsonRead::object(json));
}

QByteArray ImportReport::json() const
{
    // QJsonObject keeps its keys sorted, so the indented form is already in key order.
    return JsonBytes::write(QJsonDocument(encode()), QJsonDocument::Indented);
}

std::optional<QString> ImportReport::write(const QString &path) const
{
    try {
        AtomicFile::writeOutput(path, json());
    } catch (const PosixError &error) {
        return error.userText();
    }
    return std::nullopt;
}

} // namespace quenby::ProviderHome
