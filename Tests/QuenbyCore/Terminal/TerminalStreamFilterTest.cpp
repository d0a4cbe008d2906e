#include "Terminal/TerminalStreamFilter.h"

#include <gtest/gtest.h>

#include <random>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

void PrintTo(const TerminalStreamFilter::Mark &mark, std::ostream *out)
{
    if (const auto *event = std::get_if<TerminalOscEvent>(&mark.action))
        *out << "osc " << int(event->kind) << " '" << event->text.toStdString() << "'";
    else if (const auto *repeat = std::get_if<TerminalStreamFilter::Repeat>(&mark.action))
        *out << "repeat " << repeat->count;
    else if (const auto *plain = std::get_if<TerminalStreamFilter::PlainText>(&mark.action))
        *out << "plain " << plain->length;
    else if (std::holds_alternative<TerminalStreamFilter::UnknownQuery>(mark.action))
        *out << "unknown query";
    else if (const auto *alignment = std::get_if<TerminalStreamFilter::Alignment>(&mark.action))
        *out << "screen test" << (alignment->guarded ? " guarded" : "");
    else
        *out << "cursor restored";
    *out << " @" << mark.at;
}

namespace {

using Kind = TerminalOscEvent::Kind;
using Mark = TerminalStreamFilter::Mark;
using Repeat = TerminalStreamFilter::Repeat;
using PlainText = TerminalStreamFilter::PlainText;

struct Filtered
{
    QByteArray bytes;
    QList<Mark> marks;
};

// `bytes` through one filter in the pieces given by the cut positions.
Filtered filterIn(TerminalStreamFilter &filter, const QByteArray &bytes, const QList<qsizetype> &cuts = {})
{
    Filtered result;
    qsizetype from = 0;
    QList<qsizetype> ends = cuts;
    ends.append(bytes.size());
    for (const qsizetype end : ends) {
        filter.filter(QByteArrayView(bytes).sliced(from, end - from), result.bytes, result.marks);
        from = end;
    }
    return result;
}

Filtered filtered(const QByteArray &bytes, const QList<qsizetype> &cuts = {})
{
    TerminalStreamFilter filter;
    return filterIn(filter, bytes, cuts);
}

// The marks that say what to do, without those that only say where plain text is (which a
// split can cut shorter).
QList<Mark> actions(const QList<Mark> &marks)
{
    QList<Mark> kept;
    for (const Mark &mark : marks) {
        if (!std::holds_alternative<PlainText>(mark.action))
            kept.append(mark);
    }
    return kept;
}

Mark osc(qsizetype at, Kind kind, const QString &text = {})
{
    return { at, TerminalOscEvent { kind, text } };
}

TEST(TerminalStreamFilterTest, CommandsAreMarkedWhereverTheyAreSplit)
{
    const QByteArray bytes = "a\x1b]7;file:///home/p/x%20y\x07"
                             "b\x1b]8;id=1;https://e.com/\x1b\\c\x1b]8;;\x1b\\"
                             "\x1b]52;c;aGk=\x07\x1b]52;;?\x07\x1b]0;title\x07z";
    const QList<Mark> expected {
        osc(1, Kind::directory, u"/home/p/x y"_s),
        osc(2, Kind::linkStart, u"https://e.com/"_s),
        osc(3, Kind::linkEnd),
        osc(3, Kind::clipboardWrite, u"hi"_s),
        osc(3, Kind::clipboardRead),
    };
    for (qsizetype split = 0; split <= bytes.size(); ++split) {
        SCOPED_TRACE(split);
        const Filtered result = filtered(bytes, { split });
        EXPECT_EQ(result.marks, expected);
        // Only the title reaches the emulator, in one form.
        EXPECT_EQ(result.bytes, QByteArray("abc\x1b]0;title\x07z"));
    }
}

TEST(TerminalStreamFilterTest, BracketedPasteModeIsTrackedAcrossWrites)
{
    const QByteArray on = "x\x1b[?1;2004hy";
    for (qsizetype split = 0; split <= on.size(); ++split) {
        TerminalStreamFilter filter;
        (void)filterIn(filter, on, { split });
        EXPECT_TRUE(filter.bracketedPaste()) << split;
        (void)filterIn(filter, "\x1b[?2004l");
        EXPECT_FALSE(filter.bracketedPaste());
    }
    TerminalStreamFilter filter;
    (void)filterIn(filter,
        "\x1b[?2004h\x1b"
        "c");
    EXPECT_FALSE(filter.bracketedPaste()) << "a full reset ends it";
    (void)filterIn(filter, "\x1b[2004h");
    EXPECT_FALSE(filter.bracketedPaste()) << "only the private mode counts";
}

TEST(TerminalStreamFilterTest, MalformedAndForeignCommandsAreIgnored)
{
    const QList<QByteArray> ignored {
        "\x1b]7;file://elsewhere.example/tmp\x07", // another machine's directory
        "\x1b]7;https://e.com/\x07",
        "\x1b]52;c;***\x07", // not base64
        "\x1b]52;c;\x07", // nothing to write
        "\x1b]8;https://e.com\x07", // no parameters part
        "\x1b]8;;https://e.com\x18", // cancelled
        "\x1b]8;;https://e.com\x1b[31m", // abandoned by another escape
        "\x1b]7\x07",
        "\x1b]4;1;rgb:00/00/00\x07", // a palette change: not passed on
    };
    for (const QByteArray &bytes : ignored) {
        SCOPED_TRACE(bytes.toStdString());
        const Filtered result = filtered(bytes);
        EXPECT_TRUE(result.marks.isEmpty());
        EXPECT_TRUE(result.bytes.isEmpty() || result.bytes == "\x1b[31m") << result.bytes.toStdString();
    }
}

TEST(TerminalStreamFilterTest, AnOverlongCommandIsDroppedAndFilteringGoesOn)
{
    TerminalStreamFilter filter;
    Filtered result = filterIn(filter, "\x1b]52;c;");
    const QByteArray chunk(1024 * 1024, 'A');
    for (int i = 0; i < 9; ++i)
        result = filterIn(filter, chunk);
    result = filterIn(filter, "\x07");
    EXPECT_TRUE(result.marks.isEmpty());
    EXPECT_TRUE(result.bytes.isEmpty());
    result = filterIn(filter, "\x1b]8;;https://e.com/\x07");
    ASSERT_EQ(result.marks.size(), 1);
    EXPECT_EQ(std::get<TerminalOscEvent>(result.marks.first().action).kind, Kind::linkStart);
}

TEST(TerminalStreamFilterTest, ALinkTooLongToKeepEndsTheLinkBeforeIt)
{
    const QByteArray longest(TerminalStreamFilter::longestLink - 5, 'a');
    const Filtered kept = filtered("\x1b]8;;http:" + longest + "\x07");
    EXPECT_EQ(kept.marks, QList<Mark> { osc(0, Kind::linkStart, u"http:"_s + QString::fromLatin1(longest)) });
    const Filtered dropped = filtered("\x1b]8;;http:" + longest + "b\x07");
    EXPECT_EQ(dropped.marks, QList<Mark> { osc(0, Kind::linkEnd) });
}

// What the emulator is handed for each input: sequences it mishandles never reach it.
TEST(TerminalStreamFilterTest, SequencesReachTheEmulatorOnlyInABoundedForm)
{
    const QByteArray sixteen = "\x1b[" + QByteArray("1;").repeated(15) + "1m";
    const QByteArray seventeen = "\x1b[" + QByteArray("1;").repeated(16) + "1m";
    struct Case
    {
        QByteArray input;
        QByteArray passed;
    };
    const QList<Case> cases {
        { "a\x1b[1;31mb", "a\x1b[1;31mb" },
        { "\x1b[38:2::10:20:30m", "\x1b[38:2::10:20:30m" }, // colons and empty parameters kept
        { sixteen, sixteen }, { seventeen + "x", "x" }, // more parameters than the emulator holds: dropped whole
        { "\x1b[" + QByteArray(22, ';') + "1094795585m" + "x", "x" },
        { "\x1b[1:2:3:4:5:6:7:8:9:10:11:12:13:14:15:16:17mx", "x" },
        { "\x1b[" + QByteArray(30, '9') + "Ax", "\x1b[65535Ax" }, // a huge count is capped
        { "\x1b[?1049h", "\x1b[?1049h" },
        { "\x1b[?"
          "?>1hx",
            "x" }, // too many private markers
        { "\x1b[1?hx", "x" }, // a marker after a parameter
        { "\x1b[1\n2H", "\n\x1b[12H" }, // a control inside a sequence takes effect at once
        { "\x1b[1\x18"
          "2H",
            "2H" }, // cancelled
        { "\x1b[31\x1b[32m", "\x1b[32m" }, // abandoned by the next escape
        { "\x1b(0q\x1b(B", "\x1b(0q\x1b(B" }, { "\x1b#3", "\x1b#3" },
        { "\x1b#8", "" }, // the screen test is the terminal's own to draw
        // Middle bytes of families the emulator does not know, or that it would read as a
        // string's start, swallowing the text after them.
        { "\x1b P00#zM?1x", "00#zM?1x" }, { "\x1b!Gx", "x" }, { "\x1b F", "\x1b F" },
        { "\x1b_Gpayload\x1b\\x", "x" }, // application commands are dropped, not shown
        { "\x1bP$qm\x1b\\", "\x1bP$qm\x1b\\" }, // the settings query
        { "\x1bPq#0;2;0;0;0\x1b\\x", "x" }, // other device controls go
        { "\x1b]2;" + QByteArray(5000, 't') + "\x07x", "x" }, // an overlong title
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.input.toStdString());
        EXPECT_EQ(filtered(item.input).bytes, item.passed);
    }
}

