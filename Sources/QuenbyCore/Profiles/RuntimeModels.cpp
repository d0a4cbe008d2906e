/*
 * Reads a runtime's model catalogue, filters it by what the person types and words where it came
 * from. fromJSON builds the list through RuntimeModel::fromJSON, skipping elements that it
 * refuses. visible() cuts the result of matching() to a cap and counts the rest, and sourceWords()
 * picks its text by the source, using the age, version or shared provider when known. The query
 * methods are const and work from the stored fields and their arguments, with the current time
 * passed in.
 */
#include "RuntimeModels.h"

#include "Pods/CloudTimestamp.h"
#include "Support/JSONValue.h"
#include "Support/JsonMembers.h"
#include "Support/TextRules.h"
#include "Support/WordTable.h"

#include <QSet>

#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

using ModelSource = RuntimeModels::Source;

// Has no word for Source::suggested, because that is the fallback for a missing or unknown word.
const WordTable<ModelSource, 3> kModelSourceWords { {
    { ModelSource::reported, u"reported" },
    { ModelSource::release, u"release" },
    { ModelSource::provider, u"provider" },
} };

// One id prefix and the name shown for it. The prefix must be in lower case, since providerName()
// compares it with lowered text.
struct ModelProviderPrefix
{
    QStringView prefix;
    QStringView name;
};

const std::array<ModelProviderPrefix, 5> kModelProviderPrefixes { {
    { u"openrouter", u"OpenRouter" },
    { u"opencode", u"OpenCode" },
    { u"anthropic", u"Anthropic" },
    { u"openai", u"OpenAI" },
    { u"google", u"Google" },
} };

bool isSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

// The typed text without its provider: the text after the first "/" that has something
// before it; leading "/" are skipped rather than counted ("/openai/gpt" gives "gpt"), and
// "openai/" or "/" leave the provider or the text itself.
QString modelTerm(const QString &query)
{
    qsizetype start = 0;
    while (start < query.size() && query[start] == u'/')
        ++start;
    // Looks for the separator after the leading slashes, and only the first one counts:
    // "router/acme/mini" gives "acme/mini".
    const qsizetype slash = query.indexOf(u'/', start);
    // With no separator the text past the leading slashes is the term; text made only of slashes
    // is returned whole, so the term is not empty.
    if (slash < 0)
        return start < query.size() ? query.mid(start) : query;
    const QString rest = query.mid(slash + 1);
    return rest.isEmpty() ? query.mid(start, slash - start) : rest;
}

// How long ago a reported list was reported, from whole seconds downward.
QString reportedAge(const QDateTime &at, const QDateTime &now)
{
    // Each unit is cut, not rounded: 90 minutes reads "1h ago". A time later than now gives
    // negative seconds and reads "just now".
    const double seconds = double(at.msecsTo(now)) / 1000.0;
    if (seconds < 60)
        return u"just now"_s;
    if (seconds < 3600)
        return QString::number(qint64(seconds / 60)) + u"m ago"_s;
    if (seconds < 86400)
        return QString::number(qint64(seconds / 3600)) + u"h ago"_s;
    return QString::number(qint64(seconds / 86400)) + u"d ago"_s;
}

} // namespace

// Only a missing or non-array "models" gives none. An empty array, or one in which no element can
// be used, still gives a catalogue with no models.
std::optional<RuntimeModels> RuntimeModels::fromJSON(const QMap<QString, JSONValue> &answer)
{
    const std::optional<JSONValue::Array> elements = [&]() -> std::optional<JSONValue::Array> {
        const auto found = answer.constFind(u"models"_s);
        return found == answer.constEnd() ? std::nullopt : found->array();
    }();
    if (!elements)
        return std::nullopt;

    // Wraps the map as a JSON value because the member helpers take one.
    const JSONValue object(answer);
    RuntimeModels catalogue;
    for (const JSONValue &element : *elements) {
        if (std::optional<RuntimeModel> model = RuntimeModel::fromJSON(element))
            catalogue.models.append(std::move(*model));
    }
    catalogue.current = stringMember(object, u"current"_s);
    catalogue.at = CloudTimestamp::member(object, u"at"_s);
    const std::optional<QString> source = stringMember(object, u"source"_s);
    catalogue.source = (source ? caseOf(kModelSourceWords, *source) : std::nullopt).value_or(Source::suggested);
    catalogue.version = stringMember(object, u"version"_s);
    // An empty version is turned into none so that sourceWords() can test the optional alone and
    // not print a name with nothing after it.
    if (catalogue.version && catalogue.version->isEmpty())
        catalogue.version.reset();
    catalogue.catalogueAt = CloudTimestamp::member(object, u"catalogueAt"_s);
    return catalogue;
}

