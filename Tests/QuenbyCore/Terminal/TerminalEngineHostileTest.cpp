#include "Support/ByteLiteral.h"
#include "Terminal/TerminalEngine.h"
#include "Terminal/TerminalLinks.h"
#include "Terminal/TerminalStreamFilter.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <variant>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {
namespace hostile {

constexpr qint64 kScrollbackCap = 1'000'000;

TerminalConfig cappedConfig()
{
    TerminalConfig config;
    config.scrollbackBytes = kScrollbackCap;
    return config;
}

struct Size
{
    int rows = 0;
    int columns = 0;
};

// Bytes the program writes, or a size the view gives the screen.
using Step = std::variant<QByteArray, Size>;

struct Entry
{
    std::string name;
    Size size;
    std::vector<Step> steps;
    // What the whole feed shows, on libvterm's screen and on the engine's own alike.
    std::function<void(TerminalEngine &)> expect;
    // What only the engine with its own screen and filter shows.
    std::function<void(TerminalEngine &)> expectOwnScreen;
};

void PrintTo(const Entry &entry, std::ostream *out)
{
    *out << entry.name;
}

// Texts compared as UTF-8, so a failure shows them as text.
std::string readable(const QString &text)
{
    return text.toStdString();
}

// What must hold after any input at all.
testing::AssertionResult sound(const TerminalEngine &engine)
{
    const TerminalEngine::Cursor cursor = engine.cursor();
    if (cursor.row < 0 || cursor.row >= engine.rows() || cursor.column < 0 || cursor.column >= engine.columns())
        return testing::AssertionFailure()
            << "cursor at row " << cursor.row << ", column " << cursor.column << " of a screen of " << engine.rows()
            << " rows, " << engine.columns() << " columns";
    if (engine.scrollbackBytes() > kScrollbackCap)
        return testing::AssertionFailure() << "history of " << engine.scrollbackBytes() << " bytes";
    return testing::AssertionSuccess();
}

// A two-cell character is whole wherever the engine holds it: its right half beside it, and no
// half without the other.
testing::AssertionResult wholeCharacters(const TerminalEngine &engine)
{
    for (qint64 line = engine.firstLine(); line < engine.screenTop() + engine.rows(); ++line) {
        for (int column = 0; column < engine.columns(); ++column) {
            const TerminalCell cell = engine.cell(line, column);
            // Every character below U+0080 is one cell wide.
            if (cell.has(TerminalCell::wide) && cell.text[0] < 0x80)
                return testing::AssertionFailure()
                    << "a one-cell character marked as a left half at line " << line << ", column " << column;
            // A history line wider than the screen shows only the columns the screen has.
            if (cell.has(TerminalCell::wide) && column + 1 < engine.columns()
                && !engine.cell(line, column + 1).has(TerminalCell::continuation))
                return testing::AssertionFailure() << "left half alone at line " << line << ", column " << column;
            if (cell.has(TerminalCell::continuation)
                && (column == 0 || !engine.cell(line, column - 1).has(TerminalCell::wide)))
                return testing::AssertionFailure() << "right half alone at line " << line << ", column " << column;
        }
    }
    return testing::AssertionSuccess();
}

// The link numbers the cells of the history and the screen name.
qsizetype linksNamed(const TerminalEngine &engine)
{
    std::set<quint16> named;
    for (qint64 line = engine.firstLine(); line < engine.screenTop() + engine.rows(); ++line) {
        for (int column = 0; column < engine.columns(); ++column) {
            if (const quint16 link = engine.cell(line, column).link; link != 0)
                named.insert(link);
        }
    }
    return qsizetype(named.size());
}

struct Shown
{
    QString history;
    QString screen;
    int row = 0;
    int column = 0;