// The screen test (DECALN) is marked for the terminal to draw in one fill, with the protection
// the emulator would give its letters: DECSCA's first parameter, 1 on, 0, 2 or none off, any
// other leaving it; neither the soft reset nor a saved cursor changes it, the full reset ends it.
TEST(TerminalStreamFilterTest, TheScreenTestIsMarkedWithItsLettersProtection)
{
    using Alignment = TerminalStreamFilter::Alignment;
    struct Case
    {
        QByteArray input;
        QByteArray passed;
        QList<Mark> marks;
    };
    const QList<Case> cases {
        { "\x1b#8", "", { { 0, Alignment { false } } } },
        { "ab\x1b#8c", "abc", { { 2, Alignment { false } } } },
        { "\x1b[1\"q\x1b#8", "\x1b[1\"q", { { 5, Alignment { true } } } },
        { "\x1b[1:3\"q\x1b#8", "\x1b[1:3\"q", { { 7, Alignment { true } } } },
        { "\x1b[1\"q\x1b[0\"q\x1b#8", "\x1b[1\"q\x1b[0\"q", { { 10, Alignment { false } } } },
        { "\x1b[1\"q\x1b[2\"q\x1b#8", "\x1b[1\"q\x1b[2\"q", { { 10, Alignment { false } } } },
        { "\x1b[1\"q\x1b[\"q\x1b#8", "\x1b[1\"q\x1b[\"q", { { 9, Alignment { false } } } },
        { "\x1b[1\"q\x1b[5\"q\x1b#8", "\x1b[1\"q\x1b[5\"q", { { 10, Alignment { true } } } },
        { "\x1b[1\"q\x1b[!p\x1b#8", "\x1b[1\"q\x1b[!p\x1b[4l", { { 13, Alignment { true } } } },
        { "\x1b[1\"q\x1b" "7\x1b[0\"q\x1b" "8\x1b#8", "\x1b[1\"q\x1b" "7\x1b[0\"q\x1b" "8",
            { { 14, TerminalStreamFilter::CursorRestored {} }, { 14, Alignment { false } } } },
        { "\x1b[1\"q\x1b" "c\x1b#8", "\x1b[1\"q\x1b" "c\x1b[?5l", { { 12, Alignment { false } } } },
        { "\x1b[?1\"q\x1b#8", "\x1b[?1\"q", { { 6, Alignment { false } } } }, // not DECSCA
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.input.toStdString());
        const Filtered result = filtered(item.input);
        EXPECT_EQ(result.bytes, item.passed);
        EXPECT_EQ(result.marks, item.marks);
    }
}

