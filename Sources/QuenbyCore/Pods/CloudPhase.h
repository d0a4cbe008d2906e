#pragma once

#include "Pods/CloudPhasePresentation.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace quenby {

// Where a pod session runs and what it is doing. Text the platform sends that this copy does
// not know reads as `unknown`; building a phase from text in code accepts only the known
// raw values.
class CloudPhase
{
public:
    enum Case { preparing, ready, starting, cloud, stopping, returning, local, failed, unknown };

    // Implicit, so a case stands wherever a value is expected (`phase == CloudPhase::cloud`).
    constexpr CloudPhase(Case value) noexcept
        : m_value(value)
    { }

    [[nodiscard]] constexpr Case value() const noexcept { return m_value; }

    // Every phase, in declaration order.
    [[nodiscard]] static const QList<CloudPhase> &allCases();
    // Absent for anything but one of the nine raw values ("unknown" included).
    [[nodiscard]] static std::optional<CloudPhase> fromRaw(const QString &raw);
    [[nodiscard]] QString raw() const;

    // Unrecognised text gives `unknown`; a value that is not text throws DecodingError.
    [[nodiscard]] static CloudPhase decode(const QJsonValue &value);
    [[nodiscard]] QJsonValue encode() const { return raw(); }

    [[nodiscard]] CloudPhasePresentation presentation() const;
    // As presentation(), except that a session in the cloud is told apart by whether the
    // runtime still runs there and whether this computer lost its connection to the pod.
    [[nodiscard]] CloudPhasePresentation presentation(bool providerRunning, bool disconnected) const;

    // The runtime may run on this computer: the session has not reached the cloud or is back.
    [[nodiscard]] bool permitsLocalExecution() const;
    // The platform is ending the cloud side of the session.
    [[nodiscard]] bool serverIsEnding() const;
    // Typing is held back while the session moves.
    [[nodiscard]] bool acceptsTerminalInput() const;

    friend bool operator==(CloudPhase, CloudPhase) = default;

private:
    Case m_value;
};

[[nodiscard]] size_t qHash(CloudPhase phase, size_t seed = 0) noexcept;

} // namespace quenby
