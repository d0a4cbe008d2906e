/*
 * Gives typed access to a profile or overrides document that stays a plain JSON object underneath.
 * Getters look up a path and fall back to a default when the member is missing or of another type;
 * setters go through set(), which creates objects on the way and removes the ones it empties.
 * Several setters store nothing for a default or empty value, so documents hold only what was
 * chosen. Members without an accessor stay in the JSON when others are edited.
 */
#include "PlatformDocument.h"

#include "Profiles/ProfileDraft.h"
#include "Profiles/TeamTools.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Writes or removes the value at the path from `key` to `end`, one level per call. The path must
// not be empty, since the first key is read at once; set() checks that.
void setIn(JSONValue::Object &map, QStringList::const_iterator key, QStringList::const_iterator end,
    const std::optional<JSONValue> &value)
{
    if (std::next(key) == end) {
        if (value)
            map.insert(*key, *value);
        else
            map.remove(*key);
        return;
    }
    // A value of another kind on the way is replaced: the path now leads through an object.
    auto child = map.value(*key).object().value_or(JSONValue::Object());
    // `child` is a copy of the nested object, so the change counts only once it is put back into
    // `map` below.
    setIn(child, std::next(key), end, value);
    // Prunes on the way back up: removing runtime → version from {"runtime": {"version": "2"}}
    // also removes "runtime", while a sibling such as "type" keeps it.
    if (child.isEmpty())
        map.remove(*key);
    else
        map.insert(*key, JSONValue(std::move(child)));
}

// Spaces and tabs only: a line break typed into the model field is not the person's blank.
QString trimmedBlanks(const QString &text)
{
    // Both ends move inwards and stop when they meet, so a text of blanks alone gives an empty
    // result.
    qsizetype begin = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (begin < end && blank(text.at(begin)))
        ++begin;
    while (end > begin && blank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// At most two non-empty parts: the first non-empty run before a slash, then everything
// after that slash when it is not empty. "A/B/C" gives A and B/C; "/X" and "X/" give X;
// "/" gives nothing.
QStringList splitModel(const QString &text)
{
    QStringList parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != u'/')
            continue;
        // False for a slash with nothing before it, which is skipped: "//A/B" reaches "A" with
        // start at 2 and then leaves "B" as the rest.
        if (i > start) {
            parts.append(text.mid(start, i - start));
            start = i + 1;
            break;
        }
        start = i + 1;
    }
    // After "X/" start equals the size, so no empty second part is added.
    if (start < text.size())
        parts.append(text.mid(start));
    return parts;
}

// Shared by runtimeVersion() and sendable(), so the member that is read is also the one held back.
const QStringList kRuntimeVersion { u"runtime"_s, u"version"_s };

} // namespace

std::optional<PlatformDocument> PlatformDocument::fromJSON(const std::optional<JSONValue> &value)
{
    if (!value)
        return std::nullopt;
    // Not const, so that the object can be moved into the document below.
    auto object = value->object();
    if (!object)
        return std::nullopt;
    return PlatformDocument(std::move(*object));
}

// Starts a profile with the schema version, id and name only; the getters supply defaults for the
// rest.
PlatformDocument PlatformDocument::profile(const QString &id, const QString &name)
{
    return PlatformDocument(JSONValue::Object {
        { u"schema"_s, JSONValue(1) },
        { u"id"_s, JSONValue(id) },
        { u"name"_s, JSONValue(name) },
    });
}

// Descends one member per key and stops at the first one missing. An empty path returns the whole
// document.
std::optional<JSONValue> PlatformDocument::value(const Path &path) const
{
    std::optional<JSONValue> current = JSONValue(json);
    for (const QString &key : path) {
        current = current->member(key);
        if (!current)
            return std::nullopt;
    }
    return current;
}

void PlatformDocument::set(const Path &path, const std::optional<JSONValue> &value)
{
    if (path.isEmpty())
        return;
    setIn(json, path.cbegin(), path.cend(), value);
}

// Leaves out the runtime version, working on a copy so this document still shows it. If the
// version was the only entry under "runtime", the copy has no "runtime" at all.
PlatformDocument PlatformDocument::sendable() const
{
    PlatformDocument copy = *this;
    copy.set(kRuntimeVersion, std::nullopt);
    return copy;
}

