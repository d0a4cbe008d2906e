// Who owns a connection the previews' tunnels accepted, read from the kernel's table of TCP
// sockets where sock_diag is refused: the table of a computer where another user holds ten
// thousand idle connections, the one sought last, beside a table of ten rows. Each accepted
// connection reads it once, on the main thread.
#include "Ports/LoopbackPeer.h"

#include <QByteArray>
#include <QHostAddress>

#include <benchmark/benchmark.h>

using namespace quenby;

namespace {

// Rows as a little-endian machine prints them: idle connections of user 2222 between ports of
// 127.0.0.2, then the one asked about, 127.0.0.1:50000 to 127.0.0.1:8080 of user 3333.
QByteArray socketTable(int idle)
{
    QByteArray table = "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n";
    for (int i = 0; i < idle; ++i) {
        const QByteArray port = QByteArray::number(10'000 + i, 16).rightJustified(4, '0').toUpper();
        table += QByteArray::number(i).rightJustified(4, ' ') + ": 0200007F:" + port
            + " 0200007F:1F90 01 00000000:00000000 00:00000000 00000000  2222        0 " + QByteArray::number(i) + " 1 "
            + "0000000000000000 20 4 30 10 -1\n";
    }
    table += QByteArray::number(idle).rightJustified(4, ' ')
        + ": 0100007F:C350 0100007F:1F90 01 00000000:00000000 00:00000000 00000000  3333        0 1 1 "
          "0000000000000000 20 4 30 10 -1\n";
    return table;
}

void LoopbackPeerOwnerInTable(benchmark::State &state)
{
    const QByteArray table = socketTable(int(state.range(0)));
    const QHostAddress loopback(QHostAddress::LocalHost);
    for (auto _ : state) {
        const std::optional<quint32> owner = LoopbackPeer::ownerIn(table, loopback, 0xC350, loopback, 0x1F90);
        if (owner != 3333u) {
            state.SkipWithError("the connection's owner was not found");
            return;
        }
        benchmark::DoNotOptimize(owner);
    }
    state.counters["rows"] = double(state.range(0) + 1);
}

} // namespace

BENCHMARK(LoopbackPeerOwnerInTable)->Arg(10)->Arg(10'000)->Unit(benchmark::kMicrosecond);