    friend bool operator==(const Shown &, const Shown &) = default;
};

void PrintTo(const Shown &shown, std::ostream *out)
{
    *out << "history " << shown.history.toStdString() << "\nscreen " << shown.screen.toStdString() << "\ncursor row "
         << shown.row << ", column " << shown.column;
}

Shown shown(const TerminalEngine &engine)
{
    Shown out;
    if (engine.historyLines() > 0)
        out.history = engine.text({ engine.firstLine(), 0 }, { engine.screenTop() - 1, engine.columns() - 1 });
    out.screen = engine.screenText();
    out.row = engine.cursor().row;
    out.column = engine.cursor().column;
    return out;
}

// Each feed step as the pieces a cutter makes of it; sizes are taken as they come.
using Cutter = std::function<std::vector<QByteArray>(size_t step, const QByteArray &bytes)>;

void run(TerminalEngine &engine, const std::vector<Step> &steps, const Cutter &cut)
{
    for (size_t index = 0; index < steps.size(); ++index) {
        if (const auto *size = std::get_if<Size>(&steps[index])) {
            engine.resize(size->rows, size->columns);
            continue;
        }
        for (const QByteArray &piece : cut(index, std::get<QByteArray>(steps[index])))
            engine.feed(piece);
    }
}

std::vector<QByteArray> whole(size_t, const QByteArray &bytes)
{
    return { bytes };
}

// Pieces of 1 to `longest` bytes.
std::vector<QByteArray> randomPieces(std::mt19937 &random, const QByteArray &bytes, int longest)
{
    std::vector<QByteArray> pieces;
    for (qsizetype done = 0; done < bytes.size();) {
        const qsizetype length = std::min<qsizetype>(1 + qsizetype(random() % quint32(longest)), bytes.size() - done);
        pieces.push_back(bytes.sliced(done, length));
        done += length;
    }
    return pieces;
}

void showsPlain(TerminalEngine &engine, const QString &text)
{
    EXPECT_EQ(readable(engine.lineText(engine.screenTop())), readable(text));
    const TerminalCell first = engine.cell(engine.screenTop(), 0);
    EXPECT_EQ(first.attributes, 0);
    EXPECT_EQ(first.foreground, TerminalCell::defaultColor);
    EXPECT_EQ(first.background, TerminalCell::defaultColor);
}

// ESC and a final byte, written separately: in "\x1b7" the 7 would be read into the escape.
QByteArray escape(char final)
{
    return QByteArray("\x1b").append(final);
}

QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

QString repeated(const QString &text, int times)
{
    QString out;
    for (int count = 0; count < times; ++count)
        out += text;
    return out;
}

std::vector<Entry> corpus()
{
    std::vector<Entry> entries {
        { "TwoRowScreenKeepsHistory", { 2, 10 }, { QByteArray("a\r\nb\r\nc\r\nd") },
            [](TerminalEngine &engine) {
                EXPECT_EQ(engine.historyLines(), 2);
                EXPECT_EQ(readable(engine.text({ engine.firstLine(), 0 }, { engine.screenTop() - 1, 9 })),
                    readable(u"a\nb"_s));
                EXPECT_EQ(readable(engine.screenText()), readable(u"c\nd"_s));
            } },
        // A line of double-width characters (DECDWL) ends at half the screen's width: a mark
        // after a letter in its last column joins that letter in a later read too.
        { "MarkAfterTheLastColumnOfADoubleWidthLine", { 3, 3 }, { QByteArray("\x1b#6P\xcc\x81") },
            [](TerminalEngine &engine) {
                const TerminalCell letter = engine.cell(engine.screenTop(), 0);
                EXPECT_EQ(letter.text[0], U'P');
                EXPECT_EQ(letter.text[1], char32_t(0x301));
            } },
        { "RepeatAfterText", { 24, 80 }, { QByteArray("ab\x1b[3b") },
            [](TerminalEngine &engine) { EXPECT_EQ(readable(engine.screenText()), readable(u"abbbb"_s)); } },
        // REP never wraps: the line fills to its end and the cursor stays on it.
        { "RepeatPastTheLineEnd", { 24, 80 }, { QByteArray("x\x1b[500b") },
            [](TerminalEngine &engine) {
                EXPECT_EQ(readable(engine.screenText()), readable(QString(80, u'x')));
                EXPECT_EQ(engine.cursor().row, 0);
            } },
        // A huge value counts as the largest one: the rest of the sequence still applies.
        { "HugeParameter", { 24, 80 }, { QByteArray("\x1b[1;123456789012345678901234567890mafter") }, nullptr,
            [](TerminalEngine &engine) {
                EXPECT_EQ(readable(engine.lineText(engine.screenTop())), readable(u"after"_s));
                EXPECT_TRUE(engine.cell(engine.screenTop(), 0).has(TerminalCell::bold));
            } },
        { "HugeCursorPosition", { 24, 80 },
            { QByteArray("\x1b[123456789012345678901234567890;123456789012345678901234567890Hx") }, nullptr,
            [](TerminalEngine &engine) { EXPECT_EQ(engine.cell(engine.screenTop() + 23, 79).text[0], U'x'); } },
        { "ClipboardWritesAmongText", { 3, 5 },
            { QByteArray("a\x1b]52;c;" + QByteArray("one").toBase64() + "\x07" + "b\x1b]52;c;"
                + QByteArray("two").toBase64() + "\x1b\\" + "c") },
            [](TerminalEngine &engine) { EXPECT_EQ(readable(engine.screenText()), readable(u"abc"_s)); } },
    };

    const QString replacement(QChar(0xfffd));
    // What libvterm 0.1.4 on its own crashes on, hangs on or shows wrongly.
    const std::vector<Entry> filtered {
        // libvterm lost a character cut between two writes (it showed U+FFFD for its pieces).
        { "CharacterSplitBetweenWrites", { 24, 80 },
            { QByteArray("hello \xE4"), QByteArray("\xB8\x96" + utf8(u"界"_s)) }, nullptr,
            [](TerminalEngine &engine) { EXPECT_EQ(readable(engine.screenText()), readable(u"hello 世界"_s)); } },
        // One, two, three and four bytes, one and two cells: a split feed cuts each of them.
        { "MixedWidthLine", { 24, 80 }, { utf8(u"aé世𠮷𝄞z ok"_s) }, nullptr,
            [](TerminalEngine &engine) { EXPECT_EQ(readable(engine.screenText()), readable(u"aé世𠮷𝄞z ok"_s)); } },
        // The parameters past the sixteenth overran libvterm's array.
        { "SeventeenParameters", { 24, 80 }, { QByteArray("\x1b[1;3;4;5;7;9;31;41;1;3;4;5;7;9;31;41;1mafter") },
            nullptr, [](TerminalEngine &engine) { showsPlain(engine, u"after"_s); } },
        // Sub-parameters count against the limit like parameters.
        { "SeventeenColonParameters", { 24, 80 },
            { QByteArray("\x1b[1:2:3:4:5:6:7:8:9:10:11:12:13:14:15:16:17mafter") }, nullptr,
            [](TerminalEngine &engine) { showsPlain(engine, u"after"_s); } },
        { "ManyParametersThenKeys", { 24, 80 }, { QByteArray("\x1b[" + QByteArray(22, ';') + "1094795585mafter") },
            nullptr,
            [](TerminalEngine &engine) {
                showsPlain(engine, u"after"_s);
                engine.key(TerminalKey::enter, {});
                engine.character(U'a', {});
                EXPECT_TRUE(sound(engine));
            } },
        // With nothing drawn yet, libvterm repeated a character no cells wide for ever.
        { "RepeatWithNothingDrawn", { 24, 80 }, { QByteArray("\x1b[b"), QByteArray("z") }, nullptr,
            [](TerminalEngine &engine) {
                EXPECT_EQ(readable(engine.screenText()), readable(u"z"_s));
                EXPECT_EQ(engine.cursor().column, 1);
            } },
        // A C1 character is drawn as U+FFFD, which REP then repeats.
        { "RepeatAfterC1", { 24, 80 }, { QByteArray("\xC2\x9C\x1b[5b") }, nullptr,
            [replacement](TerminalEngine &engine) {
                EXPECT_EQ(readable(engine.screenText()), readable(repeated(replacement, 6)));
            } },
        // libvterm wrote the 80th repeat's right half past the line's end.
        { "RepeatWideCharacter", { 24, 80 }, { utf8(u"hello世界\x1b[80b"_s) }, nullptr,
            [](TerminalEngine &engine) {
                EXPECT_EQ(readable(engine.screenText()), readable(u"hello世"_s + repeated(u"界"_s, 36)));
                EXPECT_EQ(engine.cursor().row, 0);
            } },
        // libvterm acted on each as ST (U+009C) and moved the cursor to column -283.
        { "C1AfterPrompt", { 24, 80 }, { QByteArray("prompt" + utf8(repeated(QString(QChar(0x9c)), 300))) }, nullptr,
            [replacement](TerminalEngine &engine) {
                EXPECT_EQ(
                    readable(engine.lineText(engine.screenTop())), readable(u"prompt"_s + repeated(replacement, 74)));
                EXPECT_EQ(
                    readable(engine.screenText().remove(u'\n')), readable(u"prompt"_s + repeated(replacement, 300)));
            } },
        { "C1InInsertMode", { 24, 80 }, { QByteArray("x\x1b[4h\xC2\x85\xC2\x85").append("abc") }, nullptr,
            [replacement](TerminalEngine &engine) {
                EXPECT_EQ(readable(engine.screenText()), readable(u"x"_s + replacement + replacement + u"abc"_s));
            } },
        // Rows that end inside a two-cell character once the screen is narrower.
        { "WideHistoryThenTallerNarrower", { 5, 20 },
            { utf8(repeated(u"世界世界世界世界世界\r\n"_s, 12)), Size { 12, 7 }, QByteArray("more\r\n") }, nullptr,
            [](TerminalEngine &engine) {
                EXPECT_EQ(engine.rows(), 12);
                EXPECT_EQ(engine.columns(), 7);
                EXPECT_TRUE(wholeCharacters(engine));
            } },
        // Text in every row, the cursor at the top: a shorter screen must not lift it off.
        { "AlignmentPatternThenShorter", { 24, 80 },
            { QByteArray("\x1b#8"), Size { 23, 80 }, QByteArray("\x1b[K\x1b[J") }, nullptr,
            [](TerminalEngine &engine) { EXPECT_EQ(engine.rows(), 23); } },
        { "TextBelowTheCursorThenShorter", { 24, 80 },
            { QByteArray("\x1b[24;1Hbottom\x1b[H"), Size { 10, 80 }, QByteArray("top") }, nullptr,
            [](TerminalEngine &engine) { EXPECT_TRUE(engine.screenText().contains(u"top"_s)); } },
        { "ScrollMarginsPastAShorterBottom", { 24, 80 },
            { QByteArray("\x1b[20;24r\x1b[22;1H"), Size { 10, 80 }, QByteArray(repeated(u"line\r\n"_s, 5).toUtf8()) },
            nullptr,
            [](TerminalEngine &engine) {
                EXPECT_EQ(engine.rows(), 10);
                EXPECT_TRUE(engine.screenText().contains(u"line"_s));
            } },
        { "SavedCursorPastAShorterBottom", { 24, 80 },
            { QByteArray("\x1b[20;5H").append(escape('7')), Size { 10, 80 }, escape('8').append('x') }, nullptr,
            [](TerminalEngine &engine) { EXPECT_TRUE(engine.screenText().contains(u'x')); } },
        // In origin mode the emulator reads a cursor position inside the margins: the cursor
        // comes back to the nearest cell of the screen all the same, not into the margins.
        { "SavedCursorPastAShorterBottomInOriginMode", { 24, 80 },
            { QByteArray("\x1b[20;5H").append(escape('7')), Size { 10, 80 },
                QByteArray("\x1b[2;8r\x1b[?6h").append(escape('8')).append('x') },
            nullptr,
            [](TerminalEngine &engine) {
                EXPECT_EQ(engine.cell(engine.screenTop() + 9, 4).text[0], U'x');
                EXPECT_EQ(engine.cursor().row, 9);
                EXPECT_EQ(engine.cursor().column, 5);
            } },
        { "SavedCursorPastANarrowerEdgeInOriginMode", { 10, 80 },
            { QByteArray("\x1b[3;70H").append(escape('7')), Size { 10, 20 },
                QByteArray("\x1b[5;9r\x1b[?6h").append(escape('8')).append('x') },
            nullptr,
            [](TerminalEngine &engine) { EXPECT_EQ(engine.cell(engine.screenTop() + 2, 19).text[0], U'x'); } },
        // A saved cursor above the margins comes back there in origin mode, and the program's
        // text follows it there, a long run of it drawn beside the emulator or not: a cursor
        // move after such a run took the end of it inside the margins.
        { "TextAfterACursorRestoredAboveTheMarginsInOriginMode", { 24, 80 },
            { escape('7') + QByteArray("\x1b[5;20r\x1b[?6h") + escape('8') + QByteArray("Hello, world") }, nullptr,
            [](TerminalEngine &engine) {
                EXPECT_EQ(readable(engine.screenText()), readable(u"Hello, world"_s));
                EXPECT_EQ(engine.cursor().row, 0);
                EXPECT_EQ(engine.cursor().column, 12);
            } },
        // The screen test: an E in every cell, drawn with the pen (protected when the program
        // asked, kept then by a selective erase), in half the cells of a line of double width;
        // the cursor stays.
        { "ScreenTestFillsTheScreenWithThePen", { 3, 4 }, { QByteArray("ab\x1b[31m\x1b[2;3H\x1b#8x") }, nullptr,
            [](TerminalEngine &engine) {
                EXPECT_EQ(readable(engine.screenText()), readable(u"EEEE\nEExE\nEEEE"_s));
                EXPECT_EQ(engine.cell(engine.screenTop() + 2, 3).foreground, engine.cell(engine.screenTop(), 0).foreground);
                EXPECT_NE(engine.cell(engine.screenTop(), 0).foreground, TerminalCell::defaultColor);
            } },
        { "ScreenTestOnALineOfDoubleWidth", { 3, 4 }, { QByteArray("abcd\x1b[1;1H\x1b#6\x1b#8") }, nullptr,
            [](TerminalEngine &engine) {
                EXPECT_EQ(readable(engine.screenText()), readable(u"EEcd\nEEEE\nEEEE"_s));
            } },
        { "ScreenTestOfProtectedLettersThenASelectiveErase", { 2, 3 },
            { QByteArray("\x1b[1\"q\x1b#8\x1b[0\"q\x1b[2;2H\x1b[?2J") }, nullptr,
            [](TerminalEngine &engine) { EXPECT_EQ(readable(engine.screenText()), readable(u"EEE\nEEE"_s)); } },
        { "ScreenTestThenASelectiveErase", { 2, 3 }, { QByteArray("\x1b#8\x1b[2;2H\x1b[?2J") }, nullptr,
            [](TerminalEngine &engine) { EXPECT_EQ(readable(engine.screenText()), ""); } },
        // The screen test writes over the last character the program drew: a mark after it
        // joins nothing, in one read or cut after the first mark (which took the screen
        // test's last E for the character the mark joins), and REP repeats the program's own
        // last character, not an E.
        { "MarksAfterTheScreenTestJoinNothing", { 2, 2 }, { QByteArray("abc\x1b#8") + utf8(u"\u0301\u0332"_s) },
            nullptr,
            [](TerminalEngine &engine) {
                EXPECT_EQ(readable(engine.screenText()), readable(u"EE\nEE"_s));
                EXPECT_EQ(engine.cell(engine.screenTop() + 1, 1).text[1], 0U);
            } },
        { "RepeatAfterTheScreenTestRepeatsTheProgramsLetter", { 2, 2 },
            { QByteArray("ab\x1b#8\x1b[2J\x1b[1;1H\x1b[3b") }, nullptr,
            [](TerminalEngine &engine) { EXPECT_EQ(readable(engine.screenText()), readable(u"bb"_s)); } },
        // Quitting a full-screen program in a window made smaller: the cursor saved on entering
        // the other screen is put back on the shorter one, not below it.
        { "AlternateScreenLeftAfterTheScreenShrank", { 20, 80 },
            { QByteArray(repeated(u"line\r\n"_s, 19).toUtf8()).append("last\x1b[?1049h"), Size { 10, 80 },
                QByteArray("\x1b[?1049l") },
            nullptr,
            [](TerminalEngine &engine) {
                EXPECT_EQ(engine.cursor().row, 9);
                EXPECT_EQ(engine.cursor().column, 4);
            } },
        { "AlternateScreenLeftAfterTheScreenNarrowed", { 10, 80 },
            { QByteArray("\x1b[5;70H\x1b[?1049h"), Size { 10, 20 }, QByteArray("\x1b[?1049lx") }, nullptr,
            [](TerminalEngine &engine) { EXPECT_EQ(engine.cell(engine.screenTop() + 4, 19).text[0], U'x'); } },
        // A two-cell character must fit, so the screen is never narrower than two cells.
        { "WideCharacterOnTheNarrowestScreen", { 24, 80 }, { Size { 1, 1 }, utf8(u"世"_s) }, nullptr,
            [](TerminalEngine &engine) {
                EXPECT_EQ(engine.rows(), TerminalEngine::smallestRows);
                EXPECT_EQ(engine.columns(), TerminalEngine::smallestColumns);
                EXPECT_EQ(readable(engine.lineText(engine.screenTop())), readable(u"世"_s));
            } },
        // Combining marks show the same wherever a read is cut: joined as libvterm's own table
        // joins them (U+1AB0 is newer than it, so it takes a cell of its own; the Hangul vowel
        // U+1161 is not a mark to Qt, but joins there), the first mark kept when a later one
        // comes after an escape, and joined to a character in the last column.
        { "MarkNewerThanTheEmulatorsTable", { 24, 80 }, { utf8(u"a\u1AB0b"_s) }, nullptr,
            [](TerminalEngine &engine) { EXPECT_EQ(engine.cursor().column, 3); } },
        { "MarksThenAnEscapeThenAMark", { 24, 80 }, { utf8(u"a\u0301\u0308\x1b[m\u0323b"_s) }, nullptr,
            [](TerminalEngine &engine) {
                EXPECT_EQ(engine.cell(engine.screenTop(), 0).text[1], U'\u0301');
                EXPECT_EQ(engine.cursor().column, 2);
            } },
        // After a single shift the emulator reads one character on its own: a mark after a
        // letter in the last column went alone to the next line in one read, and joined the
        // letter when the read was cut before it.
        { "MarkAfterASingleShiftedLetterInTheLastColumn", { 3, 3 }, { QByteArray("ab\x1bN") + utf8(u"é́z"_s) },
            nullptr,
            [](TerminalEngine &engine) {
                EXPECT_EQ(engine.cell(engine.screenTop(), 2).text[1], U'\u0301');
                EXPECT_EQ(readable(engine.lineText(engine.screenTop() + 1)), readable(u"z"_s));
            } },
        { "MarkAfterALockingShiftedLetterInTheLastColumn", { 3, 3 },
            { QByteArray("\x1b*0\x1bn") + utf8(u"abé́̈\x1bOè̀z"_s) }, nullptr,
            [](TerminalEngine &engine) {
                EXPECT_EQ(engine.cell(engine.screenTop(), 2).text[1], U'\u0301');
                EXPECT_EQ(engine.cell(engine.screenTop() + 1, 0).text[1], U'\u0300');
            } },
        // REP repeats the last character with its mark, however the mark reached it.
        { "RepeatAfterAMarkJoinedInTheLastColumn", { 3, 3 }, { utf8(u"abć\r\n\x1b[2b"_s) }, nullptr,
            [](TerminalEngine &engine) {
                EXPECT_EQ(readable(engine.lineText(engine.screenTop() + 1)), readable(u"ćć"_s));
            } },
        { "RepeatAfterMarksJoinedOnceASetIsChosen", { 3, 3 },
            { QByteArray("\x1b(B") + utf8(u"abẹ́́\r\n\x1b[b"_s) }, nullptr,
            [](TerminalEngine &engine) {
                EXPECT_EQ(engine.cell(engine.screenTop() + 1, 0).text[0], U'\u00e9');
                EXPECT_EQ(engine.cell(engine.screenTop() + 1, 0).text[1], U'\u0301');
            } },
        // A zero-width character after a cursor move starts a cell of its own, which takes the
        // marks after it, an escape between or not; the first of them stays.
        { "MarksOnAZeroWidthCharacterInTheLastColumn", { 3, 3 }, { utf8(u"\x1b[1;3H​́\x1b[m̈"_s) },
            nullptr,
            [](TerminalEngine &engine) {
                EXPECT_EQ(engine.cell(engine.screenTop(), 2).text[0], U'\u200b');
                EXPECT_EQ(engine.cell(engine.screenTop(), 2).text[1], U'\u0301');
                EXPECT_EQ(engine.cursor().column, 2);
            } },
        { "MarksOnAJoinerInTheLastColumn", { 3, 3 }, { utf8(u"\x1b[1;3H‍̣́\x1b[1m̈x"_s) }, nullptr,
            nullptr },
        { "MarkAfterTheLastColumn", { 3, 5 }, { utf8(u"abcde\u0301\u0308f"_s) }, nullptr,
            [](TerminalEngine &engine) {
                EXPECT_EQ(engine.cell(engine.screenTop(), 4).text[1], U'\u0301');
                EXPECT_EQ(readable(engine.screenText()), readable(u"abcde\u0301\nf"_s));
                EXPECT_EQ(engine.cursor().row, 1);
            } },
        { "MarkEndsAReadAtTheLastColumn", { 3, 5 }, { utf8(u"abcde\u0301"_s) }, nullptr,
            [](TerminalEngine &engine) {
                EXPECT_EQ(engine.cell(engine.screenTop(), 4).text[1], U'\u0301');
                EXPECT_EQ(engine.cursor().row, 0);
                EXPECT_EQ(engine.cursor().column, 4);
            } },
        // After an escape the emulator drops a mark that would join a character in the last
        // column, cut or not.
        { "MarkAfterAnEscapeAtTheLastColumn", { 3, 5 }, { utf8(u"abcde\x1b[1m\u0301f"_s) }, nullptr,
            [](TerminalEngine &engine) {
                EXPECT_EQ(engine.cell(engine.screenTop(), 4).text[1], 0U);
                EXPECT_EQ(readable(engine.screenText()), readable(u"abcde\nf"_s));
            } },
        // The letter that cuts a character short ends a run of text like any other: a mark
        // read after it, apart, joins it in the last column.
        { "MarkAfterALetterThatCutsACharacterShort", { 3, 2 }, { QByteArray("\xdb" "0" "\xdf\xaf") }, nullptr,
            [replacement](TerminalEngine &engine) {
                EXPECT_EQ(engine.cell(engine.screenTop(), 1).text[1], U'\u07ef');
                EXPECT_EQ(readable(engine.screenText()), readable(replacement + u"0\u07ef"_s));
                EXPECT_EQ(engine.cursor().row, 0);
            } },
        // Once a set is chosen, the letter that ends ESC ( c, and the letters of a title, are
        // not text a mark after them joins: the mark stays after the escape, the title whole.
        { "MarkAfterTheLetterThatEndsAnEscape", { 4, 2 }, { QByteArray("c\xcc\x1b(c\xcc\x81") }, nullptr,
            [](TerminalEngine &engine) { EXPECT_EQ(engine.cell(engine.screenTop(), 1).text[1], 0U); } },
        { "TitleWithAMarkOnceASetIsChosen", { 3, 3 }, { QByteArray("\x1b(Babc\x1b]0;") + utf8(u"x\u0301y"_s) + "\x07" },
            nullptr,
            [](TerminalEngine &engine) {
                EXPECT_EQ(readable(engine.title()), readable(u"x\u0301y"_s));
                EXPECT_EQ(readable(engine.screenText()), readable(u"abc"_s));
            } },
        { "WideCharacterAndMarkInTheLastColumns", { 3, 6 }, { utf8(u"abcd世\u0301x"_s) }, nullptr,
            [](TerminalEngine &engine) {
                EXPECT_EQ(engine.cell(engine.screenTop(), 4).text[1], U'\u0301');
                EXPECT_EQ(readable(engine.screenText()), readable(u"abcd世\u0301\nx"_s));
            } },
        { "HangulVowelInTheLastColumns", { 3, 4 }, { utf8(u"ab\u1100\u1161x"_s) }, nullptr,
            [](TerminalEngine &engine) {
                EXPECT_EQ(engine.cell(engine.screenTop(), 2).text[1], U'\u1161');
                EXPECT_EQ(engine.cursor().row, 1);
            } },
        // Once a set is chosen, libvterm read the ASCII after a character past it, in the same
        // write, as UTF-8: line drawing showed letters after an accented one, and lines when
        // a read was cut before them.
        { "LineDrawingAfterAnAccentedLetter", { 3, 10 }, { QByteArray("\x1b(0") + utf8(u"éq"_s) }, nullptr,
            [](TerminalEngine &engine) { EXPECT_EQ(readable(engine.screenText()), readable(u"é─"_s)); } },
        { "BoxAroundAName", { 4, 20 },
            { QByteArray("\x1b(0lqqqqk\r\nx") + utf8(u"名前"_s) + QByteArray("x\r\nmqqqqj\x1b(B ok") }, nullptr,
            [](TerminalEngine &engine) {
                EXPECT_EQ(readable(engine.screenText()), readable(u"┌────┐\n│名前│\n└────┘ ok"_s));
            } },
        { "SecondSetAfterAWideCharacter", { 3, 10 },
            { QByteArray("\x1b)0\x0e") + utf8(u"世a界x"_s) + QByteArray("\x0fx") }, nullptr,
            [](TerminalEngine &engine) { EXPECT_EQ(readable(engine.screenText()), readable(u"世▒界│x"_s)); } },
        // Chosen and reset in the same read: what came before the reset was still drawn from
        // the set chosen, and what came after is UTF-8 again.
        { "LineDrawingThenAResetInOneRead", { 3, 10 },
            { QByteArray("\x1b(0") + utf8(u"éq\r\n\n\n"_s)
                + QByteArray("\x1b"
                             "c")
                + utf8(u"éq"_s) },
            nullptr,
            [](TerminalEngine &engine) {
                EXPECT_EQ(readable(engine.lineText(engine.screenTop() - 1)), readable(u"é─"_s));
                EXPECT_EQ(readable(engine.screenText()), readable(u"éq"_s));
            } },
        // After ESC ( B (tput sgr0 sends it), libvterm set a mark after an ASCII letter in the
        // last column on the next line unless a read was cut before the mark.
        { "MarkAfterALetterInTheLastColumnOnceASetIsChosen", { 3, 3 }, { QByteArray("\x1b(Babc") + utf8(u"\u0301"_s) },
            nullptr,
            [](TerminalEngine &engine) {
                EXPECT_EQ(engine.cell(engine.screenTop(), 2).text[1], U'\u0301');
                EXPECT_EQ(readable(engine.screenText()), readable(u"abc\u0301"_s));
                EXPECT_EQ(engine.cursor().row, 0);
            } },
        { "MarkAfterPlainTextToTheLastColumnOnceASetIsChosen", { 3, 10 },
            { QByteArray("\x1b(B\x1b[m") + QByteArray("abcdefghij") + utf8(u"\u0301k"_s) }, nullptr,
            [](TerminalEngine &engine) {
                EXPECT_EQ(engine.cell(engine.screenTop(), 9).text[1], U'\u0301');
                EXPECT_EQ(readable(engine.screenText()), readable(u"abcdefghij\u0301\nk"_s));
            } },
        { "MarkAfterALineInTheLastColumn", { 3, 3 },
            { QByteArray("\x1b(0xxq") + utf8(u"\u0301"_s) + QByteArray("\x1b(Bz") }, nullptr,
            [](TerminalEngine &engine) { EXPECT_EQ(readable(engine.screenText()), readable(u"││─\u0301\nz"_s)); } },
        // The soft reset ends insert mode: text after it writes over what stands there, in a
        // long run drawn whole and in the emulator's short pieces alike (the emulator kept
        // inserting, and pushed the unfinished character's mark along the line).
        { "TextAfterASoftResetInInsertMode", { 3, 12 },
            { utf8(u"世"_s) + QByteArray("\x1b[4h\x1b[!p\xe2\x08" "flmuruuu") }, nullptr,
            [](TerminalEngine &engine) { EXPECT_EQ(readable(engine.screenText()), readable(u"世flmuruuu"_s)); } },
        // A mark joined in the last column across a read's end, and after a resize another
        // the emulator joins to the same letter: the cell keeps the first, as when the first
        // came in the same read (the emulator drew the letter again with the second alone).
        { "MarkAfterAResizeJoinsTheLetterWithItsMark", { 35, 1 },
            { QByteArray("c\xcc\x8bm\xcc\x88"), Size { 1, 56 }, QByteArray("\xcc\x8b") }, nullptr,
            [](TerminalEngine &engine) { EXPECT_EQ(readable(engine.screenText()), readable(u"c\u030bm\u0308"_s)); } },
        // As above, with three marks joined across the read's end and two more in one read.
        { "MarksAfterAResizeJoinALetterWithMarks", { 35, 1 },
            { QByteArray("\x01" "A\x00\x00\x07" "c\xcc\x8b\xcc\x81\xcc\x88\x03", 13), Size { 40, 5 }, QByteArray("\xcc\x81\xcc\x88\x03\x00\x01\xff\xfe\x00\x01\xff", 12) }, nullptr,
            [](TerminalEngine &engine) { EXPECT_EQ(engine.cell(engine.screenTop(), 1).text[1], U'\u030b'); } },
        // A letter written again with a mark of its own shows that mark, whatever stood in its
        // cell before: cells moved there by a deleted or inserted character or a reverse index,
        // or a mark joined across a read's end (the engine took the new letter and its mark for
        // the old letter drawn again, and kept the old mark).
        { "LetterWrittenAgainWithAMarkAfterADeletedCharacter", { 3, 5 },
            { utf8(u"ab\u0301\x1b[1;1Hb\x1b[1;1H\x1b[Pb\u0300"_s) }, nullptr,
            [](TerminalEngine &engine) {
                EXPECT_EQ(engine.cell(engine.screenTop(), 0).text[1], U'\u0300');
                EXPECT_EQ(readable(engine.screenText()), readable(u"b\u0300"_s));
            } },
        { "LetterWrittenAgainWithAMarkAfterAnInsertedCharacter", { 3, 5 },
            { utf8(u"b\u0301b\x1b[1;1H\x1b[@\x1b[1;2Hb\u0300"_s) }, nullptr,
            [](TerminalEngine &engine) {
                EXPECT_EQ(readable(engine.screenText()), readable(u" b\u0300b"_s));
            } },
        { "LetterWrittenAgainWithAMarkAfterAReverseIndex", { 3, 5 },
            { utf8(u"b\u0301\r\nb\x1b[H\x1bM\x1b[2;1Hb\u0300"_s) }, nullptr,
            [](TerminalEngine &engine) {
                EXPECT_EQ(readable(engine.screenText()), readable(u"\nb\u0300\nb"_s));
            } },
        { "LetterWrittenAgainWithAMarkAfterAMarkJoinedAcrossAReadsEnd", { 2, 2 },
            { utf8(u"ab\u0301\x1b[1;2Hb\u0332"_s) }, nullptr,
            [](TerminalEngine &engine) {
                EXPECT_EQ(readable(engine.screenText()), readable(u"ab\u0332"_s));
            } },
        // A letter erased after a mark joined it across a read's end does not come back when a
        // later mark follows a resize: the mark joins nothing (the emulator drew the erased
        // letter again with its marks).
        { "MarkAfterAnEraseAndAResizeBringsNoLetterBack", { 2, 2 },
            { utf8(u"Za\u0301\x1b[X"_s), Size { 3, 9 }, utf8(u"\u0332"_s) }, nullptr,
            [](TerminalEngine &engine) {
                EXPECT_EQ(readable(engine.screenText()), readable(u"Z"_s));
                EXPECT_EQ(engine.cell(engine.screenTop(), 1).text[0], 0U);
            } },
        // A space holding a mark at a line's end goes into the history with the line.
        { "SpaceWithAMarkAtALinesEndIntoTheHistory", { 2, 5 }, { utf8(u"a \u0301\r\n\r\n"_s) }, nullptr,
            [](TerminalEngine &engine) {
                ASSERT_EQ(engine.historyLines(), 1);
                EXPECT_EQ(readable(engine.lineText(engine.firstLine())), readable(u"a \u0301"_s));
            } },
        { "NarrowestScreenFromTheStart", { 1, 1 }, { utf8(u"世\r\nab"_s) }, nullptr,
            [](TerminalEngine &engine) {
                EXPECT_GE(engine.rows(), TerminalEngine::smallestRows);
                EXPECT_GE(engine.columns(), TerminalEngine::smallestColumns);
                EXPECT_EQ(readable(engine.screenText()), readable(u"世\nab"_s));
            } },
    };
    entries.insert(entries.end(), filtered.begin(), filtered.end());
    return entries;
}

class TerminalEngineHostileTest : public testing::TestWithParam<Entry>
{
};

// Every input, fed whole, cut in two at each byte and cut into random pieces: the same screen
// and history each way (nothing lost or doubled at a cut), and the cursor on the screen.
TEST_P(TerminalEngineHostileTest, ShowsTheSameWholeOrInPieces)
{
    const Entry &entry = GetParam();
    TerminalEngine reference(cappedConfig(), entry.size.rows, entry.size.columns);
    run(reference, entry.steps, whole);
    ASSERT_TRUE(sound(reference));
    if (entry.expect)
        entry.expect(reference);
    if (entry.expectOwnScreen)
        entry.expectOwnScreen(reference);
    EXPECT_TRUE(wholeCharacters(reference));
    const Shown expected = shown(reference);

    for (size_t step = 0; step < entry.steps.size(); ++step) {
        const auto *bytes = std::get_if<QByteArray>(&entry.steps[step]);
        for (qsizetype cut = 1; bytes && cut < bytes->size(); ++cut) {
            TerminalEngine engine(cappedConfig(), entry.size.rows, entry.size.columns);
            run(engine, entry.steps, [&](size_t index, const QByteArray &fed) -> std::vector<QByteArray> {
                if (index != step)
                    return { fed };
                return { fed.first(cut), fed.sliced(cut) };
            });
            ASSERT_TRUE(sound(engine)) << "cut after byte " << cut << " of " << test::byteLiteral(*bytes);
            ASSERT_EQ(shown(engine), expected) << "cut after byte " << cut << " of " << test::byteLiteral(*bytes);
        }
    }

    std::mt19937 random(20261219);
    for (int round = 0; round < 16; ++round) {
        TerminalEngine engine(cappedConfig(), entry.size.rows, entry.size.columns);
        std::string lengths;
        run(engine, entry.steps, [&](size_t, const QByteArray &fed) {
            std::vector<QByteArray> pieces = randomPieces(random, fed, 7);
            for (const QByteArray &piece : pieces)
                lengths += std::to_string(piece.size()) + " ";
            return pieces;
        });
        ASSERT_TRUE(sound(engine)) << "pieces of " << lengths << "bytes";
        ASSERT_EQ(shown(engine), expected) << "pieces of " << lengths << "bytes";
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, TerminalEngineHostileTest, testing::ValuesIn(corpus()),
    [](const testing::TestParamInfo<Entry> &info) { return info.param.name; });

// A whole message or file in one feed: libvterm takes stack in proportion to what is left of a
// write each time it reads text, and overflowed it at some 2.3 MB. One feed shows as the same
// bytes read 16 KB at a time do.
TEST(TerminalEngineHostileTest, OneFeedOfMegabytesShowsAsItsReadsWould)
{
    constexpr qsizetype kMegabyte = 1024 * 1024;
    const QByteArray coloured("\x1b[1;31;48;2;10;20;30mx\x1b[0m");
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    const Case cases[] {
        { "colour changes", coloured.repeated(3 * kMegabyte / coloured.size()) },
        { "two-cell characters", utf8(u"中"_s).repeated(5 * kMegabyte / 2 / 3) },
        { "one letter and its marks", QByteArray("a") + utf8(u"\u0301"_s).repeated(kMegabyte / 2) },
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        TerminalEngine whole(cappedConfig(), 24, 80);
        whole.feed(item.bytes);
        ASSERT_TRUE(sound(whole));
        TerminalEngine reads(cappedConfig(), 24, 80);
        for (qsizetype done = 0; done < item.bytes.size(); done += 16 * 1024)
            reads.feed(
                QByteArrayView(item.bytes).sliced(done, std::min<qsizetype>(16 * 1024, item.bytes.size() - done)));
        EXPECT_EQ(shown(whole), shown(reads));
        EXPECT_FALSE(whole.screenText().isEmpty());
    }
}

// Line drawing between accented letters, longer than what the engine hands its emulator at
// once: every line is drawn as a line, fed whole or in reads cut anywhere.
TEST(TerminalEngineHostileTest, LineDrawingHoldsPastWhatTheEmulatorReadsAtOnce)
{
    constexpr int kPairs = 4000;
    const QByteArray bytes = QByteArray("\x1b(0") + utf8(u"éq"_s).repeated(kPairs);
    const auto everything = [](const TerminalEngine &engine) {
        return engine.text({ engine.firstLine(), 0 }, { engine.screenTop() + engine.rows() - 1, engine.columns() - 1 });
    };
    TerminalEngine whole(cappedConfig(), 24, 80);
    whole.feed(bytes);
    const QString drawn = everything(whole);
    EXPECT_EQ(drawn.count(u'─'), kPairs);
    EXPECT_EQ(drawn.count(u'é'), kPairs);
    EXPECT_FALSE(drawn.contains(u'q'));

    std::mt19937 random(20270101);
    for (int round = 0; round < 4; ++round) {
        TerminalEngine reads(cappedConfig(), 24, 80);
        for (const QByteArray &piece : randomPieces(random, bytes, 3000))
            reads.feed(piece);
        EXPECT_EQ(shown(reads), shown(whole));
    }
}

// A lower most per write (the fuzz target's, so a shorter feed spans several writes) stays
// within its bounds, and shows what the usual one does: a title as long as the filter passes
// still reaches the emulator in one write, line drawing between accented letters and marks
// after letters in the last column hold across the writes a long feed is cut into.
TEST(TerminalEngineHostileTest, ALowerMostPerWriteShowsTheSame)
{
    struct Bound
    {
        qsizetype asked;
        qsizetype kept;
    };
    for (const Bound bound : { Bound { 1, TerminalEngine::leastMostWritten }, Bound { 5000, 5000 },
             Bound { qsizetype(1) << 20, TerminalEngine::usualMostWritten } }) {
        TerminalEngine engine(cappedConfig(), 3, 10);
        engine.setMostWritten(bound.asked);
        EXPECT_EQ(engine.mostWritten(), bound.kept) << bound.asked;
    }

    // "2;" and the title are as long as the filter passes.
    constexpr qsizetype kTitleLetters = (TerminalStreamFilter::longestPassedString - 2) / 2;
    const QByteArray title = "\x1b]2;" + utf8(u"é"_s).repeated(kTitleLetters) + "\x07";
    const QByteArray bytes = QByteArray("x").repeated(100) + title + QByteArray("\x1b(0") + utf8(u"éq"_s).repeated(3000)
        + QByteArray("\x1b(B\r\n") + utf8(u"abcdefghi\u00e9\u0301"_s).repeated(1000);
    TerminalEngine usual(cappedConfig(), 3, 10);
    usual.feed(bytes);
    ASSERT_EQ(usual.title().size(), kTitleLetters);
    TerminalEngine lower(cappedConfig(), 3, 10);
    lower.setMostWritten(TerminalEngine::leastMostWritten);
    lower.feed(bytes);
    EXPECT_EQ(lower.title(), usual.title());
    EXPECT_EQ(shown(lower), shown(usual));
    EXPECT_EQ(lower.cell(lower.screenTop() + 1, 9).text[1], U'\u0301');
}

// Requests to write the clipboard only become signals: each is handed on once the event loop
// runs, and none is left waiting in the engine or shows on the screen.
TEST(TerminalEngineHostileTest, ClipboardFloodIsHandedOnAsItComes)
{
    TerminalEngine engine(cappedConfig(), 24, 80);
    QSignalSpy writes(&engine, &TerminalEngine::clipboardWriteRequested);
    constexpr int kRequests = 2100;
    for (int request = 0; request < kRequests; ++request) {
        engine.feed(
            QByteArray("\x1b]52;c;" + QByteArray("text ").append(QByteArray::number(request)).toBase64() + "\x07"));
        if (request % 100 == 99) {
            QCoreApplication::processEvents();
            ASSERT_EQ(writes.size(), request + 1);
        }
    }
    QCoreApplication::processEvents();
    ASSERT_EQ(writes.size(), kRequests);
    EXPECT_EQ(writes.first().first().toString(), u"text 0"_s);
    EXPECT_EQ(writes.last().first().toString(), u"text 2099"_s);
    EXPECT_EQ(readable(engine.screenText()), readable(QString()));
    EXPECT_EQ(engine.historyLines(), 0);
    EXPECT_TRUE(sound(engine));
}

QByteArray linked(const QByteArray &address, QByteArrayView text)
{
    return "\x1b]8;;" + address + "\x1b\\" + text.toByteArray() + "\x1b]8;;\x1b\\";
}

QByteArray shortAddress(int index)
{
    return "https://example.com/" + QByteArray::number(index);
}

// Each character its own link, far more of them than link numbers: the links still shown lead
// where they were written, and once ordinary output has pushed them out of the history no
// address is held.
TEST(TerminalEngineHostileTest, LinksNoCellNamesAreLetGo)
{
    constexpr int kLinks = 70'000;
    constexpr int kColumns = 80;
    TerminalEngine engine(cappedConfig(), 24, kColumns);
    for (int half = 0; half < 2; ++half) {
        QByteArray flood;
        for (int index = half * kLinks / 2; index < (half + 1) * kLinks / 2; ++index)
            flood += linked(shortAddress(index), QByteArray(1, char('a' + index % 26)));
        engine.feed(flood);
        // Addresses no cell names are let go as new ones come: never much more than twice
        // what cells name.
        EXPECT_LE(engine.linksKept(), 2 * linksNamed(engine) + 2 * TerminalLinks::sweepEvery);
    }
    ASSERT_TRUE(sound(engine));
    // The flood filled whole lines from the first, one character per cell.
    for (qint64 line = engine.firstLine(); line < engine.screenTop() + engine.rows(); ++line) {
        for (int column = 0; column < kColumns; ++column) {
            const qint64 index = line * kColumns + column;
            if (index >= kLinks)
                break;
            ASSERT_EQ(readable(engine.link(engine.cell(line, column).link)),
                readable(QString::fromLatin1(shortAddress(int(index)))))
                << "line " << line << ", column " << column;
        }
    }

    const QByteArray plain = QByteArray(kColumns - 1, 'x') + "\r\n";
    for (int batch = 0; batch < 100 && engine.firstLine() <= kLinks / kColumns; ++batch)
        engine.feed(plain.repeated(100));
    ASSERT_GT(engine.firstLine(), kLinks / kColumns) << "the flood is still in the history";
    EXPECT_EQ(linksNamed(engine), 0);
    // The next links make room: the flood's addresses go.
    QByteArray more;
    for (int index = 0; index < 2 * TerminalLinks::sweepEvery; ++index)
        more += linked("https://e.com/next/" + QByteArray::number(index), "n");
    engine.feed(more);
    EXPECT_LE(engine.linksKept(), 2 * linksNamed(engine) + 2 * TerminalLinks::sweepEvery);
    EXPECT_LE(engine.linksKept(), 3 * TerminalLinks::sweepEvery);
    EXPECT_TRUE(sound(engine));
}

TEST(TerminalEngineHostileTest, OverlongLinkAddressesAreNotKept)
{
    struct Case
    {
        qsizetype length;
        bool kept;
    };
    const std::array<Case, 3> cases { { { TerminalEngine::longestLink, true },
        { TerminalEngine::longestLink + 1, false }, { 1'000'000, false } } };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.length);
        const QByteArray prefix = "https://example.com/";
        const QByteArray address = prefix + QByteArray(item.length - prefix.size(), 'a');
        TerminalEngine engine(cappedConfig(), 24, 80);
        engine.feed(QByteArray(linked(address, "L") + "after"));
        EXPECT_EQ(readable(engine.screenText()), readable(u"Lafter"_s));
        const TerminalCell cell = engine.cell(engine.screenTop(), 0);
        if (item.kept) {
            EXPECT_EQ(readable(engine.link(cell.link)), readable(QString::fromLatin1(address)));
        } else {
            EXPECT_EQ(cell.link, 0);
        }
        EXPECT_EQ(engine.linksKept(), item.kept ? 1 : 0);
        EXPECT_EQ(engine.cell(engine.screenTop(), 1).link, 0);
    }
}

