#pragma once

#include "Support/JSONValue.h"

#include <QString>

#include <optional>

namespace quenby {

// A skill as the public skills directory lists it.
struct DirectorySkill
{
    DirectorySkill() = default;
    DirectorySkill(QString repo, QString skill, qint64 installs);

    // None for an absent object, or when "repo" or "skill" is not a string.
    [[nodiscard]] static std::optional<DirectorySkill> fromJSON(const std::optional<JSONValue> &object);

    // repo/skill: also the id the directory is asked about.
    [[nodiscard]] QString id() const;

    // "1.5K installs": worded in SkillCatalog.cpp with the rest of the catalog's sentences.
    [[nodiscard]] QString installsWords() const;

    bool operator==(const DirectorySkill &) const = default;

    QString repo;
    QString skill;
    qint64 installs = 0;
    // Kept only when not empty.
    std::optional<QString> description;
    // None when the directory does not say.
    std::optional<bool> runsCode;
    // The weekly change figure exactly as the directory reports it.
    std::optional<double> weekly;
};

} // namespace quenby
