/*
 * Describes the supported runtimes through one constant table, from which the names and the Mac
 * folder are read by case number. The raw text does the most work: it is the JSON form, the last
 * part of the cloud folder and the key for finding the runtime's adapter. Changing it therefore
 * affects all three at once.
 */
#include "SetupProvider.h"

#include "Runtimes/AgentAdapterRegistry.h"
#include "Runtimes/AgentAdapters.h"
#include "Support/DecodingError.h"
#include "Support/WordTable.h"

#include <QHashFunctions>
#include <QJsonValue>
#include <QStringView>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

struct SetupProviderFacts
{
    SetupProvider::Case value;
    QStringView raw;
    QStringView displayName;
    QStringView macHome;
};

// Row order matters: the lookup below takes the case's numeric value as the index, with no search
// and no bounds check.
constexpr std::array<SetupProviderFacts, 2> kSetupProviderFacts { {
    { SetupProvider::claude, u"claude", u"Claude", u".claude" },
    { SetupProvider::codex, u"codex", u"Codex", u".codex" },
} };

const SetupProviderFacts &setupProviderFacts(SetupProvider::Case value)
{
    return kSetupProviderFacts[static_cast<std::size_t>(value)];
}

} // namespace

const std::array<SetupProvider, 2> SetupProvider::allCases = { SetupProvider::claude, SetupProvider::codex };

std::optional<SetupProvider> SetupProvider::fromRaw(const QString &raw)
{
    if (const std::optional<Case> value = caseOf(kSetupProviderFacts, raw))
        return SetupProvider(*value);
    return std::nullopt;
}

QString SetupProvider::rawValue() const
{
    return setupProviderFacts(m_value).raw.toString();
}

QString SetupProvider::displayName() const
{
    return setupProviderFacts(m_value).displayName.toString();
}

QString SetupProvider::macHome() const
{
    return setupProviderFacts(m_value).macHome.toString();
}

// Derived from the raw text rather than stored in the table, so claude gives "/agents/claude",
// without the leading dot of its Mac folder ".claude".
QString SetupProvider::cloudRoot() const
{
    return u"/agents/"_s + rawValue();
}

const AgentAdapter *SetupProvider::adapter() const
{
    return AgentAdapters::shared().by(rawValue());
}

QJsonValue SetupProvider::encode() const
{
    return QJsonValue(rawValue());
}

SetupProvider SetupProvider::decode(const QJsonValue &value)
{
    // A value that is not text gets its own message here; a text must then match a raw name, so
    // the display name "Claude" is not a substitute for "claude".
    if (!value.isString())
        throw DecodingError(QString(), u"expected a runtime name"_s);
    const std::optional<SetupProvider> provider = fromRaw(value.toString());
    if (!provider)
        throw DecodingError(QString(), u"unknown runtime \u201c%1\u201d"_s.arg(value.toString()));
    return *provider;
}

size_t qHash(const SetupProvider &value, size_t seed) noexcept
{
    return ::qHash(static_cast<int>(value.value()), seed);
}

} // namespace quenby
