#pragma once

#include <QJsonObject>
#include <QString>

namespace quenby {

// The repository a pod works on: its address, the ref asked for and the commit that ref was
// pinned to.
struct CloudRepository
{
    QString url;
    QString ref;
    QString commit;

    // All three keys are required text; throws DecodingError otherwise.
    [[nodiscard]] static CloudRepository decode(const QJsonObject &object);
    [[nodiscard]] QJsonObject encode() const;

    friend bool operator==(const CloudRepository &, const CloudRepository &) = default;
};

} // namespace quenby
