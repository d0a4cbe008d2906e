#pragma once

#include <QByteArrayList>

#include <vector>

namespace quenby {

// The two halves every fork-and-exec of ours shares.
namespace ChildExec {

// The words as the null-terminated pointer list exec takes; the pointers live as long as the
// words are neither changed nor freed.
[[nodiscard]] std::vector<char *> cStrings(QByteArrayList &words);

// For the child, once it has set up its standard descriptors: closes every other descriptor
// but `report`, puts every signal back to its default and unblocks them all, and runs `path`.
// When exec fails its errno is written to `report` (close-on-exec, so the parent reads end of
// file on success) and the child ends with 127. Only async-signal-safe calls are made: the
// parent has other threads, whose locks the child's copy of memory may hold.
[[noreturn]] void execKeepingOnly(int report, const char *path, char *const *argv, char *const *envp);

} // namespace ChildExec
} // namespace quenby
