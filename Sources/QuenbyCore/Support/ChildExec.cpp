/*
 * Builds exec's pointer lists and performs the child's last steps before its program runs.
 * cStrings() allocates memory, so it must be called before the fork.
 */
#include "ChildExec.h"

#include <cerrno>
#include <csignal>

#include <unistd.h>

namespace quenby::ChildExec {

std::vector<char *> cStrings(QByteArrayList &words)
{
    std::vector<char *> pointers;
    pointers.reserve(size_t(words.size()) + 1);
    for (QByteArray &word : words)
        pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return pointers;
}

void execKeepingOnly(int report, const char *path, char *const *argv, char *const *envp)
{
    // With `report` at 3 nothing lies between, and a range from 3 to 2 would be invalid; with 7
    // this closes 3 to 6.
    if (report > STDERR_FILENO + 1)
        ::close_range(STDERR_FILENO + 1, unsigned(report - 1), 0);
    ::close_range(unsigned(report + 1), ~0U, 0);
    struct sigaction standard
    {
    };
    standard.sa_handler = SIG_DFL;
    for (int number = 1; number < NSIG; ++number)
        ::sigaction(number, &standard, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(path, argv, envp);
    // Kept first, since write() may change errno.
    const int error = errno;
    [[maybe_unused]] const ssize_t written = ::write(report, &error, sizeof error);
    ::_exit(127);
}

} // namespace quenby::ChildExec
