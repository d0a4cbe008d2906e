/*
 * Feeds fixed bytes, laid out like the files and links under /proc on Linux, to the parsers of
 * ProcessFiles, so no real process is needed. The parsers differ in how they take damaged input:
 * stat, realUserID and arguments give nullopt as a whole, while environment keeps what it read
 * before the damage. The link readers go by the text of the link, where the kernel marks removed
 * files with " (deleted)".
 */
#include "Runtimes/ProcessFiles.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

namespace {

// The bytes of a literal without the NUL the compiler adds, so embedded NULs count exactly.
template<size_t Size> QByteArray procBytes(const char (&text)[Size])
{
    // The size is passed because QByteArray would otherwise stop at the first NUL. "x\0\0\0" has a
    // Size of 5 and gives 4 bytes.
    return QByteArray(text, qsizetype(Size - 1));
}

// The 17 fields between the group and the start time (session ... itrealvalue), and a tail.
QByteArray statLine(const QByteArray &head, const QByteArray &state, const QByteArray &start)
{
    // `head` holds the pid and the name in parentheses. The first two numbers after the state, 41
    // and 42, come back in each expected record, and `start` lands where the start time is read.
    return head + ' ' + state + " 41 42 42 34816 42 4194560 120 0 0 0 3 1 0 0 20 0 1 0 " + start
        + " 5947392 384 18446744073709551615 1 1 0 0 0 0 0 0 0 0 0 17 3 0 0 0 0 0\n";
}

} // namespace

TEST(ProcessFilesTest, StatIsReadFromTheLastParenthesis)
{
    struct Case
    {
        const char *label;
        QByteArray bytes;
        std::optional<ProcessRecord> expected;
    };
    // A name may itself hold blanks and parentheses, so it runs from the first "(" to the last
    // ")". "78 (a) S 1 (b)" gives "a) S 1 (b"; stopping at the first ")" would cut the name to "a"
    // and read the rest of it as fields.
    const Case cases[] = {
        { "plain name", statLine("1234 (claude)", "S", "987654"),
            ProcessRecord { 1234, u"claude"_s, 'S', 41, 42, 0, 987654 } },
        { "name with blanks", statLine("77 (my tool x)", "R", "5"),
            ProcessRecord { 77, u"my tool x"_s, 'R', 41, 42, 0, 5 } },
        { "name with ) and (", statLine("78 (a) S 1 (b)", "S", "6"),
            ProcessRecord { 78, u"a) S 1 (b"_s, 'S', 41, 42, 0, 6 } },
        { "name that is only )", statLine("79 ())", "S", "7"), ProcessRecord { 79, u")"_s, 'S', 41, 42, 0, 7 } },
        { "zombie", statLine("80 (node)", "Z", "8"), ProcessRecord { 80, u"node"_s, 'Z', 41, 42, 0, 8 } },
        { "cut before the start time", QByteArray("81 (node) S 41 42 42 34816 42 4194560 120 0"), std::nullopt },
        { "start time not a number", statLine("82 (node)", "S", "12x"), std::nullopt },
        { "state of two letters", statLine("83 (node)", "SS", "9"), std::nullopt },
        { "no parentheses", QByteArray("84 node S 1 1"), std::nullopt },
        { "pid not a number", statLine("x84 (node)", "S", "9"), std::nullopt },
        { "empty", QByteArray(), std::nullopt },
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.label);
        EXPECT_EQ(ProcessFiles::stat(each.bytes), each.expected);
    }
    // The same line as in the zombie row, now asked through the record: state 'Z' has to count as
    // a zombie.
    EXPECT_TRUE(ProcessFiles::stat(statLine("80 (node)", "Z", "8"))->isZombie());
}

TEST(ProcessFilesTest, RealUserIDIsTheFirstOfTheUidLine)
{
    struct Case
    {
        const char *label;
        QByteArray bytes;
        // nullopt has to stay apart from 0, which is the valid id of root.
        std::optional<quint32> expected;
    };
    // The line is found by its start, so "Name:\tUid:\t7" does not count. Of "1000 0 0 0" the
    // first number is taken: a process of user 1000 that runs with root's rights still belongs to
    // 1000.
    const Case cases[] = {
        { "real before effective", "Name:\tx\nState:\tS (sleeping)\nUid:\t1000\t0\t0\t0\nGid:\t5\t5\t5\t5\n", 1000u },
        { "root", "Uid:\t0\t0\t0\t0\n", 0u },
        { "last line without newline", "Name:\tx\nUid:\t65534\t65534\t65534\t65534", 65534u },
        { "missing line", "Name:\tx\nGid:\t5\t5\t5\t5\n", std::nullopt },
        { "empty line", "Name:\tx\nUid:\n", std::nullopt },
        { "not a number", "Uid:\tabc\t0\t0\t0\n", std::nullopt },
        { "Uid only inside another line", "Name:\tUid:\t7\n", std::nullopt },
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.label);
        EXPECT_EQ(ProcessFiles::realUserID(each.bytes), each.expected);
    }
}