// Large addresses, one per line, many more lines than the screen has: what is held never
// passes what the cells name.
TEST(TerminalEngineHostileTest, LargeLinksDoNotPileUp)
{
    struct Case
    {
        qsizetype length;
        int links;
    };
    const std::array<Case, 2> cases { { { 100'000, 400 }, { TerminalEngine::longestLink, 400 } } };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.length);
        TerminalEngine engine(cappedConfig(), 24, 80);
        for (int index = 0; index < item.links; ++index) {
            const QByteArray address = shortAddress(index) + '/';
            engine.feed(QByteArray(linked(address + QByteArray(item.length - address.size(), 'a'), "c") + "\r\n"));
            if (index % 50 == 49) {
                ASSERT_LE(engine.linksKept(), linksNamed(engine)) << "after " << index + 1 << " links";
            }
        }
        EXPECT_LE(engine.linksKept(), linksNamed(engine));
        EXPECT_EQ(readable(engine.lineText(engine.screenTop() + engine.rows() - 2)), readable(u"c"_s));
        EXPECT_TRUE(sound(engine));
    }
}

// Random bytes, heavy in what commands are made of, in random pieces, with the screen resized
// now and then (down to nothing): the engine lives, its cursor stays on the screen, and a
// string cut into pieces shows as it does whole.
TEST(TerminalEngineHostileTest, RandomBytesKeepTheEngineWhole)
{
    struct Weighted
    {
        int weight;
        QByteArrayView bytes;
    };
    const std::array<Weighted, 12> alphabet { {
        { 10, "\x1b" },
        { 8, "[" },
        { 6, ";" },
        { 3, ":" },
        { 10, "0123456789" },
        { 6, "\x80\x81\x85\x8f\x90\x9b\x9c\x9d\x9f\xa0\xb8\xbf" },
        { 3, "\xc2" },
        { 3, "\xe4" },
        { 10, "abcxyzEFGHIJ " },
        { 10, "@ABCDEFGHJKLMPSTXZ`bdfhlmnrsu" },
        { 3, "?]#78\\\x07\r\n\b\t" },
        { 2, "" },
    } };
    int total = 0;
    for (const Weighted &item : alphabet)
        total += item.weight;
    std::mt19937 random(424242);
    const auto below = [&](int bound) { return int(random() % quint32(bound)); };
    const auto nextByte = [&]() -> char {
        int pick = below(total);
        for (const Weighted &item : alphabet) {
            pick -= item.weight;
            if (pick >= 0)
                continue;
            // The empty group stands for any byte at all.
            return item.bytes.isEmpty() ? char(below(256)) : item.bytes[below(int(item.bytes.size()))];
        }
        return 'a';
    };
    const std::array<Size, 5> sizes { { { 24, 80 }, { 2, 2 }, { 3, 5 }, { 1, 1 }, { 7, 33 } } };

    for (int string = 0; string < 3000; ++string) {
        QByteArray bytes;
        for (int length = 16 + below(400); length > 0; --length)
            bytes.append(nextByte());
        const Size size = sizes[size_t(below(int(sizes.size())))];

        TerminalEngine wholeFed(cappedConfig(), size.rows, size.columns);
        wholeFed.feed(bytes);
        TerminalEngine pieces(cappedConfig(), size.rows, size.columns);
        for (const QByteArray &piece : randomPieces(random, bytes, 24))
            pieces.feed(piece);
        const std::string context = "string " + std::to_string(string) + " on " + std::to_string(size.rows) + "x"
            + std::to_string(size.columns) + ": " + test::byteLiteral(bytes);
        ASSERT_TRUE(sound(wholeFed)) << context;
        ASSERT_TRUE(sound(pieces)) << context;
        ASSERT_EQ(shown(pieces), shown(wholeFed)) << context;

        TerminalEngine resized(cappedConfig(), size.rows, size.columns);
        std::string story;
        for (const QByteArray &piece : randomPieces(random, bytes, 64)) {
            if (below(4) == 0) {
                const Size next
                    = below(2) == 0 ? sizes[size_t(below(int(sizes.size())))] : Size { below(50), below(150) };
                resized.resize(next.rows, next.columns);
                story += "resize to " + std::to_string(next.rows) + "x" + std::to_string(next.columns) + ", ";
            }
            resized.feed(piece);
            story += std::to_string(piece.size()) + " bytes, ";
            ASSERT_TRUE(sound(resized)) << context << "\nafter " << story;
            ASSERT_GE(resized.rows(), TerminalEngine::smallestRows);
            ASSERT_GE(resized.columns(), TerminalEngine::smallestColumns);
        }
        ASSERT_TRUE(wholeCharacters(resized)) << context << "\nafter " << story;
    }
}

} // namespace hostile
} // namespace
} // namespace quenby
