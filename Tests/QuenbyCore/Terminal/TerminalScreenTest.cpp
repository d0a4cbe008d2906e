/*
 * Checks the grid of cells behind a terminal: drawing, scrolling, erasing, resizing, and the lines
 * handed to the history. Most tests draw letters, change the screen and compare rows turned back
 * into text by rowText or screenText. Rectangles are given as top, bottom, left and right, with
 * bottom and right not included. In scroll() the first count moves content up and the second moves
 * it left; negative counts move it down and right.
 */
#include "Terminal/TerminalScreen.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace quenby {
namespace {

// Draws `text` from the given cell, one character a cell; '#' stands for a character two cells
// wide.
void draw(TerminalScreen &screen, int row, int column, const std::u32string &text)
{
    for (const char32_t c : text) {
        const quint32 characters[] = { c == U'#' ? quint32(U'界') : quint32(c), 0 };
        const int width = c == U'#' ? 2 : 1;
        // The last argument says whether the cell is protected from a selective erase; nothing
        // drawn here is.
        screen.put(characters, width, row, column, false);
        column += width;
    }
}

// A row as text: '#' for a character's left half, '+' for its right half, '.' for an empty cell.
std::string rowText(const TerminalScreen &screen, int row)
{
    std::string text;
    const TerminalCell *cells = screen.row(row);
    for (int column = 0; column < screen.columns(); ++column) {
        const TerminalCell &cell = cells[column];
        // The flags are looked at before the text, because the left half of a wide character holds
        // a real character that does not fit in a char.
        if (cell.has(TerminalCell::wide))
            text += '#';
        else if (cell.has(TerminalCell::continuation))
            text += '+';
        else if (cell.text[0] == 0)
            text += '.';
        else
            text += char(cell.text[0]);
    }
    return text;
}

// Unlike rowText, this shows a line only as far as the history kept it: a row of four cells
// holding bb comes back as "bb", without dots for its blank end.
std::string historyText(const TerminalScreen &screen, qsizetype index)
{
    std::string text;
    for (const TerminalCell &cell : screen.history().line(index))
        text += cell.text[0] == 0 ? '.' : char(cell.text[0]);
    return text;
}

TEST(TerminalScreenTest, ScrollingTheWholeScreenKeepsTheTopLines)
{
    TerminalScreen screen(3, 4, 1'000'000);
    draw(screen, 0, 0, U"aaaa");
    draw(screen, 1, 0, U"bb");
    draw(screen, 2, 0, U"c");
    // Rows 0 and 1 leave at the top and go to the history in that order, and row 2 becomes row 0.
    screen.scroll({ 0, 3, 0, 4 }, 2, 0);
    EXPECT_EQ(rowText(screen, 0), "c...");
    EXPECT_EQ(rowText(screen, 1), "....");
    ASSERT_EQ(screen.history().size(), 2);
    EXPECT_EQ(historyText(screen, 0), "aaaa");
    EXPECT_EQ(historyText(screen, 1), "bb");
    // Down again: the new top rows are empty, nothing comes back from the history.
    screen.scroll({ 0, 3, 0, 4 }, -1, 0);
    EXPECT_EQ(rowText(screen, 0), "....");
    EXPECT_EQ(rowText(screen, 1), "c...");
    EXPECT_EQ(screen.history().size(), 2);
}

TEST(TerminalScreenTest, RegionsAndTheAlternateScreenKeepNoHistory)
{
    TerminalScreen screen(4, 3, 1'000'000);
    for (int row = 0; row < 4; ++row)
        draw(screen, row, 0, std::u32string(3, char32_t(U'a' + row)));
    // Only rows 1 and 2 move. The bbb pushed out of the region is lost, not put in the history.
    screen.scroll({ 1, 3, 0, 3 }, 1, 0);
    EXPECT_EQ(rowText(screen, 0), "aaa");
    EXPECT_EQ(rowText(screen, 1), "ccc");
    EXPECT_EQ(rowText(screen, 2), "...");
    EXPECT_EQ(rowText(screen, 3), "ddd");
    EXPECT_EQ(screen.history().size(), 0);
    screen.setAltScreen(true);
    draw(screen, 0, 0, U"xyz");
    screen.scroll({ 0, 4, 0, 3 }, 1, 0);
    EXPECT_EQ(screen.history().size(), 0);
    screen.setAltScreen(false);
    EXPECT_EQ(rowText(screen, 0), "aaa");
}

// Whatever is drawn, moved or erased over half of a wide character, its other half goes too.
TEST(TerminalScreenTest, AWideCharacterIsNeverLeftWithOneHalf)
{
    struct Case
    {
        const char *name;
        std::function<void(TerminalScreen &)> change;
        std::string expected;
    };
    // Each case starts from "ab#+#+..", with wide characters in columns 2-3 and 4-5 and two empty
    // cells after them.
    const std::vector<Case> cases {
        { "narrow over the left half", [](TerminalScreen &s) { draw(s, 0, 2, U"x"); }, "abx.#+.." },
        { "narrow over the right half", [](TerminalScreen &s) { draw(s, 0, 5, U"x"); }, "ab#+.x.." },
        { "wide across two", [](TerminalScreen &s) { draw(s, 0, 5, U"#"); }, "ab#+.#+." },
        { "erase up to the middle",
            [](TerminalScreen &s) {
                // The rectangle covers columns 0 to 2, but column 3 is emptied as well, being the
                // right half of a character whose left half is erased.
                s.erase({ 0, 1, 0, 3 }, false);
            },
            "....#+.." },
        { "erase from the middle",
            [](TerminalScreen &s) {
                s.erase({ 0, 1, 7, 8 }, false);
            },
            "ab#+#+.." },
        { "insert pushes one off the end",
            [](TerminalScreen &s) {
                s.scroll({ 0, 1, 0, 8 }, 0, -1);
            },
            ".ab#+#+." },
        { "delete in the middle",
            [](TerminalScreen &s) {
                // Columns 3 to 7 move left by one. The second wide character arrives whole in
                // columns 3 and 4, while the first has lost its right half, so column 2 is
                // emptied.
                s.scroll({ 0, 1, 3, 8 }, 0, 1);
            },
            "ab.#+..." },
        { "screen test up to the middle", [](TerminalScreen &s) { s.align(0, 3, false); }, "EEE.#+.." },
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        TerminalScreen screen(2, 8, 1'000'000);
        draw(screen, 0, 0, U"ab##");
        ASSERT_EQ(rowText(screen, 0), "ab#+#+..");
        item.change(screen);
        EXPECT_EQ(rowText(screen, 0), item.expected);
    }
}

// The screen test's letters are no character the program drew: REP repeats the program's own,
// and a mark joins it only while its cell still holds it.
TEST(TerminalScreenTest, TheScreenTestKeepsTheLastCharacterDrawnForRepeatsOnly)
{
    TerminalScreen screen(2, 4, 1'000'000);
    draw(screen, 1, 2, U"bc");
    // Fills columns 0 to 2 of row 1 with protected letters. This covers the b in column 2 but not
    // the c in column 3, which was drawn last, so lastStanding() still holds.
    screen.align(1, 3, true);
    EXPECT_EQ(rowText(screen, 1), "EEEc");
    EXPECT_TRUE(screen.row(1)[0].has(TerminalCell::protectedCell));
    EXPECT_TRUE(screen.lastStanding());
    // Now the c is covered too. There is no cell left for a mark to join, but the character and
    // its column stay on record for a repeat.
    screen.align(1, 4, false);
    EXPECT_EQ(rowText(screen, 1), "EEEE");
    EXPECT_FALSE(screen.row(1)[3].has(TerminalCell::protectedCell));
    EXPECT_FALSE(screen.lastStanding());
    EXPECT_EQ(screen.lastCharacters()[0], quint32(U'c'));
    EXPECT_EQ(screen.lastColumn(), 3);
    draw(screen, 0, 0, U"d");
    EXPECT_TRUE(screen.lastStanding());
}

TEST(TerminalScreenTest, ScrollsAndErasesAreClippedToTheScreen)
{
    TerminalScreen screen(3, 4, 1'000'000);
    draw(screen, 0, 0, U"abcd");
    screen.scroll({ -5, 99, -3, 77 }, 1000, 0);
    screen.scroll({ 0, 3, 0, 4 }, 0, -1000);
    // Left 2 lies past right 1, so the rectangle is empty and nothing moves.
    screen.scroll({ 0, 3, 2, 1 }, 1, 1);
    screen.erase({ 2, 99, -1, 99 }, false);
    const quint32 characters[] = { U'x', 0 };
    // None of the three fits: row 3 and column 4 lie just past the screen, and a character two
    // cells wide in column 3 would need column 4.
    screen.put(characters, 1, 3, 0, false);
    screen.put(characters, 1, 0, 4, false);
    screen.put(characters, 2, 0, 3, false);
    EXPECT_EQ(rowText(screen, 0), "....");
    // Scrolled by more than its height, the screen is only erased.
    EXPECT_EQ(screen.history().size(), 0);
}

TEST(TerminalScreenTest, ResizingKeepsWideCharactersWholeAndTakesHistoryBack)
{
    TerminalScreen screen(3, 6, 1'000'000);
    draw(screen, 0, 0, U"ab##");
    screen.scroll({ 0, 3, 0, 6 }, 1, 0);
    draw(screen, 0, 0, U"xy#");
    // Taller and narrower, cutting both rows inside a wide character: the one on the screen
    // goes, and the history line comes back cut, without its left half.
    EXPECT_EQ(screen.resize(5, 3, 0), 1);
    // The 1 returned is how far the rows moved down: the history's only line took row 0 and xy
    // went to row 1. The second added row had no line to take and is empty.
    EXPECT_EQ(rowText(screen, 0), "ab.");
    EXPECT_EQ(rowText(screen, 1), "xy.");
    EXPECT_EQ(rowText(screen, 2), "...");
    EXPECT_EQ(screen.history().size(), 0);
    // Shorter with the cursor on row 1: the empty rows under it go, nothing else.
    EXPECT_EQ(screen.resize(2, 3, 1), 0);
    EXPECT_EQ(rowText(screen, 0), "ab.");
    EXPECT_EQ(rowText(screen, 1), "xy.");
    EXPECT_EQ(screen.history().size(), 0);
}

TEST(TerminalScreenTest, AShorterScreenSendsTheLinesAboveTheCursorToTheHistory)
{
    TerminalScreen screen(4, 3, 1'000'000);
    for (int row = 0; row < 4; ++row)
        draw(screen, row, 0, std::u32string(1, char32_t(U'a' + row)));
    // The last argument is the cursor's row. Keeping row 3 on a screen of two rows means pushing
    // two lines off the top, and the -2 is the move that takes the cursor from row 3 to row 1.
    EXPECT_EQ(screen.resize(2, 3, 3), -2);
    EXPECT_EQ(rowText(screen, 0), "c..");
    EXPECT_EQ(rowText(screen, 1), "d..");
    ASSERT_EQ(screen.history().size(), 2);
    EXPECT_EQ(historyText(screen, 1), "b");
}

TEST(TerminalScreenTest, ErasedCellsTakeThePensColoursOnly)
{
    TerminalScreen screen(2, 3, 1'000'000);
    screen.pen().background = 0x112233;
    screen.pen().attributes = TerminalCell::reverse | TerminalCell::bold;
    screen.pen().link = 4;
    // The background comes from the pen, but the attributes and the link do not, so blank cells
    // are neither reversed nor part of a link.
    screen.erase({ 0, 1, 0, 3 }, false);
    const TerminalCell &cell = screen.row(0)[1];
    EXPECT_EQ(cell.background, 0x112233u);
    EXPECT_EQ(cell.attributes, 0);
    EXPECT_EQ(cell.link, 0);
}

TEST(TerminalScreenTest, ASelectiveEraseKeepsProtectedCells)
{
    TerminalScreen screen(1, 3, 1'000'000);
    const quint32 characters[] = { U'k', 0 };
    screen.put(characters, 1, 0, 0, true);
    draw(screen, 0, 1, U"gg");
    // With true, cells put as protected are spared: k stays, and the two letters drawn unprotected
    // go.
    screen.erase({ 0, 1, 0, 3 }, true);
    EXPECT_EQ(rowText(screen, 0), "k..");
}

std::string screenText(const TerminalScreen &screen)
{
    std::string text;
    for (int row = 0; row < screen.rows(); ++row)
        text += (row > 0 ? "|" : "") + rowText(screen, row);
    return text;
}

// Rows scrolled inside left and right margins (columns 1 to 4 of 6 here) move only the cells
// between the margins, however the scrolls, writes, erases and edits among them come, and
// whether the rows are read between them or only at the end.
TEST(TerminalScreenTest, RowsScrolledInsideSideMarginsMoveOnlyTheCellsBetween)
{
    using Step = std::function<void(TerminalScreen &)>;
    const TerminalScreen::Rect band { 0, 4, 1, 5 };
    const Step up = [band](TerminalScreen &s) { s.scroll(band, 1, 0); };
    const Step down = [band](TerminalScreen &s) { s.scroll(band, -1, 0); };
    struct Case
    {
        const char *name;
        std::vector<Step> steps;
        std::string expected;
    };
    // The rows start as aAAAAa, bBBBBb, cCCCCc and dDDDDd, capitals inside the band and small
    // letters outside it, so a cell moved across a margin shows. A wide character lying across the
    // right margin loses both halves on the next scroll, as only its left half could move.
    const std::vector<Case> cases {
        { "up", { up }, "aBBBBa|bCCCCb|cDDDDc|d....d" },
        { "up by two at once", { [band](TerminalScreen &s) { s.scroll(band, 2, 0); } }, "aCCCCa|bDDDDb|c....c|d....d" },
        { "up, up, then writes inside and outside",
            { up, up, [](TerminalScreen &s) { draw(s, 3, 2, U"x"); }, [](TerminalScreen &s) { draw(s, 3, 0, U"y"); } },
            "aCCCCa|bDDDDb|c....c|y.x..d" },
        { "up then down", { up, down }, "a....a|bBBBBb|cCCCCc|dDDDDd" },
        { "down then up", { down, up }, "aAAAAa|bBBBBb|cCCCCc|d....d" },
        { "up, an erase to the row's end, up",
            { up,
                [](TerminalScreen &s) {
                    // Row 1 goes from "bCCCCb" to "bC....". On the next scroll the C and three
                    // blanks move up into row 0, while the blank in column 5, outside the band,
                    // stays, so row 1 becomes "bDDDD.".
                    s.erase({ 1, 2, 2, 6 }, false);
                },
                up,
                [](TerminalScreen &s) {
                    s.erase({ 0, 1, 0, 6 }, false);
                },
                up },
            ".DDDD.|b.....|c....c|d....d" },
        { "up, an erase to the row's end, up, the whole row erased",
            { up,
                [](TerminalScreen &s) {
                    s.erase({ 1, 2, 2, 6 }, false);
                },
                up,
                [](TerminalScreen &s) {
                    s.erase({ 1, 2, 0, 6 }, false);
                } },
            "aC...a|......|c....c|d....d" },
        { "up, an insertion along a row, up",
            { up,
                [](TerminalScreen &s) {
                    // Moves columns 2 to 4 of row 2 right by one and pushes the last D out, giving
                    // "cD.DDc", whose inner part then scrolls up to row 1.
                    s.scroll({ 2, 3, 2, 5 }, 0, -1);
                },
                up },
            "aCCCCa|bD.DDb|c....c|d....d" },
        { "a wide character across the right margin, then up",
            { up, [](TerminalScreen &s) { draw(s, 3, 4, U"#"); }, up }, "aCCCCa|bDDDDb|c....c|d....." },
        { "a wide character inside, then up", { [](TerminalScreen &s) { draw(s, 3, 2, U"#"); }, up },
            "aBBBBa|bCCCCb|cD#+Dc|d....d" },
        { "marks and plain text inside",
            { up,
                [](TerminalScreen &s) {
                    s.putPlain("pq", 2, 3, 1);
                    // The accent joins the q in column 2. rowText shows only a cell's first
                    // character, so the expected text has a plain q.
                    s.addMark(3, 2, U'\u0301');
                },
                up },
            "aCCCCa|bDDDDb|cpq..c|d....d" },
        { "up, then the whole screen up",
            { up,
                [](TerminalScreen &s) {
                    s.scroll({ 0, 4, 0, 6 }, 1, 0);
                } },
            "bCCCCb|cDDDDc|d....d|......" },
        { "up, then other margins",
            { up,
                [](TerminalScreen &s) {
                    // Overlaps the band without matching it: rows 1 to 3, columns 2 to 5. Row 1
                    // keeps its bC and takes DDDc from row 2, giving "bCDDDc".
                    s.scroll({ 1, 4, 2, 6 }, 1, 0);
                } },
            "aBBBBa|bCDDDc|cD...d|d....." },
        { "up, then the other screen and back",
            { up, [](TerminalScreen &s) { s.setAltScreen(true); }, [](TerminalScreen &s) { draw(s, 0, 0, U"zz"); },
                [](TerminalScreen &s) { s.setAltScreen(false); }, up },
            "aCCCCa|bDDDDb|c....c|d....d" },
        { "up, then wider", { up, [](TerminalScreen &s) { (void)s.resize(4, 8, 3); }, up },
            "aCCCCa..|bDDDDb..|c....c..|d....d.." },
    };
    // Each case runs twice. The second run reads every row after each step and throws the text
    // away, because reading alone must not change what later steps do.
    for (const bool readEachStep : { false, true }) {
        for (const Case &item : cases) {
            SCOPED_TRACE(std::string(item.name) + (readEachStep ? ", read after each step" : ""));
            TerminalScreen screen(4, 6, 1'000'000);
            for (int row = 0; row < 4; ++row) {
                const char32_t letter = char32_t(U'a' + row);
                draw(screen, row, 0, std::u32string(1, letter) + std::u32string(4, char32_t(letter - 32)) + letter);
            }
            for (const Step &step : item.steps) {
                step(screen);
                if (readEachStep)
                    (void)screenText(screen);
            }
            EXPECT_EQ(screenText(screen), item.expected);
        }
    }
}

} // namespace
} // namespace quenby
