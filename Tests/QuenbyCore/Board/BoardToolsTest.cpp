/*
 * Checks the wording and the sizes used by the cards on a board. Refusal codes are looked up in
 * three steps: sentences made for ports, then the cloud's sentences for plan codes, then the
 * terminal's wording for all the rest. The zoom functions form a chain, with a step giving a new
 * zoom, the zoom being stored on the card and read back from it, and the font size and layout size
 * following from it.
 */
#include "Board/BoardTools.h"

#include "Board/BoardCard.h"
#include "Board/PlatformPort.h"
#include "Cloud/CloudWords.h"
#include "Platform/PlatformTerminalMessage.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(BoardToolsTest, PortLabelIsTheNumberThenTheProcessAfterAMiddleDot)
{
    const std::pair<PlatformPort, QString> cases[] = {
        { { 3000, u"node"_s }, u"3000 \u00B7 node"_s },
        { { 8080, std::nullopt }, u"8080"_s },
        { { 1, std::nullopt }, u"1"_s },
        { { 65535, u"python3 -m http.server"_s }, u"65535 \u00B7 python3 -m http.server"_s },
        // Thousands are never grouped, whatever the locale.
        { { 12345, u"vite"_s }, u"12345 \u00B7 vite"_s },
    };
    for (const auto &[port, label] : cases) {
        SCOPED_TRACE(label.toStdString());
        EXPECT_EQ(BoardTools::portLabel(port), label);
    }
}

// The flag tells whether the machine is asleep, because the way out differs: wake it first, or
// start a server on it.
TEST(BoardToolsTest, NoPortsLineSaysWhyByTheMachinesSleep)
{
    EXPECT_EQ(BoardTools::noPorts(true), u"Asleep. Message it or open its terminal to wake it, then refresh."_s);
    EXPECT_EQ(
        BoardTools::noPorts(false), u"Nothing is being served yet. Start a server in its terminal, then refresh."_s);
}

// These codes are answered before the terminal's wording is asked. Some of them have a sentence
// there too, but it would speak of a terminal to someone looking at a web page.
TEST(BoardToolsTest, RefusalsOfAPortStreamHaveTheirOwnSentences)
{
    const std::pair<QString, QString> cases[] = {
        { u"port_not_allowed"_s, u"Larkwell can\u2019t open that port. Choose another one."_s },
        { u"port_closed"_s,
            u"Nothing is listening on that port in this agent\u2019s machine yet. Start the server, then try again."_s },
        { u"no_ports"_s, u"This agent\u2019s machine can\u2019t open its ports."_s },
        { u"invalid_request"_s,
            u"This copy of Larkwell and the cloud disagree about this card. Update Larkwell, then try again."_s },
        { u"unreachable"_s, u"This agent\u2019s machine didn\u2019t answer. Try again in a moment."_s },
        { u"moving"_s, u"This agent is moving. It opens again once the move is done."_s },
        { u"too_many_streams"_s,
            u"Too many web pages from your agents are open at once. Close some, then try again."_s },
    };
    for (const auto &[code, sentence] : cases) {
        SCOPED_TRACE(code.toStdString());
        EXPECT_EQ(BoardTools::refusal(code), sentence);
        // Where the terminal words the same code, a web card must not borrow its sentence.
        EXPECT_NE(BoardTools::refusal(code), PlatformTerminalMessage::words(code));
        // The sentences use the curly apostrophe, so a straight one would mean that the text came
        // from elsewhere, as the terminal's wording has straight ones.
        EXPECT_FALSE(BoardTools::refusal(code).contains(u'\''));
    }
}

TEST(BoardToolsTest, PlanRefusalsReadAsTheFailureTableSaysThem)
{
    const QString codes[] = {
        u"credits_exhausted"_s,
        u"subscription_required"_s,
        u"billing_review_required"_s,
        u"hosted_test_access_required"_s,
    };
    for (const QString &code : codes) {
        SCOPED_TRACE(code.toStdString());
        EXPECT_EQ(BoardTools::refusal(code), CloudWords::sentence(code));
        // Getting the default sentence would mean that the table does not know the code, and the
        // comparison above would then pass without proving anything.
        EXPECT_NE(BoardTools::refusal(code), CloudWords::defaultSentence());
        EXPECT_NE(BoardTools::refusal(code), PlatformTerminalMessage::words(code));
    }
}

