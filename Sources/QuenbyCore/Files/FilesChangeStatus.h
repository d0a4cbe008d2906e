#pragma once

#include "Support/KeptWord.h"

namespace quenby {

// How a file changed; a word this copy does not know is kept as it came.
struct FilesChangeStatusWords
{
    enum Case { added, modified, deleted, unknown };
    static constexpr WordTable<Case, 3> words { {
        { added, u"A" },
        { modified, u"M" },
        { deleted, u"D" },
    } };
};

struct FilesChangeStatus : KeptWord<FilesChangeStatusWords>
{
    using KeptWord::KeptWord;

    [[nodiscard]] bool known() const { return value() != unknown; }
};

} // namespace quenby