std::optional<QString> PlatformDocument::text(const Path &path) const
{
    const auto found = value(path);
    return found ? found->string() : std::nullopt;
}

// Skips elements that are not strings, so ["a", 1, "b"] reads as a and b. A missing member or one
// that is no array reads as an empty list.
QStringList PlatformDocument::strings(const Path &path) const
{
    QStringList result;
    const auto found = value(path);
    const auto elements = found ? found->array() : std::nullopt;
    if (!elements)
        return result;
    for (const JSONValue &element : *elements) {
        if (const auto s = element.string())
            result.append(*s);
    }
    return result;
}

void PlatformDocument::setStrings(const Path &path, const QStringList &values)
{
    // An empty list removes the member instead of storing [], and strings() reads both the same
    // way.
    if (values.isEmpty()) {
        set(path, std::nullopt);
        return;
    }
    JSONValue::Array array;
    array.reserve(values.size());
    for (const QString &v : values)
        array.append(JSONValue(v));
    set(path, JSONValue(std::move(array)));
}

QString PlatformDocument::id() const
{
    return text({ u"id"_s }).value_or(QString());
}

// Falls back to the id only when there is no text at all; an empty name is returned as it is.
QString PlatformDocument::name() const
{
    if (const auto n = text({ u"name"_s }))
        return *n;
    return id();
}

void PlatformDocument::setName(const QString &name)
{
    set({ u"name"_s }, JSONValue(name));
}

std::optional<QString> PlatformDocument::description() const
{
    return text({ u"description"_s });
}

// Empty and absent both remove the member, unlike setName(), which stores an empty text.
void PlatformDocument::setDescription(const std::optional<QString> &description)
{
    if (!description || description->isEmpty())
        set({ u"description"_s }, std::nullopt);
    else
        set({ u"description"_s }, JSONValue(*description));
}

std::optional<QString> PlatformDocument::extends() const
{
    return text({ u"extends"_s });
}

std::optional<QString> PlatformDocument::runtimeType() const
{
    return text({ u"runtime"_s, u"type"_s });
}

void PlatformDocument::setRuntimeType(const std::optional<QString> &type)
{
    set({ u"runtime"_s, u"type"_s }, type ? std::optional(JSONValue(*type)) : std::nullopt);
}

std::optional<QString> PlatformDocument::runtimeVersion() const
{
    return text(kRuntimeVersion);
}

// The text for the model field: "provider/model", or the model alone when no provider is stored. A
// provider without a model shows as empty.
QString PlatformDocument::modelText() const
{
    const auto model = text({ u"model"_s, u"model"_s });
    if (!model)
        return QString();
    if (const auto provider = text({ u"model"_s, u"provider"_s }))
        return *provider + u'/' + *model;
    return *model;
}

// Reads what was typed in the model field. "openai/m1" sets both members; "m1" sets the model and
// takes the provider from the first source that has one: the document, then `otherwise`, then the
// default for the runtime type. A blank text clears both.
void PlatformDocument::setModel(const QString &typed, const std::optional<QString> &otherwise)
{
    const Path modelPath { u"model"_s, u"model"_s };
    const Path providerPath { u"model"_s, u"provider"_s };

    const QString trimmed = trimmedBlanks(typed);
    if (trimmed.isEmpty()) {
        set(modelPath, std::nullopt);
        set(providerPath, std::nullopt);
        return;
    }

    // The provider has to be settled before anything is written, because the document's current
    // provider is one of the sources. "m1/" and "/m1" count as one part and so use those sources
    // too.
    const QStringList parts = splitModel(trimmed);
    std::optional<QString> provider;
    if (parts.size() == 2)
        provider = parts.first();
    else if (const auto existing = text(providerPath))
        provider = existing;
    else if (otherwise)
        provider = otherwise;
    else
        provider = ProfileDraft::defaultProvider(runtimeType());

    set(providerPath, provider ? std::optional(JSONValue(*provider)) : std::nullopt);
    set(modelPath, JSONValue(parts.isEmpty() ? trimmed : parts.last()));
}

// Missing instructions and empty ones read alike, which is why setInstructions() can remove the
// member for an empty text.
QString PlatformDocument::instructions() const
{
    return text({ u"instructions"_s, u"system"_s }).value_or(QString());
}

