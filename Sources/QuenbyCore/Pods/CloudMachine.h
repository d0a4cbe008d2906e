#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace quenby {

// The machine size of a pod. Only the three sizes are accepted: a record naming any other
// size fails to read.
class CloudMachine
{
public:
    enum Case { standard, large, xl };

    // Implicit, so a case stands wherever a value is expected (`phase == CloudPhase::cloud`).
    constexpr CloudMachine(Case value) noexcept
        : m_value(value)
    { }

    [[nodiscard]] constexpr Case value() const noexcept { return m_value; }

    [[nodiscard]] static const QList<CloudMachine> &allCases();
    [[nodiscard]] static std::optional<CloudMachine> fromRaw(const QString &raw);
    [[nodiscard]] QString raw() const;

    // Throws DecodingError for a value that is not text or not one of the three sizes.
    [[nodiscard]] static CloudMachine decode(const QJsonValue &value);
    [[nodiscard]] QJsonValue encode() const { return raw(); }

    // Processors of the size.
    [[nodiscard]] int cpu() const;
    // Memory the pod has, in MiB.
    [[nodiscard]] int memoryMiB() const;
    // Memory the pod asks for, in MiB: all it has, so it is never squeezed by a neighbour.
    [[nodiscard]] int memoryRequestMiB() const;
    [[nodiscard]] int diskGiB() const;
    // Multiplies running hours into machine-hours.
    [[nodiscard]] int weight() const;

    friend bool operator==(CloudMachine, CloudMachine) = default;

private:
    Case m_value;
};

[[nodiscard]] size_t qHash(CloudMachine machine, size_t seed = 0) noexcept;

} // namespace quenby
