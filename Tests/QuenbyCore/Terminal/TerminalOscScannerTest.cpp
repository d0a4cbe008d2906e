/*
 * Checks a scanner that picks commands out of raw terminal output and reports them as events:
 * directories, links and clipboard requests, plus whether bracketed paste is on. The scanner keeps
 * an unfinished command between calls to scan(), so the same bytes must give the same events
 * however they are cut. Tests therefore feed one scanner in pieces, and take a fresh one where
 * earlier state could leak into the next case.
 */
#include "Terminal/TerminalOscScanner.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

// GoogleTest finds this through the namespace of the event type, so it has to stay outside the
// unnamed namespace below.
void PrintTo(const TerminalOscEvent &event, std::ostream *out)
{
    *out << int(event.kind) << " '" << event.text.toStdString() << "' @" << event.end;
}

namespace {

using Kind = TerminalOscEvent::Kind;

QList<TerminalOscEvent> scanSplit(const QByteArray &bytes, qsizetype split, TerminalOscScanner &scanner)
{
    QList<TerminalOscEvent> events = scanner.scan(bytes.first(split));
    for (TerminalOscEvent event : scanner.scan(bytes.sliced(split))) {
        // The scanner counts end from the start of the piece it was just given. With the cut at
        // 60, the clipboard write ending at 72 is reported as 12, and adding 60 restores it.
        event.end += split;
        events.append(event);
    }
    return events;
}

TEST(TerminalOscScannerTest, CommandsAreFoundWhereverTheyAreSplit)
{
    // The literal is broken before b because b is a hex digit and would otherwise become part of
    // the \x07 escape.
    const QByteArray bytes = "a\x1b]7;file:///home/p/x%20y\x07"
                             "b\x1b]8;id=1;https://e.com/\x1b\\c\x1b]8;;\x1b\\"
                             "\x1b]52;c;aGk=\x07\x1b]52;;?\x07\x1b]0;title\x07";
    const QList<TerminalOscEvent> expected {
        { Kind::directory, u"/home/p/x y"_s, 26 },
        { Kind::linkStart, u"https://e.com/"_s, 52 },
        { Kind::linkEnd, {}, 60 },
        { Kind::clipboardWrite, u"hi"_s, 72 },
        { Kind::clipboardRead, {}, 80 },
    };
    for (qsizetype split = 0; split <= bytes.size(); ++split) {
        SCOPED_TRACE(split);
        TerminalOscScanner scanner;
        EXPECT_EQ(scanSplit(bytes, split, scanner), expected);
    }
}

TEST(TerminalOscScannerTest, BracketedPasteModeIsTrackedAcrossWrites)
{
    const QByteArray on = "x\x1b[?1;2004hy";
    for (qsizetype split = 0; split <= on.size(); ++split) {
        TerminalOscScanner scanner;
        (void)scanSplit(on, split, scanner);
        EXPECT_TRUE(scanner.bracketedPaste()) << split;
        (void)scanner.scan("\x1b[?2004l");
        EXPECT_FALSE(scanner.bracketedPaste());
    }
    TerminalOscScanner scanner;
    (void)scanner.scan("\x1b[?2004h\x1b"
                       "c");
    EXPECT_FALSE(scanner.bracketedPaste()) << "a full reset ends it";
    (void)scanner.scan("\x1b[2004h");
    EXPECT_FALSE(scanner.bracketedPaste()) << "only the private mode counts";
}

TEST(TerminalOscScannerTest, MalformedAndForeignCommandsAreIgnored)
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
    };
    for (const QByteArray &bytes : ignored) {
        TerminalOscScanner scanner;
        EXPECT_TRUE(scanner.scan(bytes).isEmpty()) << bytes.toStdString();
    }
}

TEST(TerminalOscScannerTest, AnOverlongCommandIsDroppedAndScanningGoesOn)
{
    TerminalOscScanner scanner;
    EXPECT_TRUE(scanner.scan("\x1b]52;c;").isEmpty());
    // Nine of these chunks are well-formed base64, so it is the length and not the content that
    // gets the command dropped. The BEL after them only closes it, without an event.
    const QByteArray chunk(1024 * 1024, 'A');
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(scanner.scan(chunk).isEmpty());
    EXPECT_TRUE(scanner.scan("\x07").isEmpty());
    const QList<TerminalOscEvent> after = scanner.scan("\x1b]8;;https://e.com/\x07");
    ASSERT_EQ(after.size(), 1);
    EXPECT_EQ(after.first().kind, Kind::linkStart);
}

} // namespace
} // namespace quenby
