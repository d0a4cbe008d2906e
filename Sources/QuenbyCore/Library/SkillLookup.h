#pragma once

#include "Library/CatalogSkill.h"

#include <QList>
#include <QString>

#include <optional>

namespace quenby {

// The answer to a repository lookup: the skills found at the commit it resolved.
struct SkillLookup
{
    // "MAIN → 0123456 · 3 SKILLS": the folder shown, else the ref, then the commit and the
    // number of skills shown, else of all; in capitals. Worded in SkillCatalog.cpp with the
    // rest of the catalog's sentences.
    [[nodiscard]] QString header(const std::optional<QString> &folder, std::optional<qsizetype> shown) const;

    bool operator==(const SkillLookup &) const = default;

    // The repository as asked for.
    QString repo;
    // The branch or tag the platform reports back.
    std::optional<QString> ref;
    QString commit;
    QList<CatalogSkill> skills;
};

} // namespace quenby