std::optional<RuntimeModels> RuntimeModels::fromJSON(const JSONValue &answer)
{
    const std::optional<JSONValue::Object> object = answer.object();
    return object ? fromJSON(*object) : std::nullopt;
}

// Returns the whole list for blank text and nothing once the text is a full id, as there is
// nothing left to suggest. Otherwise it keeps catalogue order and looks for the term in id and
// name, ignoring case.
QList<RuntimeModel> RuntimeModels::matching(const QString &text) const
{
    const QString query = TextRules::trimmedBy(text, isSpaceOrTab).toString().toLower();
    if (query.isEmpty())
        return models;
    const QString term = modelTerm(query);
    for (const RuntimeModel &model : models) {
        const QString id = model.id.toLower();
        // Both forms are needed: for the text "acme/mini", the query meets an id stored with its
        // provider and the term "mini" meets one stored without.
        if (id == term || id == query)
            return {};
    }
    QList<RuntimeModel> result;
    for (const RuntimeModel &model : models) {
        // Searches for the term, not the query, so a typed provider does not narrow the list:
        // "acme/mini" finds ids with "mini" from other providers too.
        if (model.id.toLower().contains(term) || model.name.toLower().contains(term))
            result.append(model);
    }
    return result;
}

RuntimeModels::Visible RuntimeModels::visible(const QString &text, qsizetype cap) const
{
    QList<RuntimeModel> found = matching(text);
    // The clamp turns a negative cap into 0 and a large one into the number found. With 20 matches
    // and a cap of 8, 8 rows are shown and 12 counted as more.
    const qsizetype shown = std::clamp<qsizetype>(cap, 0, found.size());
    Visible result;
    // Must be counted before the resize below shortens the list.
    result.more = found.size() - shown;
    found.resize(shown);
    result.rows = std::move(found);
    return result;
}

QString RuntimeModels::narrowWords(qsizetype count)
{
    return u"Type to narrow ("_s + QString::number(count) + u" more)"_s;
}

bool RuntimeModels::showsID(const RuntimeModel &model)
{
    // A model without a name was given its id as the name, so equality means a second line would
    // repeat the first.
    return model.name != model.id;
}

bool RuntimeModels::isDefault(const RuntimeModel &model) const
{
    // Compares exactly, case included, unlike matching(). Without a current model no row is the
    // default.
    return current && *current == model.id;
}

// Names a provider only when the ids agree on a single one. Ids without "/" have no say, and
// prefixes differing only in case count as one.
std::optional<QString> RuntimeModels::providerName() const
{
    QSet<QString> prefixes;
    for (const RuntimeModel &model : models) {
        const qsizetype slash = model.id.indexOf(u'/');
        if (slash >= 0)
            prefixes.insert(model.id.first(slash).toLower());
    }
    // Covers no prefix as well as several, and makes sure that the set has an element before it is
    // read below.
    if (prefixes.size() != 1)
        return std::nullopt;
    const QString prefix = *prefixes.constBegin();
    for (const ModelProviderPrefix &row : kModelProviderPrefixes) {
        if (row.prefix == prefix)
            return row.name.toString();
    }
    return std::nullopt;
}

QString RuntimeModels::sourceWords(const std::optional<QString> &runtimeName, const QDateTime &now) const
{
    switch (source) {
    case Source::reported:
        if (!at)
            return u"From your agents"_s;
        return u"From your agents · "_s + reportedAge(*at, now);
    case Source::release:
        // Both parts are needed to name a release, so when either is missing the general wording
        // is used.
        if (!version || !runtimeName)
            return u"From the latest release"_s;
        return u"From "_s + *runtimeName + u' ' + *version;
    case Source::provider:
        if (const std::optional<QString> name = providerName())
            return u"From "_s + *name;
        return u"From its provider"_s;
    // Leaves the switch for the shared return below, which also gives the function a result for a
    // value outside the listed cases.
    case Source::suggested:
        break;
    }
    return u"Suggested"_s;
}

} // namespace quenby
