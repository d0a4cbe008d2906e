#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

namespace quenby {

// One saved conversation of a runtime on this computer: the id it records, its file, and the
// working folder it names.
struct AgentConversation
{
    QUuid id;
    // The absolute path of the conversation file.
    QString path;
    // The working folder exactly as the file records it.
    QString directory;
    // The file's content modification time, or `distantPast()` when the system gives none.
    QDateTime modified;

    friend bool operator==(const AgentConversation &, const AgentConversation &) = default;

    // The first instant of the year 1, in UTC: earlier than any time a file can carry.
    [[nodiscard]] static QDateTime distantPast();

    // An object with "id" (hyphenated, lower case), "path", "directory" and "modified"
    // (milliseconds since 1970 in UTC). Decoding throws DecodingError when one is missing or
    // of another kind.
    [[nodiscard]] QJsonObject encode() const;
    [[nodiscard]] static AgentConversation decode(const QJsonObject &object);
};

} // namespace quenby
