/*
 * Converts the map of repositories by agent to and from JSON, and keeps it in the defaults store
 * under one key. Saving goes through the JSON writer and loading through the strict reader, so the
 * two have to agree on the shape.
 */
#include "Files/WorkspaceRepositories.h"

#include "Support/DefaultsStore.h"

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby::WorkspaceRepositories {

QString key()
{
    // Changing this string would leave maps already kept under it unread.
    return u"PlatformWorkspaceRepositories"_s;
}

JSONValue json(const Map &repositories)
{
    JSONValue::Object object;
    // An agent with no repositories still gets a member, an empty array, so it is there again
    // after reading.
    for (auto it = repositories.cbegin(); it != repositories.cend(); ++it) {
        JSONValue::Array list;
        for (const PlatformWorkspaceRepository &repository : it.value())
            list.append(JSONValue(repository.savedJSON()));
        object.insert(it.key(), JSONValue(std::move(list)));
    }
    return JSONValue(std::move(object));
}

// One bad entry rejects the whole map, while an empty object is valid and gives an empty map.
std::optional<Map> read(const JSONValue &value)
{
    const std::optional<JSONValue::Object> object = value.object();
    if (!object)
        return std::nullopt;
    Map repositories;
    for (auto it = object->cbegin(); it != object->cend(); ++it) {
        const std::optional<JSONValue::Array> list = it.value().array();
        if (!list)
            return std::nullopt;
        QList<PlatformWorkspaceRepository> read;
        for (const JSONValue &entry : *list) {
            const std::optional<JSONValue::Object> fields = entry.object();
            // An entry that isn't an object ends the same way as one whose fields can't be read.
            std::optional<PlatformWorkspaceRepository> repository
                = fields ? PlatformWorkspaceRepository::fromSaved(*fields) : std::nullopt;
            if (!repository)
                return std::nullopt;
            read.append(std::move(*repository));
        }
        repositories.insert(it.key(), std::move(read));
    }
    return repositories;
}

std::optional<Map> load(const DefaultsStore &defaults)
{
    const std::optional<JSONValue> stored = defaults.value(key());
    if (!stored)
        return std::nullopt;
    return read(*stored);
}

bool save(DefaultsStore &defaults, const Map &repositories)
{
    // An empty map is kept as an absent key, so a later load answers none rather than an empty
    // map.
    if (repositories.isEmpty())
        return defaults.remove(key());
    return defaults.set(key(), json(repositories));
}

} // namespace quenby::WorkspaceRepositories
