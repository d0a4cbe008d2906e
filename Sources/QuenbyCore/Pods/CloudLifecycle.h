#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace quenby {

// Whether a pod session is active, suspended or archived. Text the platform sends that this
// copy does not know reads as `unknown`; building one from text in code accepts only the
// known raw values.
class CloudLifecycle
{
public:
    enum Case { active, suspended, archived, unknown };

    // Implicit, so a case stands wherever a value is expected (`phase == CloudPhase::cloud`).
    constexpr CloudLifecycle(Case value) noexcept
        : m_value(value)
    { }

    [[nodiscard]] constexpr Case value() const noexcept { return m_value; }

    [[nodiscard]] static const QList<CloudLifecycle> &allCases();
    // Absent for anything but one of the four raw values ("unknown" included).
    [[nodiscard]] static std::optional<CloudLifecycle> fromRaw(const QString &raw);
    [[nodiscard]] QString raw() const;

    // Unrecognised text gives `unknown`; a value that is not text throws DecodingError.
    [[nodiscard]] static CloudLifecycle decode(const QJsonValue &value);
    [[nodiscard]] QJsonValue encode() const { return raw(); }

    friend bool operator==(CloudLifecycle, CloudLifecycle) = default;

private:
    Case m_value;
};

[[nodiscard]] size_t qHash(CloudLifecycle lifecycle, size_t seed = 0) noexcept;

} // namespace quenby
