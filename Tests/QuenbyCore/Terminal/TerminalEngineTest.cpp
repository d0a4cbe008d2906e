#include "Terminal/TerminalEngine.h"

#include "Support/RunTask.h"
#include "Support/TempDir.h"
#include "Support/TestClock.h"
#include "Terminal/TerminalEnvironment.h"
#include "Terminal/TerminalScreen.h"

#include <QDir>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QUuid>

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// A real program on a real pseudo-terminal, its screen read back through the engine.
class LiveTerminal
{
public:
    explicit LiveTerminal(int rows = 24, int columns = 80)
        : engine(TerminalConfig {}, rows, columns)
    { }

    bool start(const QString &command, QMap<QString, QString> environment = {}, QString directory = QDir::tempPath())
    {
        if (environment.isEmpty())
            environment = TerminalEnvironment::build(
                TerminalEnvironment::current(), { u"/opt/tools/bin"_s, QDir::homePath(), QUuid::createUuid() }, {});
        const std::optional<QString> failure = engine.start({ directory, command, environment });
        EXPECT_FALSE(failure) << failure.value_or(QString()).toStdString();
        return !failure;
    }

    // Waits until the screen shows `text`.
    bool shows(const QString &text)
    {
        const bool found = test::spinFor([&] { return allText().contains(text); });
        if (!found)
            ADD_FAILURE() << "not shown: " << text.toStdString() << "\nscreen:\n" << allText().toStdString();
        return found;
    }

    std::optional<int> exitCode()
    {
        test::spinFor([&] { return engine.exitCode().has_value(); });
        return engine.exitCode();
    }

    // History and screen.
    QString allText() const
    {
        return engine.text({ engine.firstLine(), 0 }, { engine.screenTop() + engine.rows() - 1, engine.columns() - 1 });
    }

    // The first place `text` shows on the screen.
    std::optional<TerminalPoint> find(const QString &text) const
    {
        for (int row = 0; row < engine.rows(); ++row) {
            const qsizetype column = engine.lineText(engine.screenTop() + row).indexOf(text);
            if (column >= 0)
                return TerminalPoint { engine.screenTop() + row, int(column) };
        }
        return std::nullopt;
    }

    TerminalEngine engine;
};

TEST(TerminalEngineTest, PrintfColoursReachTheCells)
{
    LiveTerminal terminal;
    ASSERT_TRUE(terminal.start(u"printf 'plain \\033[31mred\\033[0m \\033[38;2;10;20;30;48;2;200;100;50mtrue\\033[0m "
                               u"\\033[1;4mbold\\033[0m\\n'; sleep 0.2"_s));
    ASSERT_TRUE(terminal.shows(u"plain red true bold"_s));
    const TerminalPoint at = *terminal.find(u"plain"_s);
    const TerminalEngine &engine = terminal.engine;
    EXPECT_EQ(engine.cell(at.line, 0).foreground, TerminalCell::defaultColor);
    EXPECT_EQ(engine.cell(at.line, 0).background, TerminalCell::defaultColor);
    // Index 1 of the scheme's palette.
    const TerminalCell red = engine.cell(at.line, 6);
    EXPECT_EQ(red.text[0], U'r');
    EXPECT_EQ(red.foreground, engine.config().colors.ansi[1]);
    const TerminalCell trueColour = engine.cell(at.line, 10);
    EXPECT_EQ(trueColour.text[0], U't');
    EXPECT_EQ(trueColour.foreground, 0x0a141eu);
    EXPECT_EQ(trueColour.background, 0xc86432u);
    const TerminalCell bold = engine.cell(at.line, 15);
    EXPECT_TRUE(bold.has(TerminalCell::bold));
    EXPECT_TRUE(bold.has(TerminalCell::underline));
    EXPECT_EQ(engine.cell(at.line, 14).attributes, 0);
}

TEST(TerminalEngineTest, ExitCodeIsThePrograms)
{
    LiveTerminal terminal;
    QSignalSpy exited(&terminal.engine, &TerminalEngine::exited);
    ASSERT_TRUE(terminal.start(u"exit 3"_s));
    EXPECT_EQ(terminal.exitCode(), 3);
    EXPECT_FALSE(terminal.engine.isRunning());
    ASSERT_EQ(exited.size(), 1);
    EXPECT_EQ(exited.first().first().toInt(), 3);
}

