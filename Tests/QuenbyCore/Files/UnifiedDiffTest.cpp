/*
 * Checks the unified diff reader against hand-written diffs and then against the output of a real
 * git. UnifiedDiff::parse turns a text into numbered lines, and sideBySide turns those lines into
 * rows with a left and a right half. The small builders at the top make the expected lines,
 * leaving out the number of a side on which a line doesn't exist. The last test writes two files,
 * parses git's diff of them and puts both files together again from the parsed lines, so it needs
 * a git that can be started by name.
 */
#include "Files/UnifiedDiff.h"

#include "Support/TempDir.h"
#include "Support/UntilDone.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <string>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using DiffLineKind = UnifiedDiff::Line::Kind;
using UnifiedDiff::Line;
using UnifiedDiff::Row;
using UnifiedDiff::Side;
using Number = std::optional<std::int64_t>;
// Not the same as 0, which is a real number here: lines before the first header are counted from
// 0.
constexpr Number absent = std::nullopt;
constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();

// The Line holds a view, not a copy, so the text must outlive it. The expected values in these
// tests pass literals, which live as long as the program.
Line context(std::int64_t oldNumber, std::int64_t newNumber, QStringView text)
{
    return Line { DiffLineKind::context, oldNumber, newNumber, text };
}
// Has no old number, since the line exists only in the new file.
Line added(std::int64_t newNumber, QStringView text)
{
    return Line { DiffLineKind::added, absent, newNumber, text };
}
// Has no new number, since the line is gone from the new file.
Line deleted(std::int64_t oldNumber, QStringView text)
{
    return Line { DiffLineKind::deleted, oldNumber, absent, text };
}
// Stands for a header after the first one. It has no number on either side, and its text is the
// section that follows the closing at signs, trimmed, often empty.
Line hunk(QStringView text)
{
    return Line { DiffLineKind::hunk, absent, absent, text };
}

std::string describeDiffLines(const std::vector<Line> &lines)
{
    // Indexed by the value of the kind, so the names must keep the order of the enum, and a new
    // kind needs a name here.
    static const char *const kindNames[] = { "context", "added", "deleted", "hunk" };
    // A missing number prints as "-", which can't be mistaken for a negative one such as "-5".
    auto number = [](Number value) { return value ? std::to_string(*value) : std::string("-"); };
    std::string out;
    for (const Line &line : lines)
        out += std::string(kindNames[int(line.kind)]) + " " + number(line.oldNumber) + "/" + number(line.newNumber)
            + " «" + line.text.toString().toStdString() + "»\n";
    return out;
}

