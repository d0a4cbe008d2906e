/*
 * Reads one file of a catalog skill from JSON and tells from its path whether it counts as code.
 */
#include "CatalogSkillFile.h"

#include "Platform/PlatformVersion.h"
#include "Support/JsonMembers.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

CatalogSkillFile::CatalogSkillFile(QString path, qint64 size, std::optional<QString> text, bool leftOut)
    : path(std::move(path))
    , size(size)
    , text(std::move(text))
    , leftOut(leftOut)
{
}

std::optional<CatalogSkillFile> CatalogSkillFile::fromJSON(const JSONValue &object)
{
    std::optional<QString> path = stringMember(object, u"path"_s);
    // Only the path is required; a missing text stays none, which keeps it distinct from an empty
    // file.
    if (!path)
        return std::nullopt;
    return CatalogSkillFile(std::move(*path), PlatformVersion::truncated(object.member(u"size"_s)),
        stringMember(object, u"text"_s), booleanMember(object, u"leftOut"_s).value_or(false));
}

bool CatalogSkillFile::runsCode() const
{
    // The match is case-sensitive and only at the start: "scripts/run.py" counts,
    // "docs/scripts/run.py" doesn't.
    return path.startsWith(u"scripts/"_s);
}

} // namespace quenby
