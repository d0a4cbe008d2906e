/*
 * Ties a runtime id to its catalogue entry: ids are checked against a registry on the way in, and
 * the entry is looked up again by text whenever it is needed. Each form without a registry
 * forwards to its twin with the shared catalogue.
 */
#include "CLIProvider.h"

#include "Runtimes/AgentAdapterRegistry.h"
#include "Runtimes/AgentAdapters.h"
#include "Support/DecodingError.h"

#include <QHashFunctions>

#include <cstdio>
#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

// Does no check itself; fromRawValue() and allCases() ask the registry first, and adapter() relies
// on that.
CLIProvider::CLIProvider(QString rawValue)
    : m_rawValue(std::move(rawValue))
{ }

std::optional<CLIProvider> CLIProvider::fromRawValue(const QString &id)
{
    return fromRawValue(id, AgentAdapters::shared());
}

std::optional<CLIProvider> CLIProvider::fromRawValue(const QString &id, const AgentAdapterRegistry &registry)
{
    if (!registry.by(id))
        return std::nullopt;
    return CLIProvider(id);
}

const AgentAdapter &CLIProvider::adapter() const
{
    return adapter(AgentAdapters::shared());
}

const AgentAdapter &CLIProvider::adapter(const AgentAdapterRegistry &registry) const
{
    // The value holds no pointer to its entry or registry, so the same registry must be passed
    // here as at creation.
    const AgentAdapter *entry = registry.by(m_rawValue);
    if (!entry) {
        // Only reachable by asking a catalogue other than the one the value was checked
        // against: a programming error, and going on would read a missing entry.
        std::fprintf(stderr, "No runtime catalogue entry for \"%s\"\n", qUtf8Printable(m_rawValue));
        std::abort();
    }
    return *entry;
}

QList<CLIProvider> CLIProvider::allCases()
{
    return allCases(AgentAdapters::shared());
}

QList<CLIProvider> CLIProvider::allCases(const AgentAdapterRegistry &registry)
{
    QList<CLIProvider> result;
    for (const QString &id : registry.ids()) {
        // Ids without an entry are skipped, so adapter() with this registry finds one for each
        // value returned.
        if (registry.by(id))
            result.append(CLIProvider(id));
    }
    return result;
}

CLIProvider CLIProvider::decode(const QJsonValue &value)
{
    return decode(value, AgentAdapters::shared());
}

CLIProvider CLIProvider::decode(const QJsonValue &value, const AgentAdapterRegistry &registry)
{
    if (!value.isString())
        throw DecodingError(QString(), u"not a string"_s);
    auto provider = fromRawValue(value.toString(), registry);
    if (!provider)
        throw DecodingError(QString(), u"unknown runtime \""_s + value.toString() + u'"');
    return *provider;
}

QJsonValue CLIProvider::encode() const
{
    return QJsonValue(m_rawValue);
}

size_t qHash(const CLIProvider &provider, size_t seed)
{
    // Qt's overload is found through the QString argument.
    return qHash(provider.rawValue(), seed);
}

} // namespace quenby