TEST(UnifiedDiffTest, ReadsLinesByTheirFirstCharacterAndNumbersThemFromTheHeaders)
{
    // Old and new lines are counted apart: context moves both counters, a removed line only the
    // old one, an added line only the new one. From 3/3, "a" leaves 4/4, the two removals bring
    // the old counter to 6, the three additions bring the new one to 7, and "d" gets 6/7.
    const QString mainHunk = u"@@ -3,4 +3,5 @@ func main()\n a\n-b\n-c\n+B\n+C\n+D\n d\n"_s;
    // The first character decides the kind and is cut off, whatever it is: "plain" before any
    // header becomes the context line "lain". An empty line is context with empty text, and a line
    // starting with a backslash is dropped without counting.
    struct
    {
        const char *name;
        // In a header, the first space-separated word with a minus and something after it gives
        // the old start, and likewise with a plus for the new one. Empty parts before a comma are
        // skipped, so "+,,4,2" reads as 4. If that first word is unreadable, later ones are not
        // tried and the counter runs on: "-x -5" leaves the old counter alone. A lone sign is no
        // such word, so in "+ x +7" the 7 is still found.
        QString text;
        // The first header gives no line of its own, it only sets the counters; each later one
        // adds a hunk line.
        std::vector<Line> lines;
    } cases[] = {
        { "empty text", QString(), {} },
        { "one line feed", u"\n"_s, {} },
        { "two line feeds", u"\n\n"_s, { context(0, 0, u""), context(1, 1, u"") } },
        { "one hunk", mainHunk,
            { context(3, 3, u"a"), deleted(4, u"b"), deleted(5, u"c"), added(4, u"B"), added(5, u"C"), added(6, u"D"),
                context(6, 7, u"d") } },
        { "second header without counts or section", mainHunk + u"@@ -20 +21,2 @@\n+x\n-y"_s,
            { context(3, 3, u"a"), deleted(4, u"b"), deleted(5, u"c"), added(4, u"B"), added(5, u"C"), added(6, u"D"),
                context(6, 7, u"d"), hunk(u""), added(21, u"x"), deleted(20, u"y") } },
        { "section text trimmed", u"@@ -1 +1 @@\n x\n@@ -1,2 +1,2 @@   struct Point {  \t\n y"_s,
            { context(1, 1, u"x"), hunk(u"struct Point {"), context(1, 1, u"y") } },
        { "unreadable starts keep the counters", u"@@ -7 +9 @@\n a\n@@ -x +y @@\n b\n@@\n c"_s,
            { context(7, 9, u"a"), hunk(u""), context(8, 10, u"b"), hunk(u""), context(9, 11, u"c") } },
        { "starts read from the first word of each sign only",
            u"@@ -x -5 +,,4,2 +9 @@\n a\n@@ -1x +99999999999999999999 @@\n b\n@@ -3 + x +7 @@\n c"_s,
            { context(0, 4, u"a"), hunk(u""), context(1, 5, u"b"), hunk(u""), context(3, 7, u"c") } },
        { "a start reads with a sign of its own", u"@@ -1 +-5 @@\n+x\n-y"_s, { added(-5, u"x"), deleted(1, u"y") } },
        { "signed starts after a header are hunk headers",
            u"@@ -1 +1 @@\n a\n@@ -1 +-5 @@\n b\n@@ -+7 +1 @@\n c\n@@ -3 + 5 @@\n d\n@@ -1 +,-5 @@\n e\n@@ --1 +2 @@\n f"_s,
            { context(1, 1, u"a"), hunk(u""), context(1, -5, u"b"), hunk(u""), context(7, 1, u"c"), hunk(u""),
                context(3, 2, u"d"), hunk(u""), context(1, -5, u"e"), hunk(u""), context(-1, 2, u"f") } },
        { "every line beginning with two at signs is a hunk header",
            u"@@ -1 +1 @@\n a\n@@@ -5 +6 @@@ x\n b\n@@x\n c\n@@-9 +-- -,2\n d"_s,
            { context(1, 1, u"a"), hunk(u"@ x"), context(5, 6, u"b"), hunk(u""), context(6, 7, u"c"), hunk(u""),
                context(2, 8, u"d") } },
        { "a sign alone or a start out of range reads no start",
            u"@@ -2 +2 @@\n a\n@@ - 5 -7 +-9223372036854775809 @@\n b\n@@ --9223372036854775808 +- @@\n c"_s,
            { context(2, 2, u"a"), hunk(u""), context(7, 3, u"b"), hunk(u""),
                context(std::numeric_limits<std::int64_t>::min(), 4, u"c") } },
        { "backslash marker changes nothing", u"@@ -1 +1 @@\n-old\n\\ No newline at end of file\n+new\n"_s,
            { deleted(1, u"old"), added(1, u"new") } },
        { "counts in the header are ignored", u"@@ -1,1 +1,1 @@\n a\n b\n c\n+d"_s,
            { context(1, 1, u"a"), context(2, 2, u"b"), context(3, 3, u"c"), added(4, u"d") } },
        { "text before the first header numbered from 0", u"--- a/x\n+++ b/x\nplain\n\n@@ -5 +6 @@\n z"_s,
            { deleted(0, u"-- a/x"), added(0, u"++ b/x"), context(1, 1, u"lain"), context(2, 2, u""),
                context(5, 6, u"z") } },
        { "carriage return stays with its line", u"@@ -1 +1 @@\n-a\r\n+b\r\n c\r"_s,
            { deleted(1, u"a\r"), added(1, u"b\r"), context(2, 2, u"c\r") } },
        { "only the last line feed is dropped", u"@@ -1 +1 @@\n a\n\n"_s, { context(1, 1, u"a"), context(2, 2, u"") } },
        { "tab-separated header words are not words", u"@@\t-4\t+4 @@\n a"_s, { context(0, 0, u"a") } },
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const UnifiedDiff::Diff diff = UnifiedDiff::parse(testCase.text);
        EXPECT_EQ(diff.lines, testCase.lines) << describeDiffLines(diff.lines);
    }
}

