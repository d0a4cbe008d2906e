#pragma once

#include "Runtimes/ImportFinding.h"
#include "Runtimes/ProviderHomeImportReport.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <utility>

namespace quenby {
class JSONValue;
struct AgentAdapter;
} // namespace quenby

// The scan of a runtime's setup once it has been copied into a provider home: what in the
// copy will not work when the same setup runs on a cloud machine. It only reads the copy.
namespace quenby::ProviderHome {

// The largest file the scan reads. Setup files are a few kilobytes; a bigger one is passed
// over like an unreadable one, since every quoted value in it can become a finding and a
// file of that size is not a setup anyone wrote by hand.
inline constexpr qint64 scannedFileByteLimit = 4 * 1024 * 1024;

// One finding per quoted value of a "command" or "args" line whose program exists only on
// macOS, with the line's number and "<program> is not available in the cloud".
[[nodiscard]] QList<ImportFinding> macOnly(QStringView text, const QString &file);

// Every string of a JSON value with the dotted key path that leads to it. Array elements
// share their array's path; numbers, booleans and null give nothing. Object members are
// visited in ascending key order.
[[nodiscard]] QList<std::pair<QString, QString>> jsonStrings(const JSONValue &value, const QString &prefix);

// Scans the runtime's projected configuration file (when it has one) and "settings.json"
// and "settings.local.json" in `home`, relative to the folder the agent will work in, and
// fills the absolute-path, macOS-only and MCP-secret lists of a fresh report. Never fails:
// a file that is missing, unreadable, not a regular file, larger than `byteLimit`, not
// UTF-8 where text is needed or not a JSON object adds nothing.
[[nodiscard]] ImportReport scanImported(const QString &home, const AgentAdapter &adapter,
    const QString &folderRoot, qint64 byteLimit = scannedFileByteLimit);

} // namespace quenby::ProviderHome
