#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace quenby {

// One thing an import of a runtime's own setup found in one file.
struct ImportFinding
{
    // A path relative to the settings folder or the home, or a bare file name.
    QString file;
    // 1-based, for files read line by line; none for JSON files, MCP servers and the walk.
    std::optional<qint64> line;
    // A fixed sentence, an offending absolute path, the Mac-only sentence or a server's name.
    QString detail;

    // "file", "line" and "detail"; "line" left out when there is none.
    [[nodiscard]] QJsonObject encode() const;
    // "file" and "detail" are required, "line" is optional. Throws DecodingError.
    [[nodiscard]] static ImportFinding decode(const QJsonObject &object);

    friend bool operator==(const ImportFinding &, const ImportFinding &) = default;
};

} // namespace quenby
