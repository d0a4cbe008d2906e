/*
 * Builds the pill's text, where no value rather than an empty text means there is nothing to show.
 */
#include "UpdatePill.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::UpdatePill {

std::optional<QString> title(const std::optional<QString> &available, bool installing)
{
    if (!available || available->isEmpty() || installing)
        return std::nullopt;
    return u"Update to "_s + *available;
}

} // namespace quenby::UpdatePill