// Whatever the first two steps do not know ends here, with the code shown in brackets when the
// terminal does not know it either. Codes are neither trimmed nor changed in case, and an empty
// code leaves the brackets empty.
TEST(BoardToolsTest, OtherRefusalsFallToTheTerminalsWording)
{
    const std::pair<QString, QString> cases[] = {
        { u"not_started"_s, u"This agent hasn't started yet. Start it in Larkwell, then try again."_s },
        { u"archived"_s,
            u"This agent was archived after a long time asleep. Restore it in Larkwell, then try again."_s },
        { u"no_terminal"_s, u"This agent's machine has no terminal."_s },
        // Codes match exactly: another letter case is another code.
        { u"PORT_CLOSED"_s, u"This agent's terminal can't be opened right now (PORT_CLOSED)."_s },
        { u"port_closed "_s, u"This agent's terminal can't be opened right now (port_closed )."_s },
        { u"Credits_Exhausted"_s, u"This agent's terminal can't be opened right now (Credits_Exhausted)."_s },
        { u"unavailable"_s, u"This agent's terminal can't be opened right now (unavailable)."_s },
        { QString(), u"This agent's terminal can't be opened right now ()."_s },
    };
    for (const auto &[code, sentence] : cases) {
        SCOPED_TRACE(code.toStdString());
        EXPECT_EQ(BoardTools::refusal(code), sentence);
        EXPECT_EQ(BoardTools::refusal(code), PlatformTerminalMessage::words(code));
    }
}

// An absent zoom leaves the key out, which is not the same as a key holding a JSON null. The title
// is there to show that changing the zoom leaves other keys alone.
BoardCard toolsCardWithZoom(const std::optional<JSONValue> &zoom, const QString &kind = u"web"_s)
{
    BoardCard card;
    card.kind = kind;
    card.agent = u"agt-000000000001"_s;
    card.frame = { 0, 0, 400, 188 };
    card.extra.insert(u"title"_s, JSONValue(u"docs"_s));
    if (zoom)
        card.extra.insert(u"zoom"_s, *zoom);
    return card;
}

// Only the exact kinds web and terminal lay their content out anew. Unknown kinds, other letter
// cases and an empty kind are scaled as a whole, and asking by card gives the same answer as
// asking by kind.
TEST(BoardToolsTest, OnlyTerminalAndWebCardsLayTheirContentOutAgain)
{
    const std::pair<QString, bool> cases[] = {
        { u"agent"_s, true },
        { u"web"_s, false },
        { u"terminal"_s, false },
        { u"Web"_s, true },
        { u"web "_s, true },
        { u"sticky"_s, true },
        { QString(), true },
    };
    for (const auto &[kind, pure] : cases) {
        SCOPED_TRACE(kind.toStdString());
        EXPECT_EQ(BoardTools::pureScaled(kind), pure);
        EXPECT_EQ(BoardTools::pureScaled(toolsCardWithZoom(std::nullopt, kind)), pure);
    }
}

// Numbers are held between 0.5 and 2.5, so 3 reads as 2.5 and -2 as 0.5. Anything that is not a
// finite number reads as 1: infinity does not become 2.5, and the text 2 is not converted.
TEST(BoardToolsTest, ContentZoomIsReadFromTheCardAndHeldToItsRange)
{
    const double infinity = std::numeric_limits<double>::infinity();
    const std::pair<std::optional<JSONValue>, double> cases[] = {
        { std::nullopt, 1 },
        { JSONValue(1.3), 1.3 },
        { JSONValue(2), 2 },
        { JSONValue(3), 2.5 },
        { JSONValue(0.1), 0.5 },
        { JSONValue(-2), 0.5 },
        { JSONValue(u"2"_s), 1 },
        { JSONValue(true), 1 },
        { JSONValue(), 1 },
        { JSONValue(infinity), 1 },
        { JSONValue(std::numeric_limits<double>::quiet_NaN()), 1 },
    };
    for (const auto &[zoom, expected] : cases) {
        SCOPED_TRACE(zoom ? zoom->toJSON().toStdString() : "missing");
        EXPECT_EQ(BoardTools::contentZoom(toolsCardWithZoom(zoom)), expected);
    }
}

