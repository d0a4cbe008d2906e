#pragma once

#include "Library/CatalogSkill.h"

#include <QList>
#include <QString>

#include <optional>

namespace quenby {

// The answer to a repository lookup: the skills found at the commit it resolved.
struct SkillLookup
{
    bool operator==(const SkillLookup &) const = default;

    // The repository as asked for.
    QString repo;
    // The branch or tag the platform reports back.
    std::optional<QString> ref;
    QString commit;
    QList<CatalogSkill> skills;
};

} // namespace quenby
