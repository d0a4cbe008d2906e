#pragma once

#include <QtGlobal>

namespace quenby {

// The bounds the SFTP client holds a server to. A server may be hostile: none of its answers
// is taken in without end. Time is no bound: a request waits until its answer comes or the
// connection ends.
struct SFTPOptions
{
    // The entries one listing may hold, and the READDIR requests it may take: far past any
    // folder a person browses (OpenSSH sends 100 names a round), short of what a server that
    // never ends its listing would have kept.
    qsizetype listingEntries = 100'000;
    int listingRounds = 5'000;
};

} // namespace quenby