// A step multiplies or divides by 1.15, rounds to three decimals and then holds the result to the
// range: 1 / 1.15 is 0.8696 and becomes 0.87, while 2.4 * 1.15 is 2.76 and becomes 2.5. Only the
// sign of the step counts, so 5 acts as 1 and -7 as -1, and a step of 0 goes back to 1.
TEST(BoardToolsTest, ZoomingStepsByAFactorToThreeDecimals)
{
    struct Case
    {
        double zoom;
        int step;
        double expected;
    };
    const Case cases[] = {
        { 1, 1, 1.15 },
        { 2, 1, 2.3 },
        { 1.3, 1, 1.495 },
        { 2.4, 1, 2.5 },
        { 2.5, 1, 2.5 },
        { 0.55, -1, 0.5 },
        { 1, -1, 0.87 },
        { 1.15, -1, 1 },
        { 2, 0, 1 },
        { 0.5, 0, 1 },
        { 1, 5, 1.15 },
        { 1, -7, 0.87 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.zoom << " by " << c.step);
        // Exact comparison of doubles works here because the rounded result is the same double as
        // the literal with three decimals.
        EXPECT_EQ(BoardTools::zoomed(c.zoom, c.step), c.expected);
    }
}

TEST(BoardToolsTest, AContentZoomOfOneLeavesNoKeyOnTheCard)
{
    const BoardCard card = toolsCardWithZoom(std::nullopt);
    const BoardCard zoomedIn = BoardTools::withContentZoom(card, BoardTools::zoomed(1, 1));
    EXPECT_EQ(zoomedIn.extra.value(u"zoom"_s), JSONValue(1.15));
    EXPECT_EQ(BoardTools::contentZoom(zoomedIn), 1.15);
    const BoardCard reset = BoardTools::withContentZoom(zoomedIn, BoardTools::zoomed(1.15, -1));
    // Storing a zoom of 1 removes the key, so a card zoomed in and out again equals the untouched
    // one and does not look like an edit.
    EXPECT_EQ(reset, card);
    EXPECT_FALSE(reset.extra.contains(u"zoom"_s));
    EXPECT_EQ(reset.extra.value(u"title"_s), JSONValue(u"docs"_s));
}

// The size is 13 times the zoom, taken to the nearest half point and held between 6 and 48. So
// 1.02 gives 13.26 and then 13.5, 0.25 gives 3.25 and is raised to 6, and 10 gives 130 and is
// lowered to 48.
TEST(BoardToolsTest, TerminalTextGoesByHalfPointsWithinItsLimits)
{
    const std::pair<double, double> cases[] = {
        { 1, 13 },
        { 0.25, 6 },
        { 1.02, 13.5 },
        { 10, 48 },
        { 0.5, 6.5 },
        { 2.5, 32.5 },
        { 1.5, 19.5 },
    };
    for (const auto &[zoom, points] : cases) {
        SCOPED_TRACE(zoom);
        EXPECT_EQ(BoardTools::terminalFont(zoom), points);
    }
}

// At zoom 2 a card of 400 by 188 lays its content out in 200 by 94, which fills the card once
// drawn twice as large. The divisor never goes below 0.05, which keeps zero and negative zooms
// from giving endless or negative sizes. Infinity and NaN use 0.05 as well, unlike contentZoom,
// which reads them as 1.
TEST(BoardToolsTest, ContentIsLaidOutInTheCardSizeDividedByItsZoom)
{
    const double infinity = std::numeric_limits<double>::infinity();
    const std::pair<double, CanvasSize> cases[] = {
        { 2, { 200, 94 } },
        { 1, { 400, 188 } },
        { 0.5, { 800, 376 } },
        { 0.05, { 8000, 3760 } },
        { 0, { 8000, 3760 } },
        { -1, { 8000, 3760 } },
        { infinity, { 8000, 3760 } },
        { std::numeric_limits<double>::quiet_NaN(), { 8000, 3760 } },
    };
    for (const auto &[zoom, size] : cases) {
        SCOPED_TRACE(zoom);
        const CanvasSize laidOut = BoardTools::laidOut({ 400, 188 }, zoom);
        // Allows for the tiny rounding error of a division, as 0.05 has no exact form as a double.
        EXPECT_DOUBLE_EQ(laidOut.w, size.w);
        EXPECT_DOUBLE_EQ(laidOut.h, size.h);
    }
}

} // namespace
