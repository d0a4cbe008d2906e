#pragma once

#include "Support/JSONValue.h"

#include <QString>

#include <optional>

namespace quenby {

// One file of a catalog skill, as the catalog shows it before the skill is added.
struct CatalogSkillFile
{
    CatalogSkillFile() = default;
    CatalogSkillFile(QString path, qint64 size, std::optional<QString> text, bool leftOut);

    // None when the entry has no string "path".
    [[nodiscard]] static std::optional<CatalogSkillFile> fromJSON(const JSONValue &object);

    // Files under "scripts/" are the code the skill runs.
    [[nodiscard]] bool runsCode() const;

    bool operator==(const CatalogSkillFile &) const = default;

    // Relative to the skill's folder.
    QString path;
    qint64 size = 0;
    // None when the file is not text or its content was left out.
    std::optional<QString> text;
    // The content was too long to show; the file is still added with the skill.
    bool leftOut = false;
};

} // namespace quenby
