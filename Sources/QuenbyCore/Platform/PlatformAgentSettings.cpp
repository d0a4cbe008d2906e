/*
 * Reads an agent's settings from JSON and arranges the documents they build on as layers. fromJSON
 * needs an overrides object and gives every other member a fallback. What the machine reports as
 * installed is filtered by machine into a document of its own, which ancestors later puts in front
 * of the profile chain, so both can be handled as one list of layers.
 */
#include "PlatformAgentSettings.h"

#include "Presentation/PlatformSoftwareList.h"
#include "Support/JsonMembers.h"
#include "Support/TextRules.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// An installed package as the machine reports it. Removals ("-name") make no sense for what
// is already there, and an entry with blanks around it is dropped rather than repaired.
bool isInstalledPackage(PlatformSoftwareList kind, const QString &entry)
{
    // The trimmed text serves only for comparison: " curl" trims to "curl", differs from the entry
    // and fails, and "-curl" fails as a removal. An entry that passes is therefore already in its
    // trimmed form.
    const QString trimmed = TextRules::trimmedBlanks(entry).toString();
    return !trimmed.isEmpty() && !trimmed.startsWith(u'-') && kind.accepts(trimmed) && trimmed == entry;
}

} // namespace

// The order matters to whoever reads the layers: the machine's own software comes first when there
// is any, then the chain as it was received.
QList<PlatformDocument> PlatformAgentSettings::ancestors() const
{
    QList<PlatformDocument> layers;
    layers.reserve(chain.size() + 1);
    if (installed)
        layers.append(*installed);
    layers.append(chain);
    return layers;
}

// Gives nothing, rather than an empty document, when no package survives the filter, so ancestors
// does not gain a layer without content.
std::optional<PlatformDocument> PlatformAgentSettings::machine(const std::optional<JSONValue::Object> &installed)
{
    if (!installed)
        return std::nullopt;

    JSONValue::Object software;
    for (const PlatformSoftwareList kind :
        { PlatformSoftwareList::apt, PlatformSoftwareList::npm, PlatformSoftwareList::uv }) {
        // A kind whose entry is no array is passed over by itself; the remaining kinds are still
        // read.
        const std::optional<JSONValue::Array> entries = installed->value(kind.raw()).array();
        if (!entries)
            continue;
        JSONValue::Array kept;
        for (const JSONValue &entry : *entries) {
            const std::optional<QString> text = entry.string();
            if (text && isInstalledPackage(kind, *text))
                kept.append(entry);
        }
        // Kinds left with no entries are not inserted, which is what lets the isEmpty test below
        // recognise a machine with nothing to report.
        if (!kept.isEmpty())
            software.insert(kind.raw(), JSONValue(std::move(kept)));
    }
    if (software.isEmpty())
        return std::nullopt;

    return PlatformDocument(JSONValue::Object {
        { u"id"_s, JSONValue(u"machine"_s) },
        { u"name"_s, JSONValue(u"its machine"_s) },
        { u"software"_s, JSONValue(std::move(software)) },
    });
}

std::optional<PlatformAgentSettings> PlatformAgentSettings::fromJSON(const std::optional<JSONValue> &json)
{
    if (!json)
        return std::nullopt;
    // The one member that must be there: without an overrides object the whole answer is rejected,
    // while an empty object is accepted.
    const std::optional<JSONValue::Object> overrides = objectMember(*json, u"overrides"_s);
    if (!overrides)
        return std::nullopt;

    PlatformAgentSettings settings;
    settings.overrides = PlatformDocument(*overrides);

    if (const std::optional<JSONValue> revision = json->member(u"revision"_s))
        settings.revision = revision->lenientInt().value_or(0);

    if (const std::optional<JSONValue> profile = json->member(u"profile"_s)) {
        for (const JSONValue &element : profile->array().value_or(JSONValue::Array())) {
            // Elements that are no objects are skipped and the rest keep their order, since the
            // chain is a sequence of layers.
            if (std::optional<JSONValue::Object> object = element.object())
                settings.chain.append(PlatformDocument(std::move(*object)));
        }
    }

    settings.installed = machine(objectMember(*json, u"installed"_s));

    if (std::optional<JSONValue::Object> effective = objectMember(*json, u"effective"_s))
        settings.effective = PlatformDocument(std::move(*effective));

    // An empty problem object counts as no problem. One that has members but no string code leaves
    // the field without a value too.
    if (const std::optional<JSONValue::Object> problem = objectMember(*json, u"problem"_s);
        problem && !problem->isEmpty())
        settings.problem = problem->value(u"code"_s).string();

    settings.unsupported = PlatformUnsupportedSetting::list(json->member(u"unsupported"_s));

    // A missing member leaves the field's default, while one that is present but not a boolean
    // sets it to false.
    if (const std::optional<JSONValue> restart = json->member(u"restartToApply"_s))
        settings.restartToApply = restart->boolean().value_or(false);

    return settings;
}

} // namespace quenby
