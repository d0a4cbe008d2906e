#pragma once

#include "Runtimes/ImportFinding.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace quenby::ProviderHome {

// The report of one import of a runtime's own setup into a provider home: what the walk
// copied and left, and what the scan of the copy found that may not work elsewhere.
struct ImportReport
{
    // Regular files copied and the sum of their sizes (a size that cannot be read counts 0).
    qint64 files = 0;
    qint64 bytes = 0;
    // Items left behind or skipped as symbolic links.
    qint64 skipped = 0;
    QList<ImportFinding> skippedLinks;
    QList<ImportFinding> absolutePathsOutsideFolder;
    QList<ImportFinding> macOnlyCommands;
    QList<ImportFinding> mcpServersNeedingSecrets;
    // Nothing fills it yet; it is kept so readers of the file always find the key.
    QList<ImportFinding> pluginsWithoutDependencies;
    QList<ImportFinding> leftBehind;
    QList<ImportFinding> largeItems;
    QList<ImportFinding> errors;

    // The name of the report in the runtime's home.
    static inline const QString fileName = QStringLiteral(".larkwell-import-report.json");

    // True when any list holds a finding; the counts do not matter.
    [[nodiscard]] bool hasFindings() const;

    // Every field under its own name, always; each list as an array of findings.
    [[nodiscard]] QJsonObject encode() const;
    // Every key is required. Throws DecodingError.
    [[nodiscard]] static ImportReport decode(const QJsonObject &object);
    // The bytes of a JSON object, as `decode` reads them. Throws DecodingError.
    [[nodiscard]] static ImportReport decode(const QByteArray &json);

    // Indented JSON with the keys in ascending order: the form of the report file.
    [[nodiscard]] QByteArray json() const;
    // Replaces the file at `path` in one step, so a reader never meets half a report.
    // Nothing on success, else the file system's sentence.
    [[nodiscard]] std::optional<QString> write(const QString &path) const;

    friend bool operator==(const ImportReport &, const ImportReport &) = default;
};

} // namespace quenby::ProviderHome
