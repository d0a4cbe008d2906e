#include "CommandLine/AttachSignals.h"

#include "CommandLine/PlatformCLI.h"

#include <QtGlobal>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace quenby {

namespace {

constexpr std::array<int, 3> kAttachSignalNumbers { SIGHUP, SIGTERM, SIGWINCH };

// Read by the handlers, so kept outside any object: the settings are written before the
// descriptor that publishes them.
termios attachSavedSettings {};
std::atomic<int> attachSavedTerminal { -1 };
std::atomic<int> attachResizeWriter { -1 };
std::atomic<bool> attachSignalsActive { false };
std::array<struct sigaction, kAttachSignalNumbers.size()> attachEarlierActions {};

static_assert(std::atomic<int>::is_always_lock_free, "the signal handlers read these");

void attachEnding(int number)
{
    const int terminal = attachSavedTerminal.load(std::memory_order_acquire);
    if (terminal >= 0)
        ::tcsetattr(terminal, TCSANOW, &attachSavedSettings);
    ::_exit(number == SIGHUP ? PlatformCLI::exitHangUp : PlatformCLI::exitTerminated);
}

void attachResized(int)
{
    const int saved = errno;
    const int writer = attachResizeWriter.load(std::memory_order_acquire);
    if (writer >= 0) {
        const char mark = 'w';
        // A full pipe already says the window changed.
        [[maybe_unused]] const ssize_t written = ::write(writer, &mark, 1);
    }
    errno = saved;
}

} // namespace

AttachSignals::AttachSignals(int terminal)
{
    const bool first = !attachSignalsActive.exchange(true);
    Q_ASSERT_X(first, "AttachSignals", "one watcher at a time");
    Q_UNUSED(first);

    if (::isatty(terminal) == 1 && ::tcgetattr(terminal, &attachSavedSettings) == 0)
        attachSavedTerminal.store(terminal, std::memory_order_release);

    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
        m_resizes = ends[0];
        m_resizeWriter = ends[1];
        attachResizeWriter.store(m_resizeWriter, std::memory_order_release);
    }

    for (std::size_t i = 0; i < kAttachSignalNumbers.size(); ++i) {
        const int number = kAttachSignalNumbers[i];
        struct sigaction action
        {
        };
        action.sa_handler = number == SIGWINCH ? attachResized : attachEnding;
        // Nothing interrupts an ending, and SIGTTOU held off lets it put the settings back
        // from a background process group too. Blocking calls elsewhere go on after a resize.
        if (number == SIGWINCH)
            ::sigemptyset(&action.sa_mask);
        else
            ::sigfillset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(number, &action, &attachEarlierActions[i]);
    }
}

AttachSignals::~AttachSignals()
{
    for (std::size_t i = 0; i < kAttachSignalNumbers.size(); ++i)
        ::sigaction(kAttachSignalNumbers[i], &attachEarlierActions[i], nullptr);
    attachResizeWriter.store(-1, std::memory_order_release);
    attachSavedTerminal.store(-1, std::memory_order_release);
    if (m_resizes >= 0)
        ::close(m_resizes);
    if (m_resizeWriter >= 0)
        ::close(m_resizeWriter);
    attachSignalsActive.store(false);
}

bool AttachSignals::takeResize()
{
    if (m_resizes < 0)
        return false;
    bool came = false;
    std::array<char, 64> marks {};
    while (::read(m_resizes, marks.data(), marks.size()) > 0)
        came = true;
    return came;
}

} // namespace quenby
