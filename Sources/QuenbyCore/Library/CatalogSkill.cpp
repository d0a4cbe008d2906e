/*
 * Builds a catalog skill record from a JSON object and derives its identity from the repository,
 * commit and folder.
 */
#include "CatalogSkill.h"

#include "Platform/PlatformVersion.h"
#include "Support/JsonMembers.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

// Parameters share the members' names: inside each initializer's parentheses the name means the
// parameter, which is moved from and shouldn't be read afterwards.
CatalogSkill::CatalogSkill(QString repo, QString commit, QString path, QString name, QString description,
    std::optional<QString> license, bool runsCode, qint64 fileCount, qint64 size,
    std::optional<QString> allowedTools, std::optional<QString> problem)
    : repo(std::move(repo))
    , commit(std::move(commit))
    , path(std::move(path))
    , name(std::move(name))
    , description(std::move(description))
    , license(std::move(license))
    , runsCode(runsCode)
    , fileCount(fileCount)
    , size(size)
    , allowedTools(std::move(allowedTools))
    , problem(std::move(problem))
{
}

std::optional<CatalogSkill> CatalogSkill::fromJSON(const JSONValue &object)
{
    std::optional<QString> repo = stringMember(object, u"repo"_s);
    std::optional<QString> commit = stringMember(object, u"commit"_s);
    std::optional<QString> name = stringMember(object, u"name"_s);
    // These three are checked before anything is moved out of them. A record with a problem is
    // still read, and carries the problem along.
    if (!repo || !commit || !name)
        return std::nullopt;
    return CatalogSkill(std::move(*repo), std::move(*commit), stringMember(object, u"path"_s).value_or(QString()),
        std::move(*name), stringMember(object, u"description"_s).value_or(QString()),
        stringMember(object, u"license"_s), booleanMember(object, u"runsCode"_s).value_or(false),
        PlatformVersion::truncated(object.member(u"fileCount"_s)), PlatformVersion::truncated(object.member(u"size"_s)),
        stringMember(object, u"allowedTools"_s), stringMember(object, u"problem"_s));
}

QString CatalogSkill::id() const
{
    // For example "acme/tools@0123456/skills/pdf". The name takes no part, so records that differ
    // only in name share an id.
    return repo + u'@' + commit + u'/' + path;
}

} // namespace quenby
