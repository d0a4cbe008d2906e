/*
 * Turns the reason a line was refused into words: each alternative with a sentence is tried in
 * turn, and Empty falls through to none.
 */
#include "StartupProblem.h"

#include "Profiles/StartupCopy.h"

namespace quenby {

std::optional<QString> StartupProblem::sentence() const
{
    if (const Duplicate *duplicate = std::get_if<Duplicate>(&value))
        return StartupCopy::duplicate(duplicate->number);
    if (const Refused *refused = std::get_if<Refused>(&value))
        return StartupCopy::refusalLead.toString() + u' ' + StartupCopy::refusalRest(refused->file);
    return std::nullopt;
}

} // namespace quenby