TEST(UnifiedDiffTest, NumberIsTheOldNumberOnlyForDeletedLines)
{
    EXPECT_EQ(deleted(4, u"b").number(), Number(4));
    EXPECT_EQ(added(6, u"D").number(), Number(6));
    // Both numbers are present here, and the new one wins.
    EXPECT_EQ(context(6, 7, u"d").number(), Number(7));
    EXPECT_EQ(hunk(u"x").number(), absent);
}

TEST(UnifiedDiffTest, CountersStopAtTheLargestNumberInsteadOfWrapping)
{
    // The old counter starts one below the largest value and the new one on it. After "a" the old
    // one reaches the limit too, and from then on both stay there, so "b", "c" and "d" repeat the
    // same number. Adding one more would overflow a signed integer.
    const QString text = u"@@ -9223372036854775806 +9223372036854775807 @@\n a\n b\n-c\n+d\n"
                         u"@@ -9223372036854775808 +1 @@\n e\n"_s;
    const UnifiedDiff::Diff diff = UnifiedDiff::parse(text);
    const std::vector<Line> expected = {
        context(largest - 1, largest, u"a"),
        context(largest, largest, u"b"),
        deleted(largest, u"c"),
        added(largest, u"d"),
        hunk(u""),
        // One past the largest value is no number and keeps the counter.
        context(largest, 1, u"e"),
    };
    EXPECT_EQ(diff.lines, expected) << describeDiffLines(diff.lines);
}

TEST(UnifiedDiffTest, PairsRemovedRunsWithTheAddedRunsAfterThem)
{
    const QString text = u"@@ -3,4 +3,5 @@ func main()\n a\n-b\n-c\n+B\n+C\n+D\n d\n@@ -20 +21,2 @@ next\n+x\n-y"_s;
    const UnifiedDiff::Diff diff = UnifiedDiff::parse(text);
    auto half = [](Number number, QStringView halfText, DiffLineKind kind) { return Side { number, halfText, kind }; };
    // Removed and added lines are matched by position within their runs: b with B, c with C, and D
    // is left with an empty left half. Context and hunk lines fill both halves, each with the
    // number of its own side. In the last hunk the added line comes first, so x and y are not a
    // pair and get a row each.
    const std::vector<Row> expected = {
        { half(3, u"a", DiffLineKind::context), half(3, u"a", DiffLineKind::context) },
        { half(4, u"b", DiffLineKind::deleted), half(4, u"B", DiffLineKind::added) },
        { half(5, u"c", DiffLineKind::deleted), half(5, u"C", DiffLineKind::added) },
        { std::nullopt, half(6, u"D", DiffLineKind::added) },
        { half(6, u"d", DiffLineKind::context), half(7, u"d", DiffLineKind::context) },
        { half(absent, u"next", DiffLineKind::hunk), half(absent, u"next", DiffLineKind::hunk) },
        { std::nullopt, half(21, u"x", DiffLineKind::added) },
        { half(20, u"y", DiffLineKind::deleted), std::nullopt },
    };
    EXPECT_EQ(UnifiedDiff::sideBySide(diff.lines), expected);
    // A diff without lines gives no rows at all.
    EXPECT_TRUE(UnifiedDiff::sideBySide(UnifiedDiff::parse(u"\n"_s).lines).empty());

    // Lines the reader would never give are paired all the same: more removed than added,
    // and a run broken by a hunk line.
    const std::vector<Line> odd = { deleted(1, u"p"), deleted(2, u"q"), added(9, u"r"), hunk(u"h"), added(3, u"s") };
    // The hunk line ends the run, so "s" must not move up into the free half beside "q".
    const std::vector<Row> oddRows = {
        { half(1, u"p", DiffLineKind::deleted), half(9, u"r", DiffLineKind::added) },
        { half(2, u"q", DiffLineKind::deleted), std::nullopt },
        { half(absent, u"h", DiffLineKind::hunk), half(absent, u"h", DiffLineKind::hunk) },
        { std::nullopt, half(3, u"s", DiffLineKind::added) },
    };
    EXPECT_EQ(UnifiedDiff::sideBySide(odd), oddRows);
}

TEST(UnifiedDiffTest, LinesKeepTheirTextWhenTheCallerChangesOrDropsItsString)
{
    // Held by pointer so that the string can be destroyed in the middle of the test.
    auto text = std::make_unique<QString>(u"@@ -1 +1 @@\n-before\n+after"_s);
    UnifiedDiff::Diff diff = UnifiedDiff::parse(*text);
    text->replace(u"before"_s, u"xxxxxx"_s);
    text.reset();
    // The copy has to keep the text alive by itself: the next line empties the Diff it was made
    // from, and the views in its lines must still be readable.
    const UnifiedDiff::Diff copy = diff;
    diff = UnifiedDiff::Diff();
    ASSERT_EQ(copy.lines.size(), 2u);
    EXPECT_EQ(copy.lines[0].text, u"before");
    EXPECT_EQ(copy.lines[1].text, u"after");
}

