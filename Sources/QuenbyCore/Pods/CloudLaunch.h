#pragma once

#include <QJsonValue>
#include <QString>

#include <cstddef>
#include <optional>

namespace quenby {

// How a pod starts: with its agent runtime, or with a plain shell.
class CloudLaunch
{
public:
    enum Case { provider, shell };

    // Implicit, so a case stands wherever a value is expected.
    constexpr CloudLaunch(Case value) noexcept
        : m_value(value)
    { }

    [[nodiscard]] constexpr Case value() const noexcept { return m_value; }

    // Absent for anything but "provider" or "shell".
    [[nodiscard]] static std::optional<CloudLaunch> fromRaw(const QString &raw);
    [[nodiscard]] QString raw() const;

    // A bare JSON string; any other value, or another string, throws DecodingError.
    [[nodiscard]] static CloudLaunch decode(const QJsonValue &value);
    [[nodiscard]] QJsonValue encode() const { return raw(); }

    friend bool operator==(CloudLaunch, CloudLaunch) = default;

private:
    Case m_value;
};

[[nodiscard]] size_t qHash(CloudLaunch launch, size_t seed = 0) noexcept;

} // namespace quenby
