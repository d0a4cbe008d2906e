/*
 * Converts line permissions to and from their stored words through one table, which rawValue
 * indexes by case and fromRawValue hands to caseOf.
 */
#include "LinePermission.h"

#include "Support/WordTable.h"

namespace quenby::LinePermissions {
namespace {

// Listed in `allCases` order so a case indexes its own row.
constexpr WordTable<LinePermission, 2> linePermissionWords { {
    { LinePermission::delegateTask, u"delegate_task" },
    { LinePermission::sendMessage, u"send_message" },
} };
// rawValue does no search, so a row out of place would return the other permission's word.
static_assert(listsCasesInOrder(linePermissionWords));

} // namespace

const std::array<LinePermission, 2> &allCases()
{
    static const std::array<LinePermission, 2> cases { LinePermission::delegateTask, LinePermission::sendMessage };
    return cases;
}

QString rawValue(LinePermission permission)
{
    return linePermissionWords[static_cast<std::size_t>(permission)].raw.toString();
}

std::optional<LinePermission> fromRawValue(QStringView raw)
{
    return caseOf(linePermissionWords, raw);
}

} // namespace quenby::LinePermissions