TEST(TerminalStreamFilterTest, RepetitionIsMarkedNotPassed)
{
    struct Case
    {
        QByteArray input;
        QByteArray passed;
        QList<Mark> marks;
    };
    const QList<Case> cases {
        { "\x1b[b", "", { { 0, Repeat { 1 } } } }, { "ab\x1b[3bc", "abc", { { 2, Repeat { 3 } } } },
        { "a\x1b[0b", "a", { { 1, Repeat { 1 } } } },
        { "a\x1b[99999999b", "a", { { 1, Repeat { TerminalStreamFilter::largestParameter } } } },
        { "a\x1b[?3b", "a\x1b[?3b", {} }, // not REP
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.input.toStdString());
        const Filtered result = filtered(item.input);
        EXPECT_EQ(result.bytes, item.passed);
        EXPECT_EQ(result.marks, item.marks);
    }
}

TEST(TerminalStreamFilterTest, TextReachesTheEmulatorAsValidUtf8WithoutC1Controls)
{
    struct Case
    {
        QByteArray input;
        QByteArray passed;
    };
    const QByteArray replacement = "\xEF\xBF\xBD";
    const QList<Case> cases {
        { "plain text\r\n", "plain text\r\n" },
        { "h\xC3\xA9 \xE4\xB8\x96 \xF0\x9F\x98\x80", "h\xC3\xA9 \xE4\xB8\x96 \xF0\x9F\x98\x80" },
        { "\xC2\x9C", replacement }, // an encoded C1 control (ST)
        { "\xC2\x85\xC2\x80\xC2\x9F\xC2\xA0", replacement + replacement + replacement + "\xC2\xA0" },
        { "\x9b"
          "31m",
            replacement + "31m" }, // a raw C1 byte is not a CSI
        { "\xE4\xB8"
          "a",
            replacement + "a" }, // cut short
        { "\xE4\x1b[m", replacement + "\x1b[m" },
        { "\xC0\xAF", replacement + replacement }, // overlong
        { "\xE0\x80\xAF", replacement + replacement + replacement },
        { "\xED\xA0\x80", replacement + replacement + replacement }, // a surrogate
        { "\xF4\x90\x80\x80", replacement + replacement + replacement + replacement }, // past U+10FFFF
        { "\xFF", replacement },
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.input.toHex().toStdString());
        EXPECT_EQ(filtered(item.input).bytes, item.passed);
    }
}

