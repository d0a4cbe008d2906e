#pragma once

#include "Support/KeptWord.h"

namespace quenby {

// The kind of a folder entry or search match; a word this copy does not know is kept as it came.
struct FilesEntryKindWords
{
    enum Case { file, folder, link, other, unknown };
    static constexpr WordTable<Case, 4> words { {
        { file, u"file" },
        { folder, u"folder" },
        { link, u"link" },
        { other, u"other" },
    } };
};

struct FilesEntryKind : KeptWord<FilesEntryKindWords>
{
    using KeptWord::KeptWord;

    [[nodiscard]] bool known() const { return value() != unknown; }
};

} // namespace quenby
