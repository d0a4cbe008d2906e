/*
 * Works out a row's label and tone from its origin and flags on each call, so neither is stored.
 * Both accessors read the same table, where the order of the tests decides which fact wins when
 * several hold.
 */
#include "StartupRow.h"

#include "Profiles/StartupCopy.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

struct StartupRowLabel
{
    std::optional<QString> tag;
    StartupRow::Tone tone;
};

// First fitting line of the table: removed own or found, removed inherited, found,
// inherited, own from the machine, own.
StartupRowLabel startupRowLabel(const StartupRow &row)
{
    using Tone = StartupRow::Tone;
    if (row.removed && !row.inherited())
        return { StartupCopy::uninstalls.toString(), Tone::warn };
    // Only inherited rows are left here, as the test above took the other removed ones.
    if (row.removed)
        return { StartupCopy::skipped.toString(), Tone::warn };
    if (row.isFound())
        return { StartupCopy::found.toString(), Tone::info };
    if (const std::optional<QString> parent = row.profile())
        return { StartupCopy::from(*parent), Tone::label };
    // Removed, found and inherited rows have returned by now, so the flag speaks for own rows
    // only.
    if (row.machine)
        return { StartupCopy::added.toString(), Tone::info };
    return { std::nullopt, Tone::label };
}

} // namespace

std::optional<QString> StartupRow::profile() const
{
    if (const Profile *parent = std::get_if<Profile>(&origin))
        return parent->name;
    return std::nullopt;
}

std::optional<QString> StartupRow::tag() const
{
    return startupRowLabel(*this).tag;
}

StartupRow::Tone StartupRow::tone() const
{
    return startupRowLabel(*this).tone;
}

} // namespace quenby
