#include "CloudPhasePresentation.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

bool CloudPhasePresentation::cancellable() const
{
    return inTransit && label.startsWith(u"Moving"_s);
}

} // namespace quenby