// --- Against real git ---------------------------------------------------------------------

struct GitRun
{
    // Stays -1 when git could not be run to its end, which keeps that apart from 0 for equal files
    // and 1 for files that differ.
    int exitCode = -1;
    QString output;
};

// Runs inside `dir`, so the arguments can name files relative to it. Only standard output is
// returned.
GitRun runGitDiff(const test::TempDir &dir, const QStringList &arguments)
{
    QProcess git;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Keep the machine's and the user's settings (colour, external diff tools) out of the output.
    environment.insert(u"GIT_CONFIG_NOSYSTEM"_s, u"1"_s);
    environment.insert(u"GIT_CONFIG_GLOBAL"_s, u"/dev/null"_s);
    // A home without a configuration file, as a second guard beside the variable above.
    environment.insert(u"HOME"_s, dir.path());
    git.setProcessEnvironment(environment);
    git.setWorkingDirectory(dir.path());
    // `-c` is an option of git itself and has to stand before `diff`. `--no-index` compares two
    // plain files without a repository and makes the exit code tell whether they differ.
    git.start(u"git"_s,
        QStringList {
            u"-c"_s, u"core.quotepath=off"_s, u"diff"_s, u"--no-index"_s, u"--no-color"_s, u"--no-ext-diff"_s }
            + arguments);
    // Also false when git could not be started, so a machine without git ends up here with exit
    // code -1.
    if (!git.waitForFinished(test::untilDoneMs))
        return {};
    // After a crash the exit code means nothing, so it is replaced by -1.
    return { git.exitStatus() == QProcess::NormalExit ? git.exitCode() : -1,
        QString::fromUtf8(git.readAllStandardOutput()) };
}

// The hunks of git's output for one file: everything from the first hunk header on.
QString gitHunks(const QString &output)
{
    // Only a header can start a line with at signs, because git puts a space, a sign or a
    // backslash before each line of content: a file line "@@ x" shows up as " @@ x". What comes
    // before the first header has to go, or the reader would take "--- a/old.txt" for a removed
    // line.
    const qsizetype first = output.startsWith(u"@@"_s) ? 0 : output.indexOf(u"\n@@"_s);
    return first < 0 ? QString() : output.mid(first == 0 ? 0 : first + 1);
}

// One final line feed ends the last line and doesn't begin another, so "a\nb\n" gives two lines.
// Carriage returns are kept, as the reader keeps them.
QStringList fileLines(const QByteArray &contents)
{
    QString text = QString::fromUtf8(contents);
    if (text.endsWith(u'\n'))
        text.chop(1);
    // Splitting an empty string would give one empty line, but an empty file has none.
    if (contents.isEmpty())
        return {};
    return text.split(u'\n');
}

