#include "Terminal/TerminalOutgoing.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace quenby {
namespace {

// A pipe the queue writes to without waiting, holding one page.
class SmallPipe
{
public:
    SmallPipe()
    {
        EXPECT_EQ(::pipe2(m_ends, O_NONBLOCK | O_CLOEXEC), 0);
        EXPECT_EQ(::fcntl(m_ends[1], F_SETPIPE_SZ, 4096), 4096);
    }
    ~SmallPipe()
    {
        ::close(m_ends[0]);
        ::close(m_ends[1]);
    }
    SmallPipe(const SmallPipe &) = delete;
    SmallPipe &operator=(const SmallPipe &) = delete;

    [[nodiscard]] int input() const { return m_ends[1]; }

    QByteArray readAll()
    {
        QByteArray all;
        char buffer[8192];
        ssize_t count = 0;
        while ((count = ::read(m_ends[0], buffer, sizeof buffer)) > 0)
            all.append(buffer, qsizetype(count));
        return all;
    }

private:
    int m_ends[2] = { -1, -1 };
};

// Answers past the bound go whole, input never; the bound counts only the answers still
// waiting, so there is room again as soon as the program reads them, and none before.
TEST(TerminalOutgoingTest, AnswersPastTheBoundAreDroppedWholeAndInputNever)
{
    TerminalOutgoing outgoing(10);
    outgoing.queue("1234", true);
    outgoing.queue("typed", false);
    outgoing.queue("5678", true);
    outgoing.queue("abc", true); // 11 of answers: dropped
    const QByteArray paste(5000, 'p');
    outgoing.queue(paste, false);
    outgoing.queue("9", true); // 9 of answers: kept
    EXPECT_EQ(outgoing.answers(), 9);
    EXPECT_EQ(outgoing.size(), 4 + 5 + 4 + 5000 + 1);

    SmallPipe pipe;
    ASSERT_TRUE(outgoing.writeTo(pipe.input()));
    // The pipe took the answers before the paste and part of it: the last answer still waits.
    EXPECT_EQ(outgoing.answers(), 1);
    outgoing.queue("0123456789", true); // 11: dropped
    outgoing.queue("012345678", true);
    EXPECT_EQ(outgoing.answers(), 10);
    QByteArray read = pipe.readAll();
    ASSERT_TRUE(outgoing.writeTo(pipe.input()));
    EXPECT_TRUE(outgoing.isEmpty());
    EXPECT_EQ(outgoing.answers(), 0);
    read += pipe.readAll();
    EXPECT_EQ(read, "1234typed5678" + paste + "9012345678");

    outgoing.queue("0123456789", true);
    EXPECT_EQ(outgoing.answers(), 10);
    outgoing.clear();
    EXPECT_TRUE(outgoing.isEmpty());
    EXPECT_EQ(outgoing.answers(), 0);
}

} // namespace
} // namespace quenby
