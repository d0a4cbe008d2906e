/*
 * Turns one JSON object into a repository entry: the full name decides whether there is an entry
 * at all, and the size goes through a conversion that always yields some number.
 */
#include "Files/PlatformGitHubRepo.h"

#include "Support/JsonMembers.h"

#include <cmath>
#include <limits>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// The whole part toward zero; a size beyond the 64-bit range is held at the nearest end
// rather than failing the read or overflowing the conversion.
qint64 gitHubRepoWholeKilobytes(const JSONValue &value)
{
    // The exact integer comes first because a double holds only 53 bits: 9007199254740993 read as
    // a double would become 9007199254740992.
    if (const std::optional<qint64> exact = value.integer())
        return *exact;
    const std::optional<double> number = value.number();
    if (!number || std::isnan(*number))
        return 0;
    const double whole = std::trunc(*number);
    // As a double this literal rounds up to 2^63, one past the largest qint64, so equality must be
    // caught too; casting such a value would be undefined.
    if (whole >= 9223372036854775807.0)
        return std::numeric_limits<qint64>::max();
    if (whole <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(whole);
}

} // namespace

PlatformGitHubRepo::PlatformGitHubRepo(
    QString fullName, bool isPrivate, std::optional<QString> defaultBranch, qint64 sizeKB)
    : fullName(std::move(fullName))
    , isPrivate(isPrivate)
    , defaultBranch(std::move(defaultBranch))
    , sizeKB(sizeKB)
{
}

std::optional<PlatformGitHubRepo> PlatformGitHubRepo::fromJSON(const JSONValue::Object &object)
{
    const JSONValue value(object);
    std::optional<QString> fullName = stringMember(value, u"fullName"_s);
    if (!fullName)
        return std::nullopt;
    const std::optional<JSONValue> size = value.member(u"sizeKB"_s);
    return PlatformGitHubRepo(std::move(*fullName), booleanMember(value, u"private"_s) == true,
        stringMember(value, u"defaultBranch"_s), size ? gitHubRepoWholeKilobytes(*size) : 0);
}

} // namespace quenby
