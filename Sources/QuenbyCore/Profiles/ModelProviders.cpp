/*
 * Builds the provider list from the platform's answer, searches it, and makes the texts shown for
 * providers and models. Both fromJSON forms end in the constructor, which sorts supported
 * providers to the front; provider and matching rely on that order and don't sort again. The
 * static functions need no list: facts joins contextWords and costWords, and keyAsk depends on
 * keyOption.
 */
#include "ModelProviders.h"

#include "Pods/CloudTimestamp.h"
#include "Profiles/RuntimeModel.h"
#include "Support/JSONValue.h"
#include "Support/TextRules.h"
#include "Support/WholeMatch.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

bool isProviderQueryBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Exactly two decimals as C's "%.2f" prints them (std::to_chars is the C locale's printf,
// whatever locale the application runs in), then trailing zeros and a bare point dropped.
QString trimmedNumber(double value)
{
    std::array<char, 64> buffer {};
    const std::to_chars_result written
        = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 2);
    // The buffer has room for 61 digits before the point and two decimals; a longer number falls
    // back to QString's own form instead of being cut off.
    if (written.ec != std::errc())
        return QString::number(value);
    QString text = QString::fromLatin1(buffer.data(), written.ptr - buffer.data());
    // Two decimals are always written for a finite value, so the loop stops at the point at the
    // latest: "10.00" becomes "10." and then "10", keeping its own zero, and "0.50" becomes "0.5".
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

// Halves away from zero.
double roundedHalfAway(double value)
{
    return std::round(value);
}

} // namespace

ModelProviders::ModelProviders(QList<ModelProvider> providers, std::optional<QDateTime> at)
    : m_providers(std::move(providers))
    , m_at(std::move(at))
{
    // A plain partition could shuffle the providers inside each group; the stable one keeps the
    // given order.
    std::stable_partition(
        m_providers.begin(), m_providers.end(), [](const ModelProvider &provider) { return provider.supported; });
}

std::optional<ModelProviders> ModelProviders::fromJSON(const QMap<QString, JSONValue> &answer)
{
    const auto found = answer.constFind(u"providers"_s);
    const std::optional<JSONValue::Array> elements = found == answer.constEnd() ? std::nullopt : found->array();
    if (!elements)
        return std::nullopt;
    QList<ModelProvider> providers;
    for (const JSONValue &element : *elements) {
        if (std::optional<ModelProvider> provider = ModelProvider::fromJSON(element))
            providers.append(std::move(*provider));
    }
    return ModelProviders(std::move(providers), CloudTimestamp::member(JSONValue(answer), u"at"_s));
}

std::optional<ModelProviders> ModelProviders::fromJSON(const JSONValue &answer)
{
    const std::optional<JSONValue::Object> object = answer.object();
    return object ? fromJSON(*object) : std::nullopt;
}

std::optional<ModelProvider> ModelProviders::provider(const QString &id) const
{
    // Ids may repeat in the list. As supported providers come first, a supported one is found
    // before an unsupported one with the same id, whatever their order in the answer.
    for (const ModelProvider &provider : m_providers) {
        if (provider.id == id)
            return provider;
    }
    return std::nullopt;
}

QList<ModelProvider> ModelProviders::matching(const QString &text) const
{
    // Only blanks at the ends go; those between words stay part of the search. Query, id and name
    // are all lower-cased, so letter case can't prevent a match.
    const QString query = TextRules::trimmedBy(text, isProviderQueryBlank).toString().toLower();
    if (query.isEmpty())
        return m_providers;
    QList<ModelProvider> result;
    for (const ModelProvider &provider : m_providers) {
        if (provider.id.toLower().contains(query) || provider.name.toLower().contains(query))
            result.append(provider);
    }
    return result;
}

std::optional<QString> ModelProviders::providerOf(const QString &model)
{
    const qsizetype slash = model.indexOf(u'/');
    // Covers both -1, when there is no slash, and 0, when the provider part would be empty.
    // "a/b/c" gives "a", as later slashes belong to the model name.
    if (slash <= 0)
        return std::nullopt;
    return model.first(slash);
}

QString ModelProviders::compose(const QString &provider, const QString &model)
{
    const QString prefix = provider + u'/';
    // The slash is part of the comparison, so provider "open" with model "openai/x" isn't taken as
    // already prefixed and gives "open/openai/x".
    if (model.startsWith(prefix))
        return model;
    return prefix + model;
}

QString ModelProviders::countWords(qint64 count)
{
    if (count == 1)
        return u"1 model"_s;
    return QString::number(count) + u" models"_s;
}

QString ModelProviders::contextWords(qint64 tokens)
{
    if (tokens < 1000)
        return QString::number(tokens);
    // 128,000 gives "128K" and 131,072, being 131.072 thousands, gives "131K".
    if (tokens < 1'000'000)
        return QString::number(qint64(roundedHalfAway(double(tokens) / 1000.0))) + u'K';
    // Windows of a whole number of binary millions (2^20) are spoken of in those.
    constexpr qint64 binaryMillion = 1'048'576;
    // 2,097,152 is exactly 2 × 2^20 and gives "2M", where division by a million would give "2.1M".
    // 1,500,000 is no multiple and gives "1.5M".
    const double millions = tokens % binaryMillion == 0 ? double(tokens / binaryMillion) : double(tokens) / 1e6;
    // Rounds to one decimal first, since trimmedNumber alone would keep two: 1,234,567 becomes
    // 12.34567, then 12, then "1.2M".
    return trimmedNumber(roundedHalfAway(millions * 10.0) / 10.0) + u'M';
}

QString ModelProviders::costWords(const ModelCost &cost)
{
    // Both prices must be zero; input 0 with output 5 gives "$0 / $5 per M".
    if (cost.input == 0 && cost.output == 0)
        return u"Free"_s;
    return u"$"_s + trimmedNumber(cost.input) + u" / $"_s + trimmedNumber(cost.output) + u" per M"_s;
}

std::optional<QString> ModelProviders::facts(const RuntimeModel &model)
{
    QStringList parts;
    if (model.contextWindow)
        parts.append(contextWords(*model.contextWindow));
    if (model.cost)
        parts.append(costWords(*model.cost));
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(u" · "_s);
}

std::optional<ConnectKeyOption> ModelProviders::keyOption(const ModelProvider &provider)
{
    static const WholeMatch keyVariable(u"[A-Z][A-Z0-9_]{2,63}"_s);
    if (!provider.supported || provider.keyEnv.isEmpty())
        return std::nullopt;
    const QString &key = provider.keyEnv.first();
    // Only the first variable is judged: when its form is refused, later names aren't tried and
    // the provider has no key choice.
    if (!keyVariable.matches(key))
        return std::nullopt;
    return ConnectKeyOption::provider(provider.id, provider.name, provider.doc, key);
}

std::optional<QString> ModelProviders::keyAsk(const ModelProvider &provider)
{
    // Asks keyOption as well, so the sentence doesn't appear for a provider that has no key choice
    // to offer.
    if (!provider.supported || provider.hasKey || !keyOption(provider))
        return std::nullopt;
    return u"Add your "_s + provider.name + u" key"_s;
}

} // namespace quenby
