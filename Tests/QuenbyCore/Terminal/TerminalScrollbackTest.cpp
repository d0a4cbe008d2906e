/*
 * Checks the store of lines that have scrolled off the screen: push() adds at the newest end, the
 * oldest lines go once the total cost passes the capacity, and pop() takes the newest back.
 */
#include "Terminal/TerminalScrollback.h"

#include <gtest/gtest.h>

namespace quenby {
namespace {

TerminalScrollback::Line lineOf(int cells, char32_t character = U'x')
{
    auto line = TerminalScrollback::Line(size_t(cells));
    for (TerminalCell &cell : line)
        cell.text[0] = character;
    return line;
}

TEST(TerminalScrollbackTest, BlankEndsAreNotKept)
{
    TerminalScrollback scrollback(1'000'000);
    TerminalScrollback::Line line = lineOf(3);
    // Adds 77 default cells, which push() leaves out again, so the line costs no more than one of
    // three cells.
    line.resize(80);
    scrollback.push(line);
    EXPECT_EQ(scrollback.line(0).size(), 3u);
    EXPECT_EQ(scrollback.bytes(), TerminalScrollback::cost(lineOf(3)));
}

TEST(TerminalScrollbackTest, TheOldestLinesGoPastTheCapacity)
{
    const qint64 each = TerminalScrollback::cost(lineOf(10));
    TerminalScrollback scrollback(each * 5);
    for (int i = 0; i < 8; ++i)
        scrollback.push(lineOf(10, U'a' + char32_t(i)));
    EXPECT_EQ(scrollback.size(), 5);
    EXPECT_EQ(scrollback.dropped(), 3);
    EXPECT_EQ(scrollback.line(0)[0].text[0], U'd');
    EXPECT_LE(scrollback.bytes(), scrollback.capacity());
    // A smaller capacity applies at once: d, e and f go, which takes dropped() from 3 to 6.
    scrollback.setCapacity(each * 2);
    EXPECT_EQ(scrollback.size(), 2);
    EXPECT_EQ(scrollback.dropped(), 6);
    const std::optional<TerminalScrollback::Line> newest = scrollback.pop();
    ASSERT_TRUE(newest);
    EXPECT_EQ((*newest)[0].text[0], U'h');
    EXPECT_EQ(scrollback.bytes(), each);
}

} // namespace
} // namespace quenby
