/*
 * Feeds move records written as JSON to a MovePrinter and compares the lines it returns: for a
 * move followed step by step, for moves that arrive already ended, and for names that hold control
 * characters. A printer remembers between calls what it has printed, so a test keeps one printer
 * for one move and passes its records in order. Each record goes through printerMove, which
 * completes and parses it, while printer supplies a test clock and UTC.
 */
#include "CommandLine/MovePrinter.h"

#include "Placement/PlatformMove.h"

#include "Support/JsonText.h"
#include "Support/TestClock.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// These fragments are member lists without braces or outer commas. A test appends more members
// starting with a comma, and printerMove adds the rest of the object.
const QByteArray printerToCloud = R"("to":{"target":"cloud"},"from":{"target":"local","device":"dev-00000000000a"})";
const QByteArray printerToDesk = R"("to":{"target":"local","device":"dev-00000000000a"},"from":{"target":"cloud"})";
const QByteArray printerToFolder = R"("to":{"target":"local","device":"dev-00000000000a",)"
                                   R"("folder":{"id":"fld-0000000000f1","readOnly":false}},"from":{"target":"cloud"})";

PlatformMove printerMove(const QByteArray &members)
{
    // The id and its comma come first, so the members passed in must not be empty or begin with a
    // comma.
    std::optional<PlatformMove> move = PlatformMove::fromJSON(test::json(R"({"id":"mv-1",)" + members + '}'));
    // A refused record stops the test here, before the empty optional could be read.
    if (!move)
        throw std::invalid_argument("not a move");
    return *move;
}

// The lines take the source name from `from` when the agent stayed, and the name of a local
// destination from `to`.
PlatformCLI::MovePrinter printer(
    const QString &agent = u"nova"_s, const QString &from = u"Desk"_s, const QString &to = u"the cloud"_s)
{
    return PlatformCLI::MovePrinter(agent, from, to, std::make_shared<test::TestClock>(), QTimeZone::utc());
}

} // namespace

TEST(MovePrinterTest, PrintsEachDoneStepOnceAndItsClosingLinesOnce)
{
    PlatformCLI::MovePrinter lines = printer();
    EXPECT_EQ(lines.lines(printerMove(printerToCloud + R"(,"state":"running")")), QStringList {});
    // A running record without a step printed nothing; the step is what brings out the first line.
    const PlatformMove handedOver = printerMove(printerToCloud + R"(,"state":"running","step":"fenced")");
    EXPECT_EQ(lines.lines(handedOver), QStringList { u"✓ State synchronized"_s });
    // The same record again prints nothing new.
    EXPECT_EQ(lines.lines(handedOver), QStringList {});
    // A record that falls back does not print a line twice.
    EXPECT_EQ(lines.lines(printerMove(printerToCloud + R"(,"state":"running","step":"checked")")), QStringList {});
    // The count stays at 1 although the last record named an earlier step, so it never follows a
    // record backwards here.
    EXPECT_EQ(lines.finished(), 1);

    // This record names no step. The state done stands for all of them, so the two lines still
    // missing come out before the closing sentence, and the one already printed is left out.
    const PlatformMove done = printerMove(printerToCloud + R"(,"state":"done","outcome":"moved")");
    EXPECT_EQ(lines.lines(done),
        (QStringList { u"✓ Cloud sandbox started"_s, u"✓ Reconnected"_s, u"nova is now in the cloud."_s }));
    EXPECT_TRUE(lines.ended());
    EXPECT_EQ(lines.lines(done), QStringList {});
}

