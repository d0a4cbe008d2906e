/*
 * Reads a descriptor's window size with one ioctl and uses the struct's default members when that
 * fails.
 */
#include "CommandLine/TerminalSize.h"

#include <sys/ioctl.h>

namespace quenby {

TerminalSize TerminalSize::of(int fd)
{
    winsize size {};
    if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0)
        return {};
    return { int(size.ws_col), int(size.ws_row) };
}

} // namespace quenby