TEST(TerminalEngineTest, SignalEndsGiveTheShellsCode)
{
    LiveTerminal terminal;
    ASSERT_TRUE(terminal.start(u"kill -TERM $$"_s));
    EXPECT_EQ(terminal.exitCode(), 128 + SIGTERM);
}

TEST(TerminalEngineTest, StartsInTheDirectoryAndOnlyOnce)
{
    test::TempDir folder;
    LiveTerminal terminal;
    ASSERT_TRUE(terminal.start(u"pwd; sleep 5"_s, {}, folder.path()));
    ASSERT_TRUE(terminal.shows(QFileInfo(folder.path()).canonicalFilePath()));
    const qint64 first = terminal.engine.processId();
    EXPECT_FALSE(terminal.engine.start({ folder.path(), u"echo again"_s, {} }));
    EXPECT_EQ(terminal.engine.processId(), first);
}

TEST(TerminalEngineTest, AMissingDirectoryStartsInTheHomeFolder)
{
    test::TempDir home;
    LiveTerminal terminal;
    QMap<QString, QString> environment { { u"HOME"_s, home.path() }, { u"PATH"_s, u"/usr/bin:/bin"_s } };
    ASSERT_TRUE(terminal.start(u"pwd"_s, environment, home.path() + u"/gone"_s));
    ASSERT_TRUE(terminal.shows(QFileInfo(home.path()).canonicalFilePath()));
}

TEST(TerminalEngineTest, ChildGetsExactlyTheBuiltEnvironment)
{
    qputenv("NO_COLOR", "1");
    qputenv("CODEX_THREAD_ID", "t-1");
    qputenv("CLAUDE_CODE_ENTRYPOINT", "cli");
    qputenv("LARKWELL_KEPT", "kept");
    const QUuid tab = QUuid::createUuid();
    const QMap<QString, QString> environment
        = TerminalEnvironment::build(TerminalEnvironment::current(), { u"/opt/tools/bin"_s, u"/home/someone"_s, tab },
            { { u"CLAUDE_CONFIG_DIR"_s, u"/home/someone/.claude"_s }, { u"TERM_PROGRAM"_s, u"Injected"_s } });
    qunsetenv("NO_COLOR");
    qunsetenv("CODEX_THREAD_ID");
    qunsetenv("CLAUDE_CODE_ENTRYPOINT");
    qunsetenv("LARKWELL_KEPT");

    LiveTerminal terminal(24, 200);
    ASSERT_TRUE(terminal.start(u"env | sort; echo END-OF-ENV"_s, environment));
    ASSERT_TRUE(terminal.shows(u"END-OF-ENV"_s));
    const QStringList lines = terminal.allText().split(u'\n');
    const auto value = [&](const QString &name) -> std::optional<QString> {
        for (const QString &line : lines) {
            if (line.startsWith(name + u'='))
                return line.mid(name.size() + 1);
        }
        return std::nullopt;
    };
    ASSERT_TRUE(value(u"PATH"_s));
    EXPECT_TRUE(
        value(u"PATH"_s)->startsWith(u"/opt/tools/bin:/home/someone/.local/bin:/opt/homebrew/bin:/usr/local/bin:"_s));
    EXPECT_EQ(value(u"TERM"_s), u"xterm-256color"_s);
    EXPECT_EQ(value(u"COLORTERM"_s), u"truecolor"_s);
    EXPECT_EQ(value(u"TERM_PROGRAM"_s), u"Injected"_s);
    EXPECT_EQ(value(u"CLAUDE_CONFIG_DIR"_s), u"/home/someone/.claude"_s);
    EXPECT_EQ(value(u"LARKWELL_TOOLCHAIN_BIN"_s), u"/opt/tools/bin"_s);
    EXPECT_EQ(value(u"LARKWELL_TAB_ID"_s), tab.toString(QUuid::WithoutBraces).toLower());
    EXPECT_EQ(value(u"LARKWELL_KEPT"_s), u"kept"_s);
    EXPECT_FALSE(value(u"NO_COLOR"_s));
    EXPECT_FALSE(value(u"CODEX_THREAD_ID"_s));
    EXPECT_FALSE(value(u"CLAUDE_CODE_ENTRYPOINT"_s));
}