void PlatformDocument::setInstructions(const QString &instructions)
{
    const Path path { u"instructions"_s, u"system"_s };
    set(path, instructions.isEmpty() ? std::nullopt : std::optional(JSONValue(instructions)));
}

// Defaults to true, also when the stored value is no boolean. The setter therefore stores only
// false and removes the member for true.
bool PlatformDocument::useProjectInstructions() const
{
    const auto found = value({ u"instructions"_s, u"useProjectInstructions"_s });
    return (found ? found->boolean() : std::nullopt).value_or(true);
}

void PlatformDocument::setUseProjectInstructions(bool use)
{
    const Path path { u"instructions"_s, u"useProjectInstructions"_s };
    set(path, use ? std::nullopt : std::optional(JSONValue(false)));
}

// No ruling, either because none is stored or because the text is not one of the three that
// PlatformDecision reads.
std::optional<PlatformDecision> PlatformDocument::tool(PlatformTool tool) const
{
    const auto ruling = text({ u"capabilities"_s, u"tools"_s, tool.raw() });
    return ruling ? PlatformDecision::fromRaw(*ruling) : std::nullopt;
}

// The tool's raw text is the member name. Passing no decision removes that entry, and "tools" and
// "capabilities" too if nothing else is left in them.
void PlatformDocument::setTool(PlatformTool tool, const std::optional<PlatformDecision> &decision)
{
    const Path path { u"capabilities"_s, u"tools"_s, tool.raw() };
    set(path, decision ? std::optional(JSONValue(decision->raw())) : std::nullopt);
}

QStringList PlatformDocument::skills() const
{
    return strings({ u"capabilities"_s, u"skills"_s });
}

void PlatformDocument::setSkills(const QStringList &ids)
{
    setStrings({ u"capabilities"_s, u"skills"_s }, ids);
}

QStringList PlatformDocument::mcps() const
{
    return strings({ u"capabilities"_s, u"mcps"_s });
}

void PlatformDocument::setMcps(const QStringList &ids)
{
    setStrings({ u"capabilities"_s, u"mcps"_s }, ids);
}

QStringList PlatformDocument::credentials() const
{
    return strings({ u"access"_s, u"credentials"_s });
}

void PlatformDocument::setCredentials(const QStringList &ids)
{
    setStrings({ u"access"_s, u"credentials"_s }, ids);
}

// Uses the path from TeamTools for reading and writing, so the location is defined in one place.
QStringList PlatformDocument::platformTools() const
{
    return strings(TeamTools::path());
}

void PlatformDocument::setPlatformTools(const QStringList &entries)
{
    setStrings(TeamTools::path(), entries);
}

// A document that names no environment reads as "platform-base"; the default is not written into
// the JSON.
QString PlatformDocument::environment() const
{
    return text({ u"environment"_s }).value_or(u"platform-base"_s);
}

std::optional<QString> PlatformDocument::idle() const
{
    return text({ u"lifecycle"_s, u"idle"_s });
}

// Stores the text unchecked, even when empty; only an absent value removes the member.
void PlatformDocument::setIdle(const std::optional<QString> &idle)
{
    set({ u"lifecycle"_s, u"idle"_s }, idle ? std::optional(JSONValue(*idle)) : std::nullopt);
}

std::optional<QString> PlatformDocument::waitingForUser() const
{
    return text({ u"lifecycle"_s, u"waitingForUser"_s });
}

void PlatformDocument::setWaitingForUser(const std::optional<QString> &waiting)
{
    set({ u"lifecycle"_s, u"waitingForUser"_s }, waiting ? std::optional(JSONValue(*waiting)) : std::nullopt);
}

// Defaults to false, the reverse of useProjectInstructions(), so here the setter stores only true
// and removes the member for false.
bool PlatformDocument::restartable() const
{
    const auto found = value({ u"lifecycle"_s, u"restartable"_s });
    return (found ? found->boolean() : std::nullopt).value_or(false);
}

void PlatformDocument::setRestartable(bool restartable)
{
    set({ u"lifecycle"_s, u"restartable"_s }, restartable ? std::optional(JSONValue(true)) : std::nullopt);
}

} // namespace quenby