TEST(MovePrinterTest, ClosingLinesByHowTheMoveEnded)
{
    // The counts in this entry give the text of the merge line: changed 3 and conflicts 2 become
    // "3 files merged · 2 conflicts".
    const QByteArray conflicts = R"("steps":[{"step":"merged","merge":"mg-1","changed":3,"conflicts":2}])";
    struct Case
    {
        const char *name;
        QByteArray members;
        QStringList lines;
    };
    // A done record prints the steps even when it names none. A failed or cancelled one prints
    // only what it shows as reached: nothing for a bare failed move that stayed, one line for step
    // fenced, and the whole list when the outcome is moved. Conflicts add a last sentence after
    // the closing one.
    const Case cases[] = {
        { "done, to a computer", printerToDesk + R"(,"state":"done")",
            { u"✓ State synchronized"_s, u"✓ Started on Desk"_s, u"✓ Reconnected"_s, u"nova is now on Desk."_s } },
        { "done without a destination", R"("state":"done")",
            { u"✓ State synchronized"_s, u"✓ Started on Desk"_s, u"✓ Reconnected"_s, u"nova is now on Desk."_s } },
        { "done into a folder with conflicts left", printerToFolder + R"(,"state":"done",)" + conflicts,
            { u"✓ State synchronized"_s, u"✓ Started on Desk"_s,
                u"✓ Merged with your folder: 3 files merged · 2 conflicts"_s, u"✓ Reconnected"_s,
                u"nova is now on Desk."_s,
                u"Your folder changed too: 2 conflicts to resolve. Open Resolve conflicts in Larkwell, or ask nova to "
                "resolve them."_s } },
        { "failed, stayed", printerToCloud + R"(,"state":"failed","outcome":"stayed")",
            { u"It stopped. nova is still on Desk; nothing was lost."_s } },
        { "cancelled", printerToCloud + R"(,"state":"cancelled","outcome":"stayed","step":"fenced")",
            { u"✓ State synchronized"_s, u"The move was cancelled. nova is still on Desk; nothing was lost."_s } },
        { "failed after moving, with conflicts",
            printerToFolder + R"(,"state":"failed","outcome":"moved",)" + conflicts,
            { u"✓ State synchronized"_s, u"✓ Started on Desk"_s,
                u"✓ Merged with your folder: 3 files merged · 2 conflicts"_s, u"✓ Reconnected"_s,
                u"It stopped. Its page shows where nova is now."_s,
                u"Your folder changed too: 2 conflicts to resolve. Open Resolve conflicts in Larkwell, or ask nova to "
                "resolve them."_s } },
        { "a state this copy does not know, ended",
            printerToCloud + R"(,"state":"parked","endedAt":"2026-01-01T11:00:00Z")", {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Source and destination are both called Desk, so these cases cannot show which name a
        // line used; the next test gives the two different names.
        PlatformCLI::MovePrinter lines = printer(u"nova"_s, u"Desk"_s, u"Desk"_s);
        const PlatformMove move = printerMove(c.members);
        // Joined into one text so that a mismatch is readable in the output. No lines and a single
        // empty line would compare equal here.
        EXPECT_EQ(lines.lines(move).join(u'\n').toStdString(), c.lines.join(u'\n').toStdString());
        // This holds for the unknown state too: its endedAt ends the printer although there is
        // nothing to print.
        EXPECT_TRUE(lines.ended());
        EXPECT_EQ(lines.lines(move), QStringList {});
    }
}

TEST(MovePrinterTest, PlatformTextCannotActOnTheTerminal)
{
    // Each control character becomes one U+FFFD and the text around it stays. Lab ends in two of
    // them, so two replacements follow it, and "[2J" remains as ordinary text.
    PlatformCLI::MovePrinter lines = printer(u"n\u001b[2Jova"_s, u"Desk\u0007"_s, u"Lab\r\u009b"_s);
    const QStringList printed = lines.lines(printerMove(printerToDesk + R"(,"state":"done")"));
    EXPECT_EQ(printed,
        (QStringList { u"✓ State synchronized"_s, u"✓ Started on Lab\uFFFD\uFFFD"_s, u"✓ Reconnected"_s,
            u"n\uFFFD[2Jova is now on Lab\uFFFD\uFFFD."_s }));

    // The source name appears only in the sentence for a move that stayed, so it needs a second
    // printer and a failed record.
    PlatformCLI::MovePrinter failed = printer(u"n\u001b[2Jova"_s, u"Desk\u0007"_s, u"the cloud"_s);
    EXPECT_EQ(failed.lines(printerMove(printerToCloud + R"(,"state":"failed","outcome":"stayed")")),
        QStringList { u"It stopped. n\uFFFD[2Jova is still on Desk\uFFFD; nothing was lost."_s });
}
