/*
 * Runs the transport against `/bin/sh` in place of a real remote shell, so that each script
 * decides what the child prints and how long it lives. Lines come out of `nextLine` one at a time
 * until it gives nothing, which marks the end of the stream, and `send` feeds the child's input.
 * Closing ends both directions.
 */
#include "Conversation/SSHConversationTransport.h"

#include "Conversation/ConversationOffline.h"
#include "Support/PosixError.h"
#include "Support/RunTask.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

using test::runTask;

// Reads until the first empty optional. It returns only once the stream has ended, so a script
// that stays alive needs the transport to end it.
std::vector<QByteArray> drain(SSHConversationTransport &transport)
{
    std::vector<QByteArray> lines;
    while (const std::optional<QByteArray> line = runTask(transport.nextLine()))
        lines.push_back(*line);
    return lines;
}

TEST(SSHConversationTransportTest, OutputSplitsIntoNonEmptyLines)
{
    struct Row
    {
        QString script;
        std::vector<QByteArray> lines;
    };
    // Blank lines are skipped, and a line printed in pieces is joined: `y`, a pause, then `z` and
    // a newline arrive as `yz`. The size rows sit on either side of the limit, 8388608 bytes and
    // one more.
    const std::vector<Row> table {
        // The unfinished "c" goes with the buffer when the output ends.
        { u"printf 'a\\n\\nb\\nc'"_s, { "a", "b" } },
        { u"printf 'x\\n'; sleep 0.1; printf 'y'; sleep 0.1; printf 'z\\n'"_s, { "x", "yz" } },
        { u"true"_s, {} },
        // A line of exactly the largest size still arrives whole.
        { u"head -c 8388608 /dev/zero | tr '\\0' x; printf '\\nnext\\n'"_s,
            { QByteArray(SSHConversationTransport::maxLineSize, 'x'), "next" } },
        // Past it the stream ends, the lines before it dropped with it and nothing after read.
        { u"head -c 8388609 /dev/zero | tr '\\0' x; printf '\\nnext\\n'; exec sleep 5"_s, {} },
        { u"printf 'first\\n'; head -c 8388609 /dev/zero | tr '\\0' x; exec sleep 5"_s, { "first" } },
    };
    for (const Row &row : table) {
        SCOPED_TRACE(row.script.toStdString());
        auto transport = std::make_unique<SSHConversationTransport>(QStringList { u"-c"_s, row.script }, u"/bin/sh"_s);
        EXPECT_EQ(drain(*transport), row.lines);
    }
}

// The argument has no newline, while the shell's `read` takes input up to one. The reply holding
// the JSON unchanged shows it arrived as a line.
TEST(SSHConversationTransportTest, SendWritesOneLineToTheChild)
{
    SSHConversationTransport transport({ u"-c"_s, u"read line; printf 'got %s\\n' \"$line\""_s }, u"/bin/sh"_s);
    runTask(transport.send(R"({"type":"hello","protocol":1,"since":0})"));
    EXPECT_EQ(drain(transport), (std::vector<QByteArray> { R"(got {"type":"hello","protocol":1,"since":0})" }));
}

TEST(SSHConversationTransportTest, CloseEndsTheChildAndSending)
{
    SSHConversationTransport transport({ u"-c"_s, u"printf 'early\\n'; exec sleep 30"_s }, u"/bin/sh"_s);
    // Reading a line first proves the child is up before it is closed.
    EXPECT_EQ(runTask(transport.nextLine()), QByteArray("early"));
    transport.close();
    // A second close must be harmless.
    transport.close();
    // The child would sleep for 30 seconds, so the end seen here comes from `close`, not from the
    // child finishing.
    EXPECT_EQ(runTask(transport.nextLine()), std::nullopt);
    EXPECT_THROW(runTask(transport.send("{}")), ConversationOffline);
}

// A read still waiting when the transport closes returns inside close().
TEST(SSHConversationTransportTest, CloseEndsAPendingReadBeforeItReturns)
{
    SSHConversationTransport transport({ u"-c"_s, u"exec sleep 30"_s }, u"/bin/sh"_s);
    QCoro::Task<std::optional<QByteArray>> reading = transport.nextLine();
    // The read has to be waiting already, or the check after `close` would prove nothing.
    ASSERT_FALSE(reading.isReady());
    transport.close();
    EXPECT_TRUE(reading.isReady());
    EXPECT_EQ(runTask(std::move(reading)), std::nullopt);
}

// The child is launched in the constructor, so a program that can't be started throws there and no
// transport exists afterwards.
TEST(SSHConversationTransportTest, LaunchFailureIsPassedOn)
{
    EXPECT_THROW(SSHConversationTransport({}, u"/nonexistent/ssh"_s), PosixError);
}

} // namespace
} // namespace quenby
