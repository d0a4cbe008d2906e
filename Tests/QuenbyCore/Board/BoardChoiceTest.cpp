/*
 * Checks which board is chosen by default from the one on screen, the last one used and what is
 * known of the existing boards. The table walks the order of preference: an id counts only if it
 * is among the present boards, and the choice is empty when neither id passes.
 */
#include "Board/BoardChoice.h"

#include "Board/BoardsSupport.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(BoardChoiceTest, TheBoardOnScreenThenTheLastOneThatStillExists)
{
    const BoardsSupport boards
        = BoardsSupport::present({ PlatformBoard(u"brd-1"_s, u"One"_s), PlatformBoard(u"brd-2"_s, u"Two"_s) });
    struct Case
    {
        const char *name;
        std::optional<QString> onScreen;
        std::optional<QString> last;
        BoardsSupport boards;
        std::optional<QString> expected;
    };
    // With brd-9 on screen and brd-1 last, brd-9 is not in the list, so brd-1 is chosen. When the
    // boards are unknown, even two matching ids give nothing, since neither can be confirmed.
    const Case cases[] = {
        { "on screen wins", u"brd-2"_s, u"brd-1"_s, boards, u"brd-2"_s },
        { "deleted elsewhere", u"brd-9"_s, u"brd-1"_s, boards, u"brd-1"_s },
        { "none on screen", std::nullopt, u"brd-1"_s, boards, u"brd-1"_s },
        { "both gone", u"brd-8"_s, u"brd-9"_s, boards, std::nullopt },
        // No fall-back to the first board.
        { "neither given", std::nullopt, std::nullopt, boards, std::nullopt },
        { "unknown boards", u"brd-1"_s, u"brd-1"_s, BoardsSupport::unknown(), std::nullopt },
        { "no boards", u"brd-1"_s, std::nullopt, BoardsSupport::absent(), std::nullopt },
        { "present but empty", u"brd-1"_s, u"brd-2"_s, BoardsSupport::present({}), std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BoardChoice::defaultBoard(c.onScreen, c.last, c.boards), c.expected);
    }
}

} // namespace