// Titles are held to the promise text is held to; only the settings queries the emulator
// answers soundly reach it, and the others are marked for the terminal to answer.
TEST(TerminalStreamFilterTest, StringsReachTheEmulatorValidAndOnlyWhereItAnswersSoundly)
{
    const QByteArray replacement = "\xEF\xBF\xBD";
    const Mark unknown { 0, TerminalStreamFilter::UnknownQuery {} };
    struct Case
    {
        QByteArray input;
        QByteArray passed;
        QList<Mark> marks;
    };
    const QList<Case> cases {
        { "\x1b]2;\xA9\x07", "\x1b]2;" + replacement + "\x07", {} },
        { "\x1b]0;\xC2\x9D\x07", "\x1b]0;" + replacement + "\x07", {} }, // an encoded C1 control (OSC)
        { "\x1b]1;t\xC3\xA9 \xE4\xB8\x96\x1b\\", "\x1b]1;t\xC3\xA9 \xE4\xB8\x96\x07", {} },
        { "\x1b]2;\xED\xA0\x80\x07", "\x1b]2;" + replacement.repeated(3) + "\x07", {} }, // a surrogate
        { "\x1bP$qm\x1b\\", "\x1bP$qm\x1b\\", {} }, { "\x1bP$qr\x1b\\", "\x1bP$qr\x1b\\", {} },
        { "\x1bP$q q\x1b\\", "\x1bP$q q\x1b\\", {} }, { "\x1bP$q\"q\x1b\\", "\x1bP$q\"q\x1b\\", {} },
        { "\x1bP$q\xBE\x1b\\", "", { unknown } }, { "\x1bP$qmP$qm\x1b\\\x1b\\", "", { unknown } },
        { "x\x1bP$qz\x1b\\y", "xy", { { 1, TerminalStreamFilter::UnknownQuery {} } } },
        { "\x1bP$q" + QByteArray(100, 'm') + "\x1b\\", "", { unknown } }, // overlong: still answered
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.input.toHex().toStdString());
        const Filtered result = filtered(item.input);
        EXPECT_EQ(result.bytes, item.passed);
        EXPECT_EQ(result.marks, item.marks);
    }
}

