#pragma once

#include <QJsonObject>
#include <QUuid>

namespace quenby {

// A place the pod file browser can show: so far only one kind, a pod, named by the id of its
// pod record. Two locations are equal when they name the same pod.
class CloudFileLocation
{
public:
    [[nodiscard]] static CloudFileLocation machine(const QUuid &id) { return CloudFileLocation(id); }

    // The pod record's id.
    [[nodiscard]] const QUuid &id() const { return m_id; }

    // {"machine": {"_0": "<UUID in upper case>"}}.
    [[nodiscard]] QJsonObject encode() const;
    // Throws DecodingError: for anything but an object in which exactly one key names a kind
    // ("Invalid number of keys found, expected one."; other keys are ignored), or for a
    // missing or unreadable "_0". The UUID is read in either letter case.
    [[nodiscard]] static CloudFileLocation decode(const QJsonValue &value);

    friend bool operator==(const CloudFileLocation &, const CloudFileLocation &) = default;

private:
    explicit CloudFileLocation(const QUuid &id)
        : m_id(id)
    { }

    QUuid m_id;
};

[[nodiscard]] size_t qHash(const CloudFileLocation &location, size_t seed = 0) noexcept;

} // namespace quenby
