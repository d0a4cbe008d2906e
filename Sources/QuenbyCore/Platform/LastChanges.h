#pragma once

#include "Support/KeptWord.h"

namespace quenby {

// What became of an ending agent's last changes, as the platform reports it: saved, not
// saved, or nothing to save. A word this copy does not know is kept as it came.
struct LastChangesWords
{
    enum Case { saved, unsaved, none, unknown };
    static constexpr WordTable<Case, 3> words { {
        { saved, u"saved" },
        { unsaved, u"unsaved" },
        { none, u"none" },
    } };
};
using LastChanges = KeptWord<LastChangesWords>;

} // namespace quenby