// Long runs of printable ASCII are marked while nothing changes how text is drawn: another
// character set, a shift to one, insert mode, margins, lines of double size, protected cells.
// A chosen character set changes how the emulator reads runs of text from the call it comes in
// until the call after a full reset: ASCII designated counts too, as the emulator then reads
// ASCII through it and no longer as UTF-8.
TEST(TerminalStreamFilterTest, ChosenCharacterSetsCountFromTheirCallToTheCallAfterAReset)
{
    struct Case
    {
        QList<QByteArray> reads;
        QList<bool> chosen; // after each read
    };
    const QList<Case> cases {
        { { "plain \x1b[1mtext\x1b#8\x1b[!p" }, { false } },
        { { "text\x1b(B" }, { true } },
        { { "\x1b)0", "x" }, { true, true } },
        { { "a\x0e" }, { true } },
        { { "\x1bO" }, { true } },
        { { "\x1b*0" }, { true } },
        { { "\x1b(0x\x1b"
            "c",
              "y" },
            { true, false } },
        { { "\x1b"
            "c\x1b(0",
              "y" },
            { true, true } },
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.reads.join("|").toStdString());
        TerminalStreamFilter filter;
        QByteArray output;
        QList<Mark> marks;
        for (qsizetype index = 0; index < item.reads.size(); ++index) {
            filter.filter(item.reads[index], output, marks);
            EXPECT_EQ(filter.characterSetsChosen(), item.chosen[index]) << "after read " << index + 1;
        }
    }
}

TEST(TerminalStreamFilterTest, PlainTextIsMarkedWhileTextIsDrawnPlainly)
{
    const QByteArray run = "plain text";
    struct Case
    {
        QByteArray before;
        bool marked;
    };
    const QList<Case> cases {
        { "", true }, { "\x1b[1;31m\x1b(B\r\n\x1b[?25l", true }, { "\x1b(0", false }, { "\x1b)0\x0e", false },
        { "\x1b)0", true }, // designated but not shifted to: only the shift counts
        { "\x1b[4h", false }, { "\x1b[4h\x1b[4l", true }, { "\x1b[4h\x1b[!p", true }, { "\x1b[?69h", false },
        { "\x1b[?6h", false }, { "\x1b[?25;6h", false }, { "\x1b[6h", true }, // origin mode, not a mode 6 of ECMA-48
        { "\x1b#6", false }, { "\x1b[1\"q", false }, { "\x1bN", false },
        { "\x1b(0\x1b"
          "c",
            true }, // the full reset
        { "\x1b[?4h", true }, // a private mode 4 is not insert mode
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.before.toStdString());
        const Filtered result = filtered(item.before + run + "\r\nab");
        const QList<Mark> expected { { result.bytes.indexOf(run), PlainText { run.size() } } };
        if (item.marked)
            EXPECT_EQ(result.marks, expected);
        else
            EXPECT_TRUE(result.marks.isEmpty()) << ::testing::PrintToString(result.marks);
    }
    // Short runs and runs broken by controls are left to the emulator.
    EXPECT_TRUE(filtered("short\tbits\r\nof it").marks.isEmpty());
}