TEST(TerminalEngineTest, ResizeTellsTheProgram)
{
    LiveTerminal terminal(24, 80);
    ASSERT_TRUE(terminal.start(u"stty size; read line; stty size; sleep 1"_s));
    ASSERT_TRUE(terminal.shows(u"24 80"_s));
    terminal.engine.resize(30, 100);
    EXPECT_EQ(terminal.engine.rows(), 30);
    EXPECT_EQ(terminal.engine.columns(), 100);
    terminal.engine.key(TerminalKey::enter, {});
    ASSERT_TRUE(terminal.shows(u"30 100"_s));
}

TEST(TerminalEngineTest, BracketedPasteFollowsTheProgramsMode)
{
    LiveTerminal terminal;
    ASSERT_TRUE(terminal.start(u"printf 'ready\\n'; read first; stty -icanon; printf '\\033[?2004h'; cat -v"_s));
    ASSERT_TRUE(terminal.shows(u"ready"_s));
    EXPECT_FALSE(terminal.engine.bracketedPaste());
    terminal.engine.paste(u"one\n"_s);
    ASSERT_TRUE(test::spinFor([&] { return terminal.engine.bracketedPaste(); }));
    // An escape inside the pasted text cannot close the bracket early.
    terminal.engine.paste(u"two\u001b[201~three\n"_s);
    ASSERT_TRUE(terminal.shows(u"^[[200~two[201~three"_s));
    EXPECT_TRUE(terminal.shows(u"^[[201~"_s));
}

// The emulator's own answer to a query it does not know reads a length as a string: the
// terminal answers those itself, in order with the emulator's answers.
TEST(TerminalEngineTest, SettingsQueriesAreAnswered)
{
    LiveTerminal terminal;
    ASSERT_TRUE(terminal.start(u"stty raw -echo; printf 'go\\n\\033P$q\\276\\033\\\\\\033P$qmP$qm\\033\\\\\\033\\\\"
                               u"\\033P$qr\\033\\\\'; head -c 26 | cat -v"_s));
    ASSERT_TRUE(terminal.shows(u"go"_s));
    EXPECT_TRUE(terminal.shows(u"^[P0$r^[\\^[P0$r^[\\^[P1$r1;24r^[\\"_s));
}

// Any output can carry queries (a file shown with cat, a log followed): while the program does
// not read, the answers that wait for it stay within the bound, however many it asks for, and
// once it reads it gets those and answers to new queries.
TEST(TerminalEngineTest, AnswersAProgramDoesNotReadWaitWithinABound)
{
    const test::TempDir folder;
    LiveTerminal terminal;
    ASSERT_TRUE(terminal.start(
        u"stty raw -echo; printf 'ready\\n'; while [ ! -e go ]; do sleep 0.01; done; cat -v"_s, {}, folder.path()));
    ASSERT_TRUE(terminal.shows(u"ready"_s));
    // 8 MB of queries, each with an answer of seven bytes: answers of some 300 times the bound.
    const QByteArray queries = QByteArray("\x1b[c").repeated(1024 * 1024 / 3);
    for (int round = 0; round < 8; ++round) {
        terminal.engine.feed(queries);
        ASSERT_LE(terminal.engine.bytesWaiting(), TerminalEngine::mostAnswersWaiting) << "after " << round + 1 << " MB";
    }
    EXPECT_GT(terminal.engine.bytesWaiting(), 0);
    (void)folder.write(u"go"_s, {});
    ASSERT_TRUE(test::spinFor([&] { return terminal.engine.bytesWaiting() == 0; }));
    ASSERT_TRUE(terminal.shows(u"^[[?1;2c"_s));
    terminal.engine.feed("\x1b[5n");
    EXPECT_TRUE(terminal.shows(u"^[[0n"_s));
}

