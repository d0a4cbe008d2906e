#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace quenby {

// The state of a pod type build as a pod or a build reply reports it: the status, the step
// that failed and the failure text.
struct CloudBuildStatus
{
    QString status;
    std::optional<QString> failedStep;
    std::optional<QString> failure;

    // Throws DecodingError when "status" is missing, null or not text, or when an optional
    // key holds another JSON kind.
    [[nodiscard]] static CloudBuildStatus decode(const QJsonObject &object);
    // Absent optional fields are left out.
    [[nodiscard]] QJsonObject encode() const;

    friend bool operator==(const CloudBuildStatus &, const CloudBuildStatus &) = default;
};

} // namespace quenby