TEST(ProcessFilesTest, ArgumentsNeedEveryStringClosed)
{
    struct Case
    {
        const char *label;
        QByteArray bytes;
        std::optional<QStringList> expected;
    };
    // Each argument ends with a NUL, so "x\0\0\0" is "x" and two empty arguments, and a single NUL
    // is one empty argument, unlike no bytes at all. A missing last NUL or bad UTF-8 refuses the
    // whole list, so a cut-off path is never taken for a full one.
    const Case cases[] = {
        { "two arguments", procBytes("node\0/opt/claude/cli.js\0"),
            QStringList { u"node"_s, u"/opt/claude/cli.js"_s } },
        { "blanks stay inside an argument", procBytes("sh\0-c\0echo a b\0"),
            QStringList { u"sh"_s, u"-c"_s, u"echo a b"_s } },
        { "empty arguments", procBytes("x\0\0\0"), QStringList { u"x"_s, u""_s, u""_s } },
        { "only an empty argument zero", procBytes("\0"), QStringList { u""_s } },
        { "UTF-8 kept", procBytes("caf\xc3\xa9\0"), QStringList { u"caf\u00e9"_s } },
        { "cut-off last argument", procBytes("node\0/opt/cla"), std::nullopt },
        { "nothing at all", QByteArray(), std::nullopt },
        { "not UTF-8", procBytes("node\0\xff\xfe\0"), std::nullopt },
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.label);
        EXPECT_EQ(ProcessFiles::arguments(each.bytes), each.expected);
    }
}

TEST(ProcessFilesTest, ArgumentCountIsLimited)
{
    QByteArray most;
    // Each "a\0" adds one argument, which brings the list exactly to the limit.
    for (qsizetype index = 0; index < ProcessFiles::maximumArguments; ++index)
        most.append(procBytes("a\0"));
    const auto limit = ProcessFiles::arguments(most);
    // Stops here if the list was refused, since the next line reads through the optional.
    ASSERT_TRUE(limit.has_value());
    EXPECT_EQ(limit->size(), ProcessFiles::maximumArguments);
    // One argument over the limit refuses the list; it is not shortened to the maximum.
    most.append(procBytes("a\0"));
    EXPECT_EQ(ProcessFiles::arguments(most), std::nullopt);
}

TEST(ProcessFilesTest, EnvironmentKeepsOnlyTheNamedVariables)
{
    // The names are compared with case, so "home=/h" does not match HOME.
    const QSet<QString> keys { u"LARKWELL_TAB_ID"_s, u"HOME"_s, u"CLAUDE_CONFIG_DIR"_s };
    struct Case
    {
        const char *label;
        QByteArray bytes;
        // A plain map, not an optional: damaged input gives the entries read so far, perhaps none.
        QMap<QString, QString> expected;
    };
    // An entry is split at its first "=", so "CLAUDE_CONFIG_DIR=/a=b" keeps "/a=b". One without
    // "=" is skipped and reading goes on, but an unclosed entry or bad UTF-8 ends it, even in a
    // variable nobody asked for: after the bad X, LARKWELL_TAB_ID is no longer read.
    const Case cases[] = {
        { "kept and dropped", procBytes("HOME=/home/a\0API_KEY=secret\0LARKWELL_TAB_ID=AB-12\0"),
            { { u"HOME"_s, u"/home/a"_s }, { u"LARKWELL_TAB_ID"_s, u"AB-12"_s } } },
        { "value holding =", procBytes("CLAUDE_CONFIG_DIR=/a=b\0"), { { u"CLAUDE_CONFIG_DIR"_s, u"/a=b"_s } } },
        { "later entry wins", procBytes("HOME=/one\0HOME=/two\0"), { { u"HOME"_s, u"/two"_s } } },
        { "entry without = skipped", procBytes("HOME\0LARKWELL_TAB_ID=x\0"), { { u"LARKWELL_TAB_ID"_s, u"x"_s } } },
        { "name differing in case dropped", procBytes("home=/h\0"), {} },
        { "cut-off entry ends the read", procBytes("HOME=/h\0LARKWELL_TAB_ID=x"), { { u"HOME"_s, u"/h"_s } } },
        { "bad UTF-8 ends the read", procBytes("HOME=/h\0X=\xff\0LARKWELL_TAB_ID=x\0"), { { u"HOME"_s, u"/h"_s } } },
        { "empty value", procBytes("HOME=\0"), { { u"HOME"_s, u""_s } } },
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.label);
        EXPECT_EQ(ProcessFiles::environment(each.bytes, keys), each.expected);
    }
}

TEST(ProcessFilesTest, OpenFilesAreAbsolutePathsThatStillExist)
{
    // A path has to start with "/", which rules out pipes, sockets and anonymous inodes, whose
    // links look like "pipe:[40213]". A path marked as deleted is refused too, while a blank
    // inside a path does no harm.
    const struct
    {
        QByteArray link;
        std::optional<QString> file;
    } cases[] = {
        { "/home/a/.claude/projects/x/session.jsonl", u"/home/a/.claude/projects/x/session.jsonl"_s },
        { "/dev/null", u"/dev/null"_s },
        { "/tmp/with blank", u"/tmp/with blank"_s },
        { "pipe:[40213]", std::nullopt },
        { "socket:[40214]", std::nullopt },
        { "anon_inode:[eventfd]", std::nullopt },
        { "/tmp/old.jsonl (deleted)", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.link.constData());
        EXPECT_EQ(ProcessFiles::openFile(each.link), each.file);
    }
}

TEST(ProcessFilesTest, ExecutableLosesTheDeletedMark)
{
    struct Case
    {
        QByteArray link;
        QString expected;
    };
    // Here the mark is removed instead of refusing the path, so a program replaced while it runs
    // keeps its name. It counts just at the very end: "/tmp/a (deleted) b" stays whole.
    const Case cases[] = {
        { "/usr/bin/node", u"/usr/bin/node"_s },
        { "/opt/claude/versions/2.1.0 (deleted)", u"/opt/claude/versions/2.1.0"_s },
        { "/tmp/a (deleted) b", u"/tmp/a (deleted) b"_s },
        { "/tmp/my tool", u"/tmp/my tool"_s },
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.link.constData());
        EXPECT_EQ(ProcessFiles::executable(each.link), each.expected);
    }
}
