#pragma once

#include <QJsonObject>
#include <QUuid>

namespace quenby {

struct CloudSessionRecord;

// What a state-changing pod request quotes: a fresh id for this one operation, the device
// sending it, and the revision of the pod record it acts on. The platform decides what a
// stale revision means; the client sends the record unchanged.
struct CloudOperation
{
    QUuid operation;
    QUuid device;
    qint64 revision = 0;

    CloudOperation(QUuid operation, QUuid device, qint64 revision);
    // Draws a new random operation id and quotes the record's revision.
    CloudOperation(const CloudSessionRecord &record, QUuid device);

    // Every key is required; throws DecodingError otherwise.
    [[nodiscard]] static CloudOperation decode(const QJsonObject &object);
    // UUIDs in upper case, as records write them.
    [[nodiscard]] QJsonObject encode() const;

    friend bool operator==(const CloudOperation &, const CloudOperation &) = default;
};

} // namespace quenby