TEST(UnifiedDiffTest, ReadsWhatGitWrites)
{
    test::TempDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray longOld;
    QByteArray longNew;
    for (int i = 1; i <= 40; ++i) {
        longOld += "line " + QByteArray::number(i) + "\n";
        if (i == 3)
            longNew += "inserted before three\n";
        if (i == 20)
            longNew += "twenty changed\r\n";
        else if (i != 35 && i != 36)
            longNew += "line " + QByteArray::number(i) + "\n";
    }
    longNew += "appended\n";
    struct
    {
        const char *name;
        QByteArray oldContents;
        QByteArray newContents;
        int context; // lines of context; large enough to make one hunk of whole files
        qsizetype headers; // hunk headers git writes; the reader gives a hunk line for each after the first
    } cases[] = {
        { "several hunks", longOld, longNew, 3, 3 },
        { "several hunks, whole files", longOld, longNew, 100000, 1 },
        { "no final line feed on the old side", "a\nb\nc", "a\nb\nc\nd\n", 100000, 1 },
        { "no final line feed on the new side", "a\nb\nc\n", "a\nB\nc", 100000, 1 },
        { "no final line feed on either side", "one\ntwo", "one\n2", 100000, 1 },
        { "empty old file", "", "first\nsecond\n", 100000, 1 },
        { "empty new file", "first\n\nthird\n", "", 100000, 1 },
        { "lines that look like markers", "@@ x\n\\ y\n+z\n-w\n", "\\ y\n-w\n++z\n@@ x\n", 100000, 1 },
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Each case overwrites the same two files, so nothing of the case before may remain.
        dir.write(u"old.txt"_s, testCase.oldContents);
        dir.write(u"new.txt"_s, testCase.newContents);
        const QStringList files = { u"old.txt"_s, u"new.txt"_s };

        const GitRun diffRun = runGitDiff(dir, QStringList { u"--unified=%1"_s.arg(testCase.context) } + files);
        // Exit code 1 means the files differ. An ASSERT leaves the whole test, so no later case
        // runs after a failure here.
        ASSERT_EQ(diffRun.exitCode, 1) << diffRun.output.toStdString();
        const QString hunks = gitHunks(diffRun.output);
        ASSERT_FALSE(hunks.isEmpty()) << diffRun.output.toStdString();
        const UnifiedDiff::Diff diff = UnifiedDiff::parse(hunks);

        const QStringList oldLines = fileLines(testCase.oldContents);
        const QStringList newLines = fileLines(testCase.newContents);
        QStringList rebuiltOld;
        QStringList rebuiltNew;
        qsizetype addedCount = 0;
        qsizetype deletedCount = 0;
        qsizetype hunkCount = 0;
        for (const Line &line : diff.lines) {
            // Every numbered line must carry the text of that line in its file.
            if (line.oldNumber) {
                ASSERT_GE(*line.oldNumber, 1);
                ASSERT_LE(*line.oldNumber, oldLines.size());
                EXPECT_EQ(line.text, oldLines[*line.oldNumber - 1]);
                rebuiltOld.append(line.text.toString());
            }
            if (line.newNumber) {
                ASSERT_GE(*line.newNumber, 1);
                ASSERT_LE(*line.newNumber, newLines.size());
                EXPECT_EQ(line.text, newLines[*line.newNumber - 1]);
                rebuiltNew.append(line.text.toString());
            }
            addedCount += line.kind == DiffLineKind::added;
            deletedCount += line.kind == DiffLineKind::deleted;
            hunkCount += line.kind == DiffLineKind::hunk;
        }
        // The first header stands at the very start with no line feed before it, hence the one
        // added.
        const qsizetype gitHeaders = hunks.count(u"\n@@"_s) + 1;
        ASSERT_EQ(gitHeaders, testCase.headers) << hunks.toStdString();
        EXPECT_EQ(hunkCount, gitHeaders - 1);
        // Only a single hunk holds the files from end to end. With several, the unchanged lines
        // between them are missing, and the rebuilt texts are just parts.
        if (gitHeaders == 1) {
            EXPECT_EQ(rebuiltOld, oldLines);
            EXPECT_EQ(rebuiltNew, newLines);
        }

        // A second opinion from git itself: it prints the added count, the removed count and the
        // names, separated by tabs. For the long files both counts are 3.
        const GitRun numstat = runGitDiff(dir, QStringList { u"--numstat"_s } + files);
        ASSERT_EQ(numstat.exitCode, 1);
        const QStringList counts = numstat.output.split(u'\t');
        ASSERT_GE(counts.size(), 3) << numstat.output.toStdString();
        EXPECT_EQ(counts[0].toLongLong(), addedCount);
        EXPECT_EQ(counts[1].toLongLong(), deletedCount);

        // Side by side, the left column is the old side and the right the new, in order.
        QStringList leftTexts;
        QStringList rightTexts;
        for (const Row &row : UnifiedDiff::sideBySide(diff.lines)) {
            // A row with both halves empty would stand for no line at all.
            ASSERT_TRUE(row.left || row.right);
            // Hunk rows carry section text, not a line of either file, so they are left out of the
            // columns.
            if (row.left && row.left->kind != DiffLineKind::hunk)
                leftTexts.append(row.left->text.toString());
            if (row.right && row.right->kind != DiffLineKind::hunk)
                rightTexts.append(row.right->text.toString());
        }
        // Compared with the rebuilt lines rather than the files, so this also holds for diffs of
        // several hunks; a lost, doubled or reordered line would show.
        EXPECT_EQ(leftTexts, rebuiltOld);
        EXPECT_EQ(rightTexts, rebuiltNew);
    }
}

} // namespace
