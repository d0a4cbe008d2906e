#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <optional>

class QJsonValue;

namespace quenby {

struct AgentAdapter;

// A runtime whose own setup on this computer can be scanned and carried into a cloud
// agent-type definition.
class SetupProvider
{
public:
    enum Case { claude, codex };

    SetupProvider(Case value) noexcept
        : m_value(value)
    { }

    static const std::array<SetupProvider, 2> allCases;

    // Exact match of the raw text; any other text gives none.
    [[nodiscard]] static std::optional<SetupProvider> fromRaw(const QString &raw);

    [[nodiscard]] Case value() const noexcept { return m_value; }
    [[nodiscard]] QString rawValue() const;
    [[nodiscard]] QString displayName() const;
    // The runtime's home folder's name inside the user's home folder: ".claude", ".codex".
    [[nodiscard]] QString macHome() const;
    // Where the runtime's setup goes on a cloud machine: "/agents/" and the raw value.
    [[nodiscard]] QString cloudRoot() const;
    // The first catalogue entry with the raw value as id, from the shared catalogue; null
    // when it has none.
    [[nodiscard]] const AgentAdapter *adapter() const;

    // Written as its raw text; reading takes exactly the raw texts and throws
    // DecodingError for anything else.
    [[nodiscard]] QJsonValue encode() const;
    [[nodiscard]] static SetupProvider decode(const QJsonValue &value);

    friend bool operator==(const SetupProvider &, const SetupProvider &) = default;

private:
    Case m_value;
};

[[nodiscard]] size_t qHash(const SetupProvider &value, size_t seed = 0) noexcept;

} // namespace quenby
