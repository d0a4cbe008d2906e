#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>

#include <cstddef>
#include <optional>

namespace quenby {

struct AgentAdapter;
class AgentAdapterRegistry;

// The id of one agent runtime in the runtime catalogue, the key by which the rest of the
// system names a runtime. A value exists only for ids the catalogue knows, so its entry can
// always be fetched. The forms without a registry use the shared catalogue (loading it on
// first use); the others let a caller, such as a test, use a catalogue of its own.
class CLIProvider
{
public:
    // The value for exactly this id (no trimming or case folding), or nothing when the
    // catalogue has no such entry.
    [[nodiscard]] static std::optional<CLIProvider> fromRawValue(const QString &id);
    [[nodiscard]] static std::optional<CLIProvider> fromRawValue(
        const QString &id, const AgentAdapterRegistry &registry);

    [[nodiscard]] const QString &rawValue() const { return m_rawValue; }

    // The catalogue entry of this id, looked up on every call.
    [[nodiscard]] const AgentAdapter &adapter() const;
    [[nodiscard]] const AgentAdapter &adapter(const AgentAdapterRegistry &registry) const;

    // One value per catalogue entry, in catalogue order.
    [[nodiscard]] static QList<CLIProvider> allCases();
    [[nodiscard]] static QList<CLIProvider> allCases(const AgentAdapterRegistry &registry);

    // A bare JSON string. Throws DecodingError for a value that is not a string or an id
    // the catalogue does not know.
    [[nodiscard]] static CLIProvider decode(const QJsonValue &value);
    [[nodiscard]] static CLIProvider decode(const QJsonValue &value, const AgentAdapterRegistry &registry);
    [[nodiscard]] QJsonValue encode() const;

    friend bool operator==(const CLIProvider &, const CLIProvider &) = default;
    // By id text, so the type can key an ordered map too.
    friend bool operator<(const CLIProvider &a, const CLIProvider &b) { return a.m_rawValue < b.m_rawValue; }

private:
    explicit CLIProvider(QString rawValue);

    QString m_rawValue;
};

[[nodiscard]] size_t qHash(const CLIProvider &provider, size_t seed = 0);

} // namespace quenby
