#pragma once

#include "Support/ActionTimer.h"

#include <QtGlobal>

#include <chrono>
#include <memory>

namespace quenby {

class Clock;

// The bounds the SFTP client holds a server to, and what it measures time with. A server may
// be hostile: none of its answers is waited for, or taken in, without end.
struct SFTPOptions
{
    // How long a request waits for its answer. A server that leaves one unanswered that long
    // is stuck or will not answer, and the requests behind it would wait the same: the
    // session ends.
    std::chrono::milliseconds replyWait { std::chrono::minutes(2) };
    // The wait of a copy on the server itself, which answers only once the whole file is
    // copied.
    std::chrono::milliseconds copyWait { std::chrono::minutes(30) };
    // The entries one listing may hold, and the READDIR requests it may take: far past any
    // folder a person browses (OpenSSH sends 100 names a round), short of what a server that
    // never ends its listing would have kept.
    qsizetype listingEntries = 100'000;
    int listingRounds = 5'000;
    // Left empty, the client takes the system's clock and a timer on its thread's event loop.
    std::shared_ptr<Clock> clock;
    std::unique_ptr<ActionTimer> timer;
};

} // namespace quenby
