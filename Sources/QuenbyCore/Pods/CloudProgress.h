#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringView>

#include <optional>

namespace quenby {

// How far a pod has come while it starts.
struct CloudProgress
{
    // The stage reported while the pod's host machine starts.
    static constexpr QStringView hostStarting = u"host_starting";

    std::optional<QString> stage;

    // Throws DecodingError when "stage" holds something other than text.
    [[nodiscard]] static CloudProgress decode(const QJsonObject &object);
    // Without a stage this is an empty object.
    [[nodiscard]] QJsonObject encode() const;

    friend bool operator==(const CloudProgress &, const CloudProgress &) = default;
};

} // namespace quenby
