#include "Presentation/AgentsTable.h"

#include "Board/BoardsSupport.h"
#include "Board/PlatformBoard.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(AgentsTableTest, BoardNameIsTheFirstListedBoardWithTheId)
{
    const BoardsSupport listed = BoardsSupport::present({ PlatformBoard(u"brd-1"_s, u"Launch"_s),
        PlatformBoard(u"brd-2"_s, u"Ops"_s), PlatformBoard(u"brd-2"_s, u"Ops again"_s) });
    struct Case
    {
        const char *what;
        std::optional<QString> id;
        BoardsSupport boards;
        std::optional<QString> name;
    };
    const Case cases[] = {
        { "first board", u"brd-1"_s, listed, u"Launch"_s },
        { "first of two with the id", u"brd-2"_s, listed, u"Ops"_s },
        { "no board", std::nullopt, listed, std::nullopt },
        { "no listed board has the id", u"brd-9"_s, listed, std::nullopt },
        { "boards not known yet", u"brd-1"_s, BoardsSupport::unknown(), std::nullopt },
        { "boards not offered", u"brd-1"_s, BoardsSupport::absent(), std::nullopt },
        { "no boards at all", u"brd-1"_s, BoardsSupport::present({}), std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AgentsTable::boardName(c.id, c.boards), c.name);
    }
}

TEST(AgentsTableTest, NoBoardIsOneEmDash)
{
    EXPECT_EQ(AgentsTable::noBoard.size(), 1);
    EXPECT_EQ(AgentsTable::noBoard.at(0), QChar(0x2014));
}
