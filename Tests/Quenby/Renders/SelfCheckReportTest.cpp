/*
 * Checks the report of a self-check run: how named checks, notes and extra members become JSON,
 * and how the kind of report decides the verdict. The first two tests build reports, take their
 * bytes and parse them back; the last writes to disk and compares the file, the return value and
 * the console output. For that it points the process's own standard output and error at a file, so
 * whatever is printed while a tap is alive goes there.
 */
#include "Renders/SelfCheckReport.h"

#include "EntryChecks.h"
#include "Support/JSONValue.h"

#include "Support/TempDir.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "Support/JsonText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <set>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// A value that is not an object gives an empty map, so a report of the wrong shape fails the
// comparisons that follow and needs no check here.
JSONValue::Object selfCheckObject(const QByteArray &text)
{
    return JSONValue::fromJSON(text).object().value_or(JSONValue::Object {});
}


// What the process writes on its standard output and error while it lives: both go into one
// file, read back when it ends.
class SelfCheckConsoleTap
{
public:
    SelfCheckConsoleTap()
        : m_file(dir.filePath(u"console"_s))
    {
        // Text already buffered belongs to the console; flushed later, it would land in the file
        // and be taken for the report's output.
        std::fflush(stdout);
        std::fflush(stderr);
        // The duplicates keep the real console reachable while the standard descriptors point at
        // the file.
        m_out = ::dup(STDOUT_FILENO);
        m_err = ::dup(STDERR_FILENO);
        // One open serves both streams, so they share a file offset and write after each other
        // instead of overwriting.
        const int sink = ::open(QFile::encodeName(m_file).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(sink, STDOUT_FILENO);
        ::dup2(sink, STDERR_FILENO);
        ::close(sink);
    }
    // Covers a scope left before release() was called, so the console still comes back.
    ~SelfCheckConsoleTap() { release(); }
    // A copy would hold the same descriptor numbers, and restore and close them a second time.
    SelfCheckConsoleTap(const SelfCheckConsoleTap &) = delete;
    SelfCheckConsoleTap &operator=(const SelfCheckConsoleTap &) = delete;

    // Puts the console back and answers what was written.
    QByteArray release()
    {
        // A non-negative m_out marks a live tap. After the first call it is -1, so a second call,
        // such as the destructor's, only reads the file and closes nothing twice.
        if (m_out >= 0) {
            // Flushed before the switch, so that text still in the stdio buffers reaches the file
            // and not the console.
            std::fflush(stdout);
            std::fflush(stderr);
            ::dup2(m_out, STDOUT_FILENO);
            ::dup2(m_err, STDERR_FILENO);
            ::close(m_out);
            ::close(m_err);
            m_out = m_err = -1;
        }
        QFile file(m_file);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    // Declared first because m_file is built from it. It is also destroyed last, after the
    // destructor's release() has read the file.
    TempDir dir;
    QString m_file;
    int m_out = -1;
    int m_err = -1;
};

// One row: the kind, up to two recorded results, and what the report must then hold. The verdict
// field is the name of the key that carries the result, and notes tells whether this kind writes
// its notes.
struct SelfCheckVerdictCase
{
    const char *label;
    SelfCheckReport::Kind kind;
    std::optional<bool> first; // none: no check recorded
    std::optional<bool> second;
    const char16_t *verdict;
    bool passed;
    bool notes;
};

} // namespace

TEST(SelfCheckReportTest, EachCheckHasItsVerdictKeyAndItsRuleForARunWithoutChecks)
{
    using Kind = SelfCheckReport::Kind;
    // With no check recorded the verdict depends on the kind: chat, profileTyping and shell pass,
    // the other kinds here fail. Once there are checks, a single false fails the run in each kind
    // tried with one.
    const SelfCheckVerdictCase cases[] = {
        { "chat, no check", Kind::chat, std::nullopt, std::nullopt, u"ok", true, true },
        { "chat, all true", Kind::chat, true, true, u"ok", true, true },
        { "chat, one false", Kind::chat, true, false, u"ok", false, true },
        { "board, no check", Kind::board, std::nullopt, std::nullopt, u"passed", false, true },
        { "board, all true", Kind::board, true, true, u"passed", true, true },
        { "board, one false", Kind::board, false, true, u"passed", false, true },
        { "back, no check", Kind::boardBack, std::nullopt, std::nullopt, u"passed", false, true },
        { "pan, no check", Kind::pan, std::nullopt, std::nullopt, u"ok", false, true },
        { "pan, all true", Kind::pan, true, true, u"ok", true, true },
        { "hits, no check", Kind::boardHits, std::nullopt, std::nullopt, u"ok", false, true },
        { "market, no check", Kind::market, std::nullopt, std::nullopt, u"ok", false, true },
        { "market, one false", Kind::market, true, false, u"ok", false, true },
        { "profile typing, no check", Kind::profileTyping, std::nullopt, std::nullopt, u"ok", true, true },
        { "shell, no check", Kind::shell, std::nullopt, std::nullopt, u"passed", true, false },
        { "shell, one false", Kind::shell, false, true, u"passed", false, false },
    };
    for (const SelfCheckVerdictCase &row : cases) {
        SCOPED_TRACE(row.label);
        SelfCheckReport report(row.kind);
        if (row.first)
            report.check(u"the first behaviour is seen"_s, *row.first);
        if (row.second)
            report.check(u"the second behaviour is seen"_s, *row.second);
        // A note is recorded for each row, so the missing "notes" key of the shell rows comes from
        // the kind and not from a lack of notes.
        report.note(u"a phase"_s, u"measured"_s);

        const JSONValue::Object written = selfCheckObject(report.bytes());
        std::set<QString> keys;
        for (auto it = written.cbegin(); it != written.cend(); ++it)
            keys.insert(it.key());
        std::set<QString> expected { QString::fromUtf16(row.verdict), u"checks"_s };
        if (row.notes)
            expected.insert(u"notes"_s);
        EXPECT_EQ(keys, expected);
        EXPECT_EQ(written.value(QString::fromUtf16(row.verdict)), JSONValue(row.passed));
        EXPECT_EQ(report.passed(), row.passed);
        const JSONValue::Object checks = written.value(u"checks"_s).object().value_or(JSONValue::Object {});
        EXPECT_EQ(checks.size(), (row.first ? 1 : 0) + (row.second ? 1 : 0));
        if (!row.first && !row.second) {
            EXPECT_EQ(written.value(u"checks"_s), JSONValue(JSONValue::Object {}));
        }
    }
}

TEST(SelfCheckReportTest, KeysStandSortedAtEveryLevelAndARepeatedNameKeepsItsLastValue)
{
    SelfCheckReport report(SelfCheckReport::Kind::chat);
    report.check(u"the reply box listens"_s, true);
    report.check(u"a level shows"_s, true);
    // This second result replaces the true above, which turns the verdict of the whole report to
    // false.
    report.check(u"the reply box listens"_s, false);
    report.note(u"typing, a key (ms)"_s, JSONValue(3.5));
    report.note(u"bars"_s, JSONValue(JSONValue::Array { JSONValue(1), JSONValue(2) }));
    report.note(u"hearing"_s, u"first words after 0.4 s"_s);
    report.note(u"bars"_s, JSONValue(JSONValue::Array { JSONValue(4) }));
    report.set(u"page_widths"_s,
        JSONValue(JSONValue::Object { { u"this_mac"_s, JSONValue(700) }, { u"agents"_s, JSONValue(640) } }));
    // A member of the check's own never stands in for the verdict or the two maps.
    report.set(u"ok"_s, JSONValue(true));
    report.set(u"checks"_s, JSONValue(u"none"_s));

    const QByteArray text = report.bytes();

    EXPECT_EQ(text, EntryChecks::reportBytes(report.object()));
    // The expected list runs depth first: a map's keys stand right after the key that holds it, so
    // "agents" and "this_mac" follow "page_widths".
    EXPECT_EQ(test::keysInOrder(text),
        (QStringList { u"checks"_s, u"a level shows"_s, u"the reply box listens"_s, u"notes"_s, u"bars"_s, u"hearing"_s,
            u"typing, a key (ms)"_s, u"ok"_s, u"page_widths"_s, u"agents"_s, u"this_mac"_s }));
    const JSONValue::Object written = selfCheckObject(text);
    EXPECT_EQ(written.value(u"ok"_s), JSONValue(false));
    EXPECT_EQ(written.value(u"checks"_s),
        JSONValue(JSONValue::Object {
            { u"a level shows"_s, JSONValue(true) }, { u"the reply box listens"_s, JSONValue(false) } }));
    EXPECT_EQ(written.value(u"notes"_s),
        JSONValue(JSONValue::Object { { u"bars"_s, JSONValue(JSONValue::Array { JSONValue(4) }) },
            { u"hearing"_s, JSONValue(u"first words after 0.4 s"_s) }, { u"typing, a key (ms)"_s, JSONValue(3.5) } }));
    // The answer is optional, which keeps a recorded false distinct from a name that was not
    // recorded.
    EXPECT_EQ(report.value(u"the reply box listens"_s), false);
    EXPECT_EQ(report.value(u"never reached"_s), std::nullopt);
    // One member a line: the report compares line by line between two runs.
    EXPECT_GT(text.count('\n'), 12);
}

TEST(SelfCheckReportTest, WritingReplacesTheFileAndAnUnwritableReportFailsAndSaysWhy)
{
    TempDir dir;
    const QString path = dir.write(u"report.json"_s, "an earlier report, longer than the one that replaces it");
    SelfCheckReport failing(SelfCheckReport::Kind::chat);
    failing.check(u"the pill shows"_s, false);
    SelfCheckReport passing(SelfCheckReport::Kind::board);
    passing.check(u"the board is drawn"_s, true);

    // A report written says nothing beside it, whether its checks passed or not: what they
    // found is in the report alone.
    {
        SelfCheckConsoleTap console;
        // write() answers with the verdict and not just the success of writing: false here,
        // although the file is written.
        EXPECT_FALSE(failing.write(path));
        EXPECT_EQ(console.release(), QByteArray());
    }
    EXPECT_EQ(dir.read(u"report.json"_s), failing.bytes());
    {
        SelfCheckConsoleTap console;
        EXPECT_TRUE(passing.write(path));
        EXPECT_EQ(console.release(), QByteArray());
    }
    EXPECT_EQ(dir.read(u"report.json"_s), passing.bytes());
    // A board run that reached no check fails, and says so only in its report.
    {
        const SelfCheckReport none(SelfCheckReport::Kind::board);
        SelfCheckConsoleTap console;
        EXPECT_FALSE(none.write(path));
        EXPECT_EQ(console.release(), QByteArray());
    }

    // A report that cannot be written fails the run, passing or not, with one line naming where.
    const QString nowhere = dir.filePath(u"missing/report.json"_s);
    // The passing report is included because its checks alone would answer true; only the failed
    // write makes the answer false.
    for (const SelfCheckReport *report : { &failing, &passing }) {
        SelfCheckConsoleTap console;
        // The answer is kept until the console is back, since GoogleTest prints failures to
        // standard output and the tap would swallow them.
        const bool answer = report->write(nowhere);
        const QByteArray said = console.release();
        EXPECT_FALSE(answer);
        EXPECT_TRUE(said.startsWith("The self-check's report could not be written: ")) << said.constData();
        EXPECT_TRUE(said.contains(nowhere.toUtf8())) << said.constData();
        EXPECT_EQ(said.count('\n'), 1) << said.constData();
    }
    EXPECT_FALSE(QFileInfo::exists(nowhere));
}
