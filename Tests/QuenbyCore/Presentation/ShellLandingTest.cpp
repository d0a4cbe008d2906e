/*
 * Checks which page the shell lands on at the start, given what is known so far about the platform
 * and its boards. ShellLanding::page answers nullopt while it is too early to decide or once the
 * person has chosen a page, and otherwise the agents page or one board. The shorter overload
 * leaves boards out and waits for the platform alone.
 */
#include "Presentation/ShellLanding.h"

#include "Board/BoardsSupport.h"
#include "Platform/PlatformSupport.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// An empty id list still gives present support with no boards in it, which is a different state
// from absent or unknown.
BoardsSupport landingBoards(const QStringList &ids)
{
    QList<PlatformBoard> boards;
    for (const QString &id : ids)
        boards.append(PlatformBoard(id, u"Board "_s + id));
    return BoardsSupport::present(boards);
}

} // namespace

TEST(ShellLandingTest, InitialIsTheAgentsPage)
{
    EXPECT_EQ(ShellLanding::initial(), ShellLanding::agents());
    EXPECT_NE(ShellLanding::board(u"a"_s), ShellLanding::board(u"b"_s));
    // A board landing with a null id is still a board landing and must not be mistaken for the
    // agents page.
    EXPECT_NE(ShellLanding::board(QString()), ShellLanding::agents());
}

TEST(ShellLandingTest, LandsOnceWhatThePlatformOffersIsKnown)
{
    const PlatformSupport present = PlatformSupport::present({});
    struct Case
    {
        const char *name;
        PlatformSupport platform;
        BoardsSupport boards;
        std::optional<QString> last;
        bool chosen;
        std::optional<ShellLanding> landing;
    };
    // An earlier choice wins over a known last board. An absent platform settles on agents even
    // while boards are unknown, but with the platform present unknown boards mean waiting. Once
    // boards are known, the last one is used if it is still listed: b2 of b1, b2, b3 gives b2,
    // while b9 of b1, b2 falls back to the first, b1.
    const QList<Case> cases {
        { "person already chose", present, landingBoards({ u"b1"_s }), u"b1"_s, true, std::nullopt },
        { "platform unknown", PlatformSupport::unknown(), landingBoards({ u"b1"_s }), std::nullopt, false,
          std::nullopt },
        { "platform absent, boards unknown", PlatformSupport::absent(), BoardsSupport::unknown(), std::nullopt, false,
          ShellLanding::agents() },
        { "boards unknown", present, BoardsSupport::unknown(), u"b1"_s, false, std::nullopt },
        { "boards absent", present, BoardsSupport::absent(), u"b1"_s, false, ShellLanding::agents() },
        { "no boards", present, landingBoards({}), u"b1"_s, false, ShellLanding::agents() },
        { "last board", present, landingBoards({ u"b1"_s, u"b2"_s, u"b3"_s }), u"b2"_s, false,
          ShellLanding::board(u"b2"_s) },
        { "last board gone", present, landingBoards({ u"b1"_s, u"b2"_s }), u"b9"_s, false,
          ShellLanding::board(u"b1"_s) },
        { "nothing opened last", present, landingBoards({ u"b1"_s, u"b2"_s }), std::nullopt, false,
          ShellLanding::board(u"b1"_s) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShellLanding::page(c.platform, c.boards, c.last, c.chosen), c.landing);
    }
}

TEST(ShellLandingTest, WithoutBoardsLandsOnAgentsOnceThePlatformIsKnown)
{
    EXPECT_EQ(ShellLanding::page(PlatformSupport::present({}), false), ShellLanding::agents());
    EXPECT_EQ(ShellLanding::page(PlatformSupport::absent(), false), ShellLanding::agents());
    EXPECT_EQ(ShellLanding::page(PlatformSupport::unknown(), false), std::nullopt);
    // As with boards, an earlier choice means no landing even though the platform is known.
    EXPECT_EQ(ShellLanding::page(PlatformSupport::present({}), true), std::nullopt);
}
