/*
 * Moves a workspace repository between three shapes: the platform's JSON, the struct, and the form
 * kept between launches. fromJSON() forgives odd optional members by dropping them, while
 * fromSaved() rejects the whole entry for one wrong type. savedJSON() writes the keys fromSaved()
 * reads, so a key changed in one must be changed in the other.
 */
#include "Files/PlatformWorkspaceRepository.h"

#include "Support/JsonMembers.h"

#include <cmath>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// Gives nothing, not zero, for a count that can't be used, so "unknown" stays apart from "none
// ahead". 3 and 3.0 both give 3, while 2.5, -1 and 1000001 give nothing.
std::optional<qint64> workspaceRepositoryCount(const JSONValue &object, const QString &key)
{
    const std::optional<JSONValue> value = object.member(key);
    const std::optional<double> number = value ? value->number() : std::nullopt;
    // The finite test comes first, and the range is settled before the cast below, because
    // converting a NaN or an out-of-range double to an integer is undefined.
    if (!number || !std::isfinite(*number) || std::trunc(*number) != *number || *number < 0
        || *number > static_cast<double>(PlatformWorkspaceRepository::maxCount))
        return std::nullopt;
    return static_cast<qint64>(*number);
}

// One optional key of the kept form: true when it is missing, null or of the wanted kind
// (then `into` holds its value or nothing); false when it holds anything else.
template<typename Value, typename Take>
bool workspaceRepositorySavedOptional(const JSONValue::Object &object, const QString &key, Take take,
    std::optional<Value> &into)
{
    // Missing and null are treated alike and clear `into`, so an older value in it can't survive.
    const auto found = object.constFind(key);
    if (found == object.cend() || found->isNull()) {
        into.reset();
        return true;
    }
    // `take` gives nothing for a value of another kind, and that is what makes the answer false.
    into = take(*found);
    return into.has_value();
}

} // namespace

PlatformWorkspaceRepository::PlatformWorkspaceRepository(QString path, std::optional<QString> branch, bool dirty,
    std::optional<QString> origin, std::optional<QString> github, std::optional<qint64> ahead,
    std::optional<qint64> behind)
    : path(std::move(path))
    , branch(std::move(branch))
    , dirty(dirty)
    , origin(std::move(origin))
    , github(std::move(github))
    , ahead(ahead)
    , behind(behind)
{
}

std::optional<PlatformWorkspaceRepository> PlatformWorkspaceRepository::fromJSON(const JSONValue::Object &object)
{
    const JSONValue value(object);
    std::optional<QString> path = stringMember(value, u"path"_s);
    // The path is the entry's identity in lists, so an object without one is dropped; every other
    // member has a fallback.
    if (!path)
        return std::nullopt;
    return PlatformWorkspaceRepository(std::move(*path), stringMember(value, u"branch"_s),
        booleanMember(value, u"dirty"_s) == true, stringMember(value, u"origin"_s),
        stringMember(value, u"github"_s), workspaceRepositoryCount(value, u"ahead"_s),
        workspaceRepositoryCount(value, u"behind"_s));
}

JSONValue::Object PlatformWorkspaceRepository::savedJSON() const
{
    JSONValue::Object object;
    object.insert(u"path"_s, JSONValue(path));
    object.insert(u"dirty"_s, JSONValue(dirty));
    // An absent value is left out instead of written as null; fromSaved() reads both the same way.
    if (branch)
        object.insert(u"branch"_s, JSONValue(*branch));
    if (origin)
        object.insert(u"origin"_s, JSONValue(*origin));
    if (github)
        object.insert(u"github"_s, JSONValue(*github));
    if (ahead)
        object.insert(u"ahead"_s, JSONValue(*ahead));
    if (behind)
        object.insert(u"behind"_s, JSONValue(*behind));
    return object;
}

std::optional<PlatformWorkspaceRepository> PlatformWorkspaceRepository::fromSaved(const JSONValue::Object &object)
{
    // The accessors do no conversion of their own here: each hands back what the value holds, or
    // nothing, and the helper turns nothing into a refusal.
    const auto text = [](const JSONValue &value) { return value.string(); };
    const auto count = [](const JSONValue &value) { return value.integer(); };
    const auto flag = [](const JSONValue &value) { return value.boolean(); };

    PlatformWorkspaceRepository repository;
    std::optional<QString> path;
    std::optional<bool> dirty;
    // The helper also answers true for a missing or null key, so a required one needs the second
    // test. "path" and "dirty" go through local optionals for that reason, as the struct's own
    // fields can't be empty.
    if (!workspaceRepositorySavedOptional(object, u"path"_s, text, path) || !path)
        return std::nullopt;
    if (!workspaceRepositorySavedOptional(object, u"dirty"_s, flag, dirty) || !dirty)
        return std::nullopt;
    repository.path = *path;
    repository.dirty = *dirty;
    if (!workspaceRepositorySavedOptional(object, u"branch"_s, text, repository.branch)
        || !workspaceRepositorySavedOptional(object, u"origin"_s, text, repository.origin)
        || !workspaceRepositorySavedOptional(object, u"github"_s, text, repository.github)
        || !workspaceRepositorySavedOptional(object, u"ahead"_s, count, repository.ahead)
        || !workspaceRepositorySavedOptional(object, u"behind"_s, count, repository.behind))
        return std::nullopt;
    return repository;
}

} // namespace quenby
