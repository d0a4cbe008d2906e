/*
 * Stores the map of outstanding clones under one defaults key and words each clone for display.
 * save() writes the whole map through json(), while load() and decode() both go through read(), so
 * stored values and raw bytes get the same repairs. The remaining functions are stateless answers
 * about an agent state or an error code.
 */
#include "Files/RepositoryClones.h"

#include "Cloud/CloudWords.h"
#include "Platform/PlatformAgentState.h"
#include "Support/DecodingError.h"
#include "Support/DefaultsStore.h"
#include "Support/JSONValue.h"

#include <QStringList>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby::RepositoryClones {

namespace {

// Code of a failed record that carries none.
const QString &cloneFallbackCode()
{
    static const QString code = u"github_transfer_failed"_s;
    return code;
}

// Words a clone that is still waiting by what the agent must do first: for "a/b", a suspended
// agent gives "Clones a/b when it next wakes". Idle already reads "Cloning", matching ready(),
// which accepts that state alone.
QString waitingCloneWords(const QString &name, PlatformAgentState::Case state)
{
    switch (state) {
    case PlatformAgentState::idle:
        return u"Cloning "_s + name + u"…"_s;
    case PlatformAgentState::running:
    case PlatformAgentState::waitingUser:
    case PlatformAgentState::waitingAgent:
        return u"Clones "_s + name + u" when its turn ends"_s;
    case PlatformAgentState::suspended:
    case PlatformAgentState::archived:
        return u"Clones "_s + name + u" when it next wakes"_s;
    case PlatformAgentState::created:
    case PlatformAgentState::starting:
    case PlatformAgentState::moving:
    case PlatformAgentState::failed:
    case PlatformAgentState::terminated:
    case PlatformAgentState::unknown:
        break;
    }
    return u"Clones "_s + name + u" once it has started"_s;
}

} // namespace

// Shared by load() and save(); under a changed key, maps already stored would no longer be found.
QString key()
{
    return u"PlatformRepositoryClones"_s;
}

bool ready(const PlatformAgentState &state)
{
    return state.value() == PlatformAgentState::idle;
}

// Terminated is the only state that counts; failed, archived and unknown agents answer false.
bool dropped(const PlatformAgentState &state)
{
    return state.value() == PlatformAgentState::terminated;
}

bool later(const QString &code)
{
    static const QStringList codes { u"agent_busy"_s, u"agent_not_running"_s, u"workspace_busy"_s, u"github_busy"_s };
    return codes.contains(code);
}

// This code arrives like an error but counts as a finished clone.
bool done(const QString &code)
{
    return code == u"import_exists"_s;
}

QString words(const RepositoryClone &clone, const PlatformAgentState &state)
{
    switch (clone.phase) {
    case RepositoryClone::Phase::cloning:
        return u"Cloning "_s + clone.repo + u"…"_s;
    case RepositoryClone::Phase::failed:
        return u"Couldn’t clone "_s + clone.repo + u": "_s + reason(clone.code.value_or(cloneFallbackCode()));
    case RepositoryClone::Phase::waiting:
        break;
    }
    return waitingCloneWords(clone.repo, state.value());
}

QString reason(const QString &code)
{
    QString text = CloudWords::sentenceOrCode(code);
    // The text follows a colon in words(), so its first letter is lowered: "The pod is full"
    // becomes "the pod is full". The check matters because at(0) must not be called on an empty
    // string.
    if (!text.isEmpty())
        text.replace(0, 1, text.at(0).toLower());
    return text;
}

JSONValue json(const Map &clones)
{
    JSONValue::Object object;
    for (auto it = clones.cbegin(); it != clones.cend(); ++it)
        object.insert(it.key(), it->json());
    return JSONValue(std::move(object));
}

std::optional<QByteArray> encode(const Map &clones)
{
    return json(clones).toJSON();
}

Map read(const JSONValue &value)
{
    Map clones;
    const std::optional<JSONValue::Object> object = value.object();
    if (!object)
        return clones;
    for (auto it = object->cbegin(); it != object->cend(); ++it) {
        std::optional<RepositoryClone> clone = RepositoryClone::fromJSON(it.value());
        // One unreadable entry costs only itself, but saving the returned map afterwards drops it
        // from the store too.
        if (!clone)
            continue;
        // A clone stored as under way starts over: it is rebuilt from its repo alone, so {"phase":
        // "cloning", "operation": "op1"} comes back as waiting with no operation or code. A map
        // from here therefore never holds the cloning phase, while failed entries keep their code.
        if (clone->phase == RepositoryClone::Phase::cloning)
            clone = RepositoryClone(clone->repo, RepositoryClone::Phase::waiting);
        clones.insert(it.key(), *clone);
    }
    return clones;
}

Map decode(const std::optional<QByteArray> &bytes)
{
    if (!bytes)
        return {};
    // Bytes that do not parse count as no clones; exceptions of other types still reach the
    // caller.
    try {
        return read(JSONValue::fromJSON(*bytes));
    } catch (const DecodingError &) {
        return {};
    }
}

Map load(const DefaultsStore &defaults)
{
    const std::optional<JSONValue> stored = defaults.value(key());
    return stored ? read(*stored) : Map {};
}

bool save(DefaultsStore &defaults, const Map &clones)
{
    // An empty map removes the key instead of storing an empty object; load() gives an empty map
    // for either.
    if (clones.isEmpty())
        return defaults.remove(key());
    return defaults.set(key(), json(clones));
}

} // namespace quenby::RepositoryClones