// One read of sequences that each change the whole screen (the screen test, each followed by
// a line feed that scrolls the screen into the history) is shown over many turns, not in one:
// with every reading of the clock a budget later, a turn shows one slice of it, which at this
// size holds one sequence. All of it is shown, in order.
TEST(TerminalEngineTest, AReadOfScreenWideSequencesIsShownWithinTheBudgetOfATurn)
{
    constexpr int kRows = 300;
    constexpr int kTests = 500;
    auto clock = std::make_shared<test::TestClock>();
    clock->stepEachReading(TerminalEngine::readBudget * 2);
    LiveTerminal terminal(kRows, 400);
    terminal.engine.setClock(clock);
    qint64 scrolled = 0;
    qint64 mostInATurn = 0;
    QObject::connect(&terminal.engine, &TerminalEngine::changed, [&] {
        mostInATurn = std::max(mostInATurn, terminal.engine.screenTop() - scrolled);
        scrolled = terminal.engine.screenTop();
    });
    ASSERT_TRUE(terminal.start(u"stty raw -echo; printf '\\033[%d;1H' "_s + QString::number(kRows)
        + u"; printf '\\033#8\\n%.0s' $(seq "_s + QString::number(kTests) + u"); printf END; sleep 30"_s));
    // Read on the screen's last row alone: the whole screen and history, read at every turn,
    // took most of the time.
    ASSERT_TRUE(test::spinFor([&] { return terminal.engine.lineText(terminal.engine.screenTop() + kRows - 1) == u"END"_s; }));
    EXPECT_EQ(scrolled, kTests);
    EXPECT_EQ(mostInATurn, 1);
    EXPECT_EQ(terminal.engine.lineText(terminal.engine.screenTop() + kRows - 2).toStdString(), std::string(400, 'E'));
}

TEST(TerminalEngineTest, ReverseVideoFollowsTheProgram)
{
    TerminalEngine engine(TerminalConfig {}, 24, 80);
    EXPECT_FALSE(engine.reverseVideo());
    engine.feed("\x1b[?5h");
    EXPECT_TRUE(engine.reverseVideo());
    engine.feed("\x1b[?5l");
    EXPECT_FALSE(engine.reverseVideo());
    engine.feed("\x1b[?5h\x1b"
                "c");
    EXPECT_FALSE(engine.reverseVideo());
}

TEST(TerminalEngineTest, BracketsAreTrustedOnlyForTheGroupThatAskedWhileItReadsKeys)
{
    // Asked for by output while the line discipline cooks lines: the brackets would be text and
    // the line break would run what came before it.
    {
        LiveTerminal terminal;
        ASSERT_TRUE(terminal.start(u"printf '\\033[?2004hready\\n'; exec cat -v"_s));
        ASSERT_TRUE(terminal.shows(u"ready"_s));
        EXPECT_FALSE(terminal.engine.bracketedPaste());
        terminal.engine.paste(u"one\ntwo\n"_s);
        ASSERT_TRUE(terminal.shows(u"two"_s));
        EXPECT_FALSE(terminal.allText().contains(u"200~"_s));
    }
    // Asked for by a job in front of the shell, which then ended: the shell is not the one
    // that asked, though it reads keys now, until it asks itself.
    LiveTerminal terminal;
    ASSERT_TRUE(terminal.start(u"set -m; (stty -icanon; printf '\\033[?2004hfront\\n'; read x); printf 'back\\n'; "
                               "read y; printf '\\033[?2004hagain\\n'; exec cat -v"_s));
    ASSERT_TRUE(terminal.shows(u"front"_s));
    ASSERT_TRUE(test::spinFor([&] { return terminal.engine.bracketedPaste(); }));
    terminal.engine.sendText(u"\r"_s);
    ASSERT_TRUE(terminal.shows(u"back"_s));
    EXPECT_FALSE(terminal.engine.bracketedPaste());
    terminal.engine.sendText(u"\r"_s);
    ASSERT_TRUE(terminal.shows(u"again"_s));
    EXPECT_TRUE(terminal.engine.bracketedPaste());
}

TEST(TerminalEngineTest, TypedArithmeticInAShell)
{
    LiveTerminal terminal;
    ASSERT_TRUE(terminal.start(u"PS1='$ ' exec /bin/sh -i"_s));
    ASSERT_TRUE(terminal.shows(u"$"_s));
    terminal.engine.sendText(u"echo $((6*7))"_s);
    terminal.engine.key(TerminalKey::enter, {});
    ASSERT_TRUE(test::spinFor([&] { return terminal.allText().split(u'\n').contains(u"42"_s); }))
        << terminal.allText().toStdString();
    terminal.engine.sendText(u"exit 5\r"_s);
    EXPECT_EQ(terminal.exitCode(), 5);
}

