#pragma once

#include "Library/SkillDraft.h"

#include <QString>

namespace quenby {

// A library skill opened for changing in the add-skill sheet's writer: its id in the library
// and its draft. Equal when both are.
struct EditedSkill
{
    QString id;
    SkillDraft draft;

    bool operator==(const EditedSkill &) const = default;
};

} // namespace quenby