// A character or sequence cut anywhere between reads comes out as if it had come in one.
TEST(TerminalStreamFilterTest, SplitsAnywhereChangeNothing)
{
    const QByteArray bytes = "hello \xE4\xB8\x96\xE7\x95\x8C \xF0\x9F\x98\x80\xC3\xA9\x1b[1;38;2;1;2;3mX\x1b[3b"
                             "\x1b]8;;https://e.com/\x07l\x1b]8;;\x07\xC2\x9C\x1b(0q\x1b(B\x1b]2;t\xC3\xA9\x07";
    const Filtered whole = filtered(bytes);
    for (qsizetype split = 0; split <= bytes.size(); ++split) {
        SCOPED_TRACE(split);
        const Filtered result = filtered(bytes, { split });
        EXPECT_EQ(result.bytes, whole.bytes);
        EXPECT_EQ(actions(result.marks), actions(whole.marks));
    }
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        QList<qsizetype> cuts;
        for (qsizetype at = 0; at < bytes.size(); at += std::uniform_int_distribution<int>(1, 4)(random))
            cuts.append(at);
        const Filtered result = filtered(bytes, cuts);
        ASSERT_EQ(result.bytes, whole.bytes) << round;
        ASSERT_EQ(actions(result.marks), actions(whole.marks)) << round;
    }
}

// Whatever comes in, what goes out is valid UTF-8 with no encoded C1 control and every escape
// sequence complete and within bounds.
TEST(TerminalStreamFilterTest, RandomInputComesOutSound)
{
    const QByteArray alphabet = "\x1b[];:?>0123456789mbhlHJKPX^_\\\x07\x18\x80\x9b\xbf\xc2\xe4\xb8\xf0 abc\n\r";
    std::mt19937 random(11);
    for (int round = 0; round < 2000; ++round) {
        QByteArray input;
        const int length = std::uniform_int_distribution<int>(1, 200)(random);
        for (int i = 0; i < length; ++i) {
            const int pick = std::uniform_int_distribution<int>(0, 3)(random);
            input.append(pick == 0
                    ? char(std::uniform_int_distribution<int>(0, 255)(random))
                    : alphabet[std::uniform_int_distribution<qsizetype>(0, alphabet.size() - 1)(random)]);
        }
        const Filtered result = filtered(input);
        SCOPED_TRACE(input.toHex().toStdString());
        // Valid UTF-8 without U+0080 to U+009F.
        const QString decoded = QString::fromUtf8(result.bytes);
        ASSERT_EQ(decoded.toUtf8(), result.bytes);
        for (const QChar c : decoded)
            ASSERT_FALSE(c.unicode() >= 0x80 && c.unicode() <= 0x9f);
        // Every CSI has at most the parameters the emulator holds.
        qsizetype at = 0;
        while ((at = result.bytes.indexOf("\x1b[", at)) >= 0) {
            qsizetype end = at + 2;
            int separators = 0;
            while (end < result.bytes.size() && (uchar(result.bytes[end]) < 0x40 || uchar(result.bytes[end]) > 0x7e)) {
                separators += result.bytes[end] == ';' || result.bytes[end] == ':';
                ++end;
            }
            ASSERT_LT(end, result.bytes.size()) << "a sequence left open";
            ASSERT_LT(separators, TerminalStreamFilter::mostParameters);
            ASSERT_NE(result.bytes[end], 'b');
            at = end;
        }
    }
}

} // namespace
} // namespace quenby