// Keys as the emulator encodes them, read back by `cat -v` on the other side.
TEST(TerminalEngineTest, KeysReachTheProgramEncoded)
{
    struct Case
    {
        std::function<void(TerminalEngine &)> type;
        QString shown;
    };
    const TerminalModifiers none;
    const TerminalModifiers control { .control = true };
    const TerminalModifiers alt { .alt = true };
    const TerminalModifiers shift { .shift = true };
    const QList<Case> cases {
        { [&](TerminalEngine &e) { e.key(TerminalKey::up, none); }, u"^[[A"_s },
        { [&](TerminalEngine &e) { e.key(TerminalKey::left, control); }, u"^[[1;5D"_s },
        { [&](TerminalEngine &e) { e.key(TerminalKey::function5, none); }, u"^[[15~"_s },
        { [&](TerminalEngine &e) { e.key(TerminalKey::del, none); }, u"^[[3~"_s },
        { [&](TerminalEngine &e) { e.key(TerminalKey::tab, shift); }, u"^[[Z"_s },
        { [&](TerminalEngine &e) { e.character(U'c', control); }, u"^C"_s },
        { [&](TerminalEngine &e) { e.character(U'b', alt); }, u"^[b"_s },
        { [&](TerminalEngine &e) { e.character(U'é', none); }, u"M-CM-)"_s },
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.shown.toStdString());
        LiveTerminal terminal;
        // Raw, so every byte reaches cat as it was sent; the marks show where it ends.
        ASSERT_TRUE(terminal.start(u"stty raw -echo; printf 'go\\n'; head -c 64 | cat -v"_s));
        ASSERT_TRUE(terminal.shows(u"go"_s));
        terminal.engine.sendText(u"<"_s);
        item.type(terminal.engine);
        // head ends at 64 bytes.
        terminal.engine.sendText(u">"_s + QString(64, u'.'));
        EXPECT_TRUE(terminal.shows(u"<"_s + item.shown + u">"_s));
    }
}

TEST(TerminalEngineTest, ChildHasOnlyItsTerminalAndCleanSignals)
{
    // Another terminal open in this process: its controlling side must not reach the child.
    LiveTerminal other;
    ASSERT_TRUE(other.start(u"sleep 10"_s));
    LiveTerminal terminal(24, 200);
    // Programs the shell starts, which inherit what it was given.
    ASSERT_TRUE(terminal.start(u"ls -l /proc/self/fd; grep -E '^Sig(Blk|Ign)' /proc/self/status; echo DONE"_s));
    ASSERT_TRUE(terminal.shows(u"DONE"_s));
    const QString text = terminal.allText();
    EXPECT_FALSE(text.contains(u"ptmx"_s)) << text.toStdString();
    // The tab shows as the cells it moved over.
    EXPECT_TRUE(text.contains(QRegularExpression(u"SigBlk:\\s+0{16}"_s))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(u"SigIgn:\\s+0{16}"_s))) << text.toStdString();
    for (const QString &line : text.split(u'\n')) {
        // Its terminal, and the folder ls itself opened.
        if (line.contains(u" -> "_s)) {
            EXPECT_TRUE(line.contains(u"/dev/pts/"_s) || line.contains(u"/proc/"_s)) << line.toStdString();
        }
    }
}

