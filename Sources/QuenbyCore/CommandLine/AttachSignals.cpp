#include "CommandLine/AttachSignals.h"

#include "CommandLine/PlatformCLI.h"
#include "Support/SignalWatcher.h"

#include <QtGlobal>

#include <array>
#include <atomic>
#include <csignal>

#include <termios.h>
#include <unistd.h>

namespace quenby {

namespace {

constexpr std::array<int, 2> kAttachSignalNumbers { SIGHUP, SIGTERM };

// Read by the handlers, so kept outside any object: the settings are written before the
// descriptor that publishes them.
termios attachSavedSettings {};
std::atomic<int> attachSavedTerminal { -1 };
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

} // namespace

AttachSignals::AttachSignals(int terminal)
{
    const bool first = !attachSignalsActive.exchange(true);
    Q_ASSERT_X(first, "AttachSignals", "one watcher at a time");
    Q_UNUSED(first);

    if (::isatty(terminal) == 1 && ::tcgetattr(terminal, &attachSavedSettings) == 0)
        attachSavedTerminal.store(terminal, std::memory_order_release);

    m_resizes = std::make_unique<SignalWatcher>(QList<int> { SIGWINCH });

    for (std::size_t i = 0; i < kAttachSignalNumbers.size(); ++i) {
        const int number = kAttachSignalNumbers[i];
        struct sigaction action
        {
        };
        action.sa_handler = attachEnding;
        // Nothing interrupts an ending, and SIGTTOU held off lets it put the settings back
        // from a background process group too.
        ::sigfillset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(number, &action, &attachEarlierActions[i]);
    }
}

AttachSignals::~AttachSignals()
{
    for (std::size_t i = 0; i < kAttachSignalNumbers.size(); ++i)
        ::sigaction(kAttachSignalNumbers[i], &attachEarlierActions[i], nullptr);
    attachSavedTerminal.store(-1, std::memory_order_release);
    m_resizes.reset();
    attachSignalsActive.store(false);
}

} // namespace quenby
