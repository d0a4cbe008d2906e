/*
 * Reads one listing entry into a DirectorySkill and joins its two names into an id. Only "repo"
 * and "skill" are required; the other members fall back to a default or to none, so a sparse entry
 * still reads.
 */
#include "DirectorySkill.h"

#include "Platform/PlatformVersion.h"
#include "Support/JsonMembers.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

DirectorySkill::DirectorySkill(QString repo, QString skill, qint64 installs)
    : repo(std::move(repo))
    , skill(std::move(skill))
    , installs(installs)
{
}

std::optional<DirectorySkill> DirectorySkill::fromJSON(const std::optional<JSONValue> &object)
{
    if (!object || object->kind() != JSONValue::Kind::Object)
        return std::nullopt;
    std::optional<QString> repo = stringMember(*object, u"repo"_s);
    std::optional<QString> skill = stringMember(*object, u"skill"_s);
    if (!repo || !skill)
        return std::nullopt;
    DirectorySkill read(std::move(*repo), std::move(*skill), PlatformVersion::truncated(object->member(u"installs"_s)));
    // An empty text is treated like an absent one, so a reader of the field has one "no
    // description" case to handle.
    if (std::optional<QString> description = stringMember(*object, u"description"_s); description && !description->isEmpty())
        read.description = std::move(*description);
    read.runsCode = booleanMember(*object, u"runsCode"_s);
    // A missing member and one that is not a number both end as none, which keeps "not reported"
    // apart from a change of 0.
    const std::optional<JSONValue> weekly = object->member(u"weeklyChange"_s);
    read.weekly = weekly ? weekly->number() : std::nullopt;
    return read;
}

QString DirectorySkill::id() const
{
    return repo + u'/' + skill;
}

} // namespace quenby