TEST(TerminalEngineTest, OutputBeyondTheScreenGoesToACappedHistory)
{
    TerminalConfig config;
    config.scrollbackBytes = 1'000'000;
    TerminalEngine engine(config, 10, 80);
    QByteArray lines;
    for (int i = 0; i < 20000; ++i)
        lines += "line " + QByteArray::number(i) + " " + QByteArray(60, 'x') + "\r\n";
    engine.feed(lines);
    EXPECT_LE(engine.scrollbackBytes(), 1'000'000);
    EXPECT_GT(engine.scrollbackBytes(), 900'000);
    EXPECT_GT(engine.firstLine(), 0);
    EXPECT_TRUE(engine.lineText(engine.firstLine()).startsWith(u"line "_s));
    // The screen holds the last nine lines and the empty line after them.
    EXPECT_TRUE(engine.lineText(engine.screenTop() - 1).startsWith(u"line 19990 "_s))
        << engine.lineText(engine.screenTop() - 1).toStdString();
    // A smaller cap applies at once.
    config.scrollbackBytes = 100'000;
    engine.setConfig(config);
    EXPECT_LE(engine.scrollbackBytes(), 100'000);
}

TEST(TerminalEngineTest, HistoryComesBackWhenTheScreenGrowsTaller)
{
    TerminalEngine engine(TerminalConfig {}, 5, 40);
    engine.feed("a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng");
    EXPECT_EQ(engine.historyLines(), 2);
    EXPECT_EQ(engine.lineText(engine.screenTop()), u"c"_s);
    engine.resize(7, 40);
    EXPECT_EQ(engine.historyLines(), 0);
    EXPECT_EQ(engine.lineText(engine.screenTop()), u"a"_s);
    EXPECT_EQ(engine.cursor().row, 6);
}

// A line read whole stops where its kept cells end: past them every cell is empty, in a
// history line (whose blank end went), a line kept wider than the screen now is, or no line.
TEST(TerminalEngineTest, CellsKeptEndWhereOnlyEmptyCellsFollow)
{
    TerminalEngine engine(TerminalConfig {}, 3, 10);
    engine.feed("ab\x1b[41m \x1b[m\r\n\r\n0123456789\r\nc\r\nd\r\ne");
    ASSERT_EQ(engine.historyLines(), 3);
    const qint64 first = engine.firstLine();
    struct Case
    {
        qint64 line;
        int kept;
    };
    const Case cases[] {
        { first, 3 }, // two letters and a coloured blank
        { first + 1, 0 }, // an empty line
        { first + 2, 10 },
        { engine.screenTop(), 10 },
        { engine.screenTop() + 2, 10 },
        { engine.screenTop() + 3, 0 },
        { first - 1, 0 },
    };
    const auto emptyFrom = [&engine](qint64 line, int column) {
        for (; column < engine.columns() + 2; ++column) {
            if (!(engine.cell(line, column) == TerminalCell {}))
                return false;
        }
        return true;
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.line - first);
        EXPECT_EQ(engine.cellsKept(item.line), item.kept);
        EXPECT_TRUE(emptyFrom(item.line, engine.cellsKept(item.line)));
        // Read whole in place, the same cells, a colour of the palette as its number.
        const std::span<const TerminalCell> kept = engine.keptCells(item.line);
        ASSERT_EQ(int(kept.size()), item.kept);
        for (int column = 0; column < item.kept; ++column) {
            const TerminalCell &inPlace = kept[size_t(column)];
            const TerminalCell shown = engine.cell(item.line, column);
            EXPECT_TRUE(inPlace.text[0] == shown.text[0] && inPlace.text[1] == shown.text[1]
                && inPlace.attributes == shown.attributes && inPlace.foreground == shown.foreground
                && (inPlace.background == shown.background
                    || inPlace.background == (TerminalScreen::paletteColor | 1)))
                << column;
        }
    }
    EXPECT_NE(engine.cell(first, 2).background, TerminalCell::defaultColor);
    EXPECT_EQ(engine.keptCells(first)[2].background, TerminalScreen::paletteColor | 1);
    // A line kept wider than the screen is read within the screen's width.
    engine.resize(3, 2);
    EXPECT_EQ(engine.cellsKept(first + 2), 2);
    EXPECT_EQ(engine.keptCells(first + 2).size(), 2u);
    EXPECT_TRUE(emptyFrom(first + 2, 2));
}

// The screen on show, a row a line: a character, '.' for an empty cell, '~' for an empty cell
// of a background of its own; and the cursor.
std::string shownScreen(const TerminalEngine &engine)
{
    std::string shown;
    for (int row = 0; row < engine.rows(); ++row) {
        for (int column = 0; column < engine.columns(); ++column) {
            const TerminalCell cell = engine.cell(engine.screenTop() + row, column);
            if (cell.text[0] != 0)
                shown += char(cell.text[0]);
            else
                shown += cell.background == TerminalCell::defaultColor ? '.' : '~';
        }
        shown += '\n';
    }
    const TerminalEngine::Cursor cursor = engine.cursor();
    return shown + "cursor " + std::to_string(cursor.row) + "," + std::to_string(cursor.column);
}

// The alternate screen, first shown after the screen changed size (under a coloured pen or
// not), shown again after more changes, and left: each shows what it showed when the
// alternate screen was kept at every size from the start, and the cursor stays on the screen.
TEST(TerminalEngineTest, TheAlternateScreenShowsTheSameWhenShownAfterResizes)
{
    struct Step
    {
        QByteArray bytes;
        int rows = 0; // a resize after them, when not 0
        int columns = 0;
        std::string shown; // then what shows
    };
    struct Case
    {
        const char *name;
        std::vector<Step> steps;
    };
    const Case cases[] {
        { "FirstShownGrownUnderAColouredPen",
            {
                { "main\r\nab\x1b[44m", 6, 10,
                    "main..~~~~\nab....~~~~\n......~~~~\n......~~~~\n~~~~~~~~~~\n~~~~~~~~~~\ncursor 1,2" },
                { "\x1b[?1049h", 0, 0,
                    "~~~~~~~~~~\n~~~~~~~~~~\n~~~~~~~~~~\n~~~~~~~~~~\n~~~~~~~~~~\n~~~~~~~~~~\ncursor 1,2" },
                { "\x1b[m\x1b[?1049l", 0, 0,
                    "main..~~~~\nab....~~~~\n......~~~~\n......~~~~\n~~~~~~~~~~\n~~~~~~~~~~\ncursor 1,2" },
            } },
        { "ShownLeftAndShownAgainAtOtherSizes",
            {
                { "one\r\ntwo\x1b[?1049hxyz\x1b[4;6Hq", 0, 0, "......\n...xyz\n......\n.....q\ncursor 3,5" },
                { "\x1b[?1049l", 3, 4, "one.\ntwo.\n....\ncursor 1,3" },
                { "", 5, 8, "one.....\ntwo.....\n........\n........\n........\ncursor 1,3" },
                { "\x1b[?1049h\x1b[5;8Hw", 0, 0, "........\n........\n........\n........\n.......w\ncursor 4,7" },
                { "", 2, 3, "...\n...\ncursor 1,2" },
                { "\x1b[?1049l", 0, 0, "one\ntwo\ncursor 1,2" },
                // What a resize kept is erased whole.
                { "\x1b[H\x1b[K", 0, 0, "...\ntwo\ncursor 0,0" },
            } },
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        TerminalEngine engine(TerminalConfig {}, 4, 6);
        int index = 0;
        for (const Step &step : item.steps) {
            SCOPED_TRACE(index++);
            engine.feed(step.bytes);
            if (step.rows != 0)
                engine.resize(step.rows, step.columns);
            EXPECT_EQ(shownScreen(engine), step.shown);
            EXPECT_LT(engine.cursor().row, engine.rows());
            EXPECT_LT(engine.cursor().column, engine.columns());
        }
    }
}

// Each command split at every byte between two writes still takes effect once, at its place.
TEST(TerminalEngineTest, CommandsSplitAnywhereAreAssembled)
{
    const QByteArray bytes = "before \x1b]8;;https://example.com/a\x1b\\link\x1b]8;;\x07 after "
                             "\x1b]7;file://localhost/tmp/some%20where\x07"
                             "\x1b]52;c;"
        + QByteArray("copied text").toBase64()
        + "\x1b\\"
          "\x1b]52;c;?\x07";
    for (qsizetype split = 0; split <= bytes.size(); ++split) {
        SCOPED_TRACE(split);
        TerminalEngine engine(TerminalConfig {}, 5, 60);
        QSignalSpy directories(&engine, &TerminalEngine::directoryChanged);
        QSignalSpy writes(&engine, &TerminalEngine::clipboardWriteRequested);
        QSignalSpy reads(&engine, &TerminalEngine::clipboardReadRequested);
        engine.feed(bytes.first(split));
        engine.feed(bytes.sliced(split));
        QCoreApplication::processEvents();
        EXPECT_EQ(engine.lineText(engine.screenTop()), u"before link after"_s);
        EXPECT_EQ(engine.cell(engine.screenTop(), 6).link, 0);
        for (int column = 7; column < 11; ++column)
            ASSERT_EQ(engine.link(engine.cell(engine.screenTop(), column).link), u"https://example.com/a"_s);
        EXPECT_EQ(engine.cell(engine.screenTop(), 12).link, 0);
        ASSERT_EQ(directories.size(), 1);
        EXPECT_EQ(directories.first().first().toString(), u"/tmp/some where"_s);
        ASSERT_EQ(writes.size(), 1);
        EXPECT_EQ(writes.first().first().toString(), u"copied text"_s);
        EXPECT_EQ(reads.size(), 1);
    }
}

TEST(TerminalEngineTest, LinksScrollIntoTheHistory)
{
    TerminalEngine engine(TerminalConfig {}, 3, 40);
    engine.feed("\x1b]8;;https://example.com/\x07here\x1b]8;;\x07\r\n1\r\n2\r\n3\r\n");
    EXPECT_EQ(engine.lineText(engine.firstLine()), u"here"_s);
    EXPECT_EQ(engine.link(engine.cell(engine.firstLine(), 0).link), u"https://example.com/"_s);
    EXPECT_EQ(engine.cell(engine.screenTop(), 0).link, 0);
}

TEST(TerminalEngineTest, WideCharactersTakeTwoCells)
{
    TerminalEngine engine(TerminalConfig {}, 3, 20);
    engine.feed(QString(u"a界b"_s).toUtf8());
    EXPECT_TRUE(engine.cell(engine.screenTop(), 1).has(TerminalCell::wide));
    EXPECT_TRUE(engine.cell(engine.screenTop(), 2).has(TerminalCell::continuation));
    EXPECT_EQ(engine.cell(engine.screenTop(), 3).text[0], U'b');
    EXPECT_EQ(engine.lineText(engine.screenTop()), u"a界b"_s);
}

TEST(TerminalEngineTest, ColourChangeRecoloursOnlyDefaultCells)
{
    TerminalEngine engine(TerminalConfig {}, 3, 20);
    engine.feed("x\x1b[32my");
    TerminalConfig light = TerminalConfig::make(13, 10, true, true, false);
    engine.setConfig(light);
    EXPECT_EQ(engine.cell(engine.screenTop(), 0).foreground, TerminalCell::defaultColor);
    EXPECT_NE(engine.cell(engine.screenTop(), 1).foreground, TerminalCell::defaultColor);
}

// While the person types into one terminal, another's flood of output waits in its terminal
// and is read later: all of it arrives, none lost, and the typed terminal keeps answering.
TEST(TerminalEngineTest, AFloodWaitsWhileAnotherTerminalIsTypedIntoAndIsNeverLost)
{
    TerminalConfig config;
    config.scrollbackBytes = 100'000'000;
    TerminalEngine flooding(config, 24, 80);
    const QMap<QString, QString> environment = TerminalEnvironment::build(
        TerminalEnvironment::current(), { u"/opt/tools/bin"_s, QDir::homePath(), QUuid::createUuid() }, {});
    ASSERT_FALSE(flooding.start({ QDir::tempPath(), u"seq 1 60000; echo END"_s, environment }));
    LiveTerminal typed;
    ASSERT_TRUE(typed.start(u"stty raw -echo; printf 'ready\\n'; cat"_s));
    ASSERT_TRUE(typed.shows(u"ready"_s));
    const bool ended = test::spinFor([&] {
        // A key a turn: the flood only ever reads while typing goes on.
        typed.engine.sendText(u"k"_s);
        return flooding.exitCode().has_value();
    });
    ASSERT_TRUE(ended);
    const QString text = flooding.text({ flooding.firstLine(), 0 }, { flooding.screenTop() + 23, 79 });
    const QStringList lines = text.split(u'\n');
    ASSERT_GE(lines.size(), 60001);
    for (int number = 1; number <= 60000; ++number)
        ASSERT_EQ(lines[number - 1], QString::number(number));
    EXPECT_EQ(lines[60000], u"END"_s);
    EXPECT_TRUE(typed.shows(u"kkk"_s));
}

} // namespace
} // namespace quenby
