/*
 * Checks what goes into a feedback report: the tail of the agent log, recent crash reports, the
 * last app errors, and the JSON that carries them. The log and crash fixtures each work in a
 * temporary folder and plant real files there, so sizes, names and modification times are those of
 * the file system. Crash ages are measured from a fixed now, which is passed in, so results do not
 * depend on the day the tests run. The remaining tests build diagnostics in memory and follow them
 * through json, encode and decode.
 */
#include "Feedback/FeedbackDiagnostics.h"

#include "Support/DecodingError.h"
#include "Support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

using test::TempDir;

const QDateTime now(QDate(2026, 3, 10), QTime(9, 30), Qt::UTC);
// In seconds, the unit plant takes for an age.
constexpr qint64 day = 24 * 60 * 60;

// Numbered lines of 12 bytes, so every cut lands somewhere recognisable.
QByteArray logLines(qsizetype bytes, char mark = 'L')
{
    QByteArray text;
    // The loop can run up to 11 bytes past the wanted size before the cut, so there is room for
    // one more line.
    text.reserve(bytes + 12);
    for (int n = 0; text.size() < bytes; ++n)
        text += mark + QByteArray::number(n).rightJustified(10, '0') + '\n';
    // The last line may be cut short and lack its line feed: 100 bytes are eight whole lines and 4
    // bytes of the ninth.
    text.truncate(bytes);
    return text;
}

// `bytes` from just after their first line feed.
QByteArray fromFirstLine(const QByteArray &bytes)
{
    // Without a line feed indexOf gives -1, so mid starts at 0 and everything is kept.
    return bytes.mid(bytes.indexOf('\n') + 1);
}

class FeedbackDiagnosticsLogTest : public ::testing::Test
{
protected:
    QString current() const { return folder.filePath(u"agentd.log"_s); }
    void writeCurrent(const QByteArray &bytes) { folder.write(u"agentd.log"_s, bytes); }
    void writeRotated(const QByteArray &bytes) { folder.write(u"agentd.log.1"_s, bytes); }
    // Turns the text back into UTF-8 so that tests can compare bytes. Ill-formed input would not
    // survive this unchanged, so the test for it calls agentdLogAt itself.
    std::optional<QByteArray> log() const
    {
        const std::optional<QString> text = FeedbackDiagnostics::agentdLogAt(current());
        return text ? std::optional(text->toUtf8()) : std::nullopt;
    }

    TempDir folder;
};

TEST_F(FeedbackDiagnosticsLogTest, ALongCurrentLogIsCutAtItsFirstWholeLineAndTheRotatedOneIsNotRead)
{
    // The last 500,000 bytes begin at offset 100,000, which is 4 bytes into a line (8,333 * 12 =
    // 99,996). The 8 bytes left of that line go, and 499,992 remain.
    const QByteArray log = logLines(600000);
    writeCurrent(log);
    // The other mark would show up at once if the rotated file were read.
    writeRotated(logLines(1000, 'R'));
    EXPECT_EQ(this->log(), fromFirstLine(log.right(500000)));
}

TEST_F(FeedbackDiagnosticsLogTest, AShortCurrentLogIsToppedUpFromTheRotatedOne)
{
    // The 100 recent bytes leave 499,900 for the rotated file. That cut falls exactly on a line
    // start (500,100 = 41,675 * 12), yet everything up to the first line feed still goes, so
    // 499,988 bytes are expected.
    const QByteArray rotated = logLines(1000000, 'R');
    const QByteArray recent = logLines(100, 'C');
    writeCurrent(recent);
    writeRotated(rotated);
    EXPECT_EQ(log(), fromFirstLine(rotated.right(499900) + recent));
}

TEST_F(FeedbackDiagnosticsLogTest, AJoinedLogShorterThanTheLimitStaysWhole)
{
    // 2 + 198 + 100 = 300 bytes, far below the limit. The short first line shows that nothing is
    // dropped when nothing was cut.
    const QByteArray rotated = "r\n" + logLines(198, 'R');
    writeCurrent(logLines(100, 'C'));
    writeRotated(rotated);
    EXPECT_EQ(log(), rotated + logLines(100, 'C'));
}

TEST_F(FeedbackDiagnosticsLogTest, OnlyTheRotatedLogGivesItsTail)
{
    const QByteArray rotated = logLines(2000000, 'R');
    writeRotated(rotated);
    EXPECT_EQ(log(), fromFirstLine(rotated.right(500000)));
}

TEST_F(FeedbackDiagnosticsLogTest, AFullLogWithoutALineFeedIsKeptWhole)
{
    // Exactly the limit, so the log counts as full, but there is no line feed to cut at.
    const QByteArray log(500000, 'x');
    writeCurrent(log);
    EXPECT_EQ(this->log(), log);
}

TEST_F(FeedbackDiagnosticsLogTest, NoLogGivesNoTextAndNoKey)
{
    EXPECT_EQ(log(), std::nullopt);
    // Empty files count the same as missing ones: no text at all, not an empty text.
    writeCurrent({});
    writeRotated({});
    EXPECT_EQ(log(), std::nullopt);
    const FeedbackDiagnostics diagnostics({}, {}, FeedbackDiagnostics::agentdLogAt(current()), {}, {});
    EXPECT_FALSE(QJsonDocument::fromJson(diagnostics.json()).object().contains(u"agentdLog"_s));
}

TEST_F(FeedbackDiagnosticsLogTest, IllFormedUtf8BecomesReplacementCharacters)
{
    // The space after \xfe also ends the hex escape; the "e" of "end" would otherwise be read as
    // another hex digit.
    writeCurrent("ok \xff\xfe end\n");
    EXPECT_EQ(FeedbackDiagnostics::agentdLogAt(current()), u"ok \uFFFD\uFFFD end\n"_s);
}

TEST_F(FeedbackDiagnosticsLogTest, ReadGivesTheTailOfARegularFileOrNothing)
{
    writeCurrent("0123456789");
    // The limit counts bytes from the end. One larger than the file gives the whole file, and zero
    // or less gives nothing.
    EXPECT_EQ(FeedbackDiagnostics::read(current(), 4), "6789");
    EXPECT_EQ(FeedbackDiagnostics::read(current(), 100), "0123456789");
    EXPECT_EQ(FeedbackDiagnostics::read(current(), 0), QByteArray());
    EXPECT_EQ(FeedbackDiagnostics::read(current(), -3), QByteArray());
    EXPECT_EQ(FeedbackDiagnostics::read(folder.filePath(u"missing"_s), 4), QByteArray());
    EXPECT_EQ(FeedbackDiagnostics::read(folder.path(), 4), QByteArray());
    // A pipe under the log's name would block an ordinary open until someone writes to it.
    const QString pipe = folder.filePath(u"pipe.log"_s);
    // If read opened the pipe in the ordinary way, this test would hang instead of failing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_EQ(FeedbackDiagnostics::read(pipe, 4), QByteArray());
}

class FeedbackDiagnosticsCrashTest : public ::testing::Test
{
protected:
    // A report in `dir` (a folder of `folders`) modified `age` seconds before `now`.
    QString plant(int dir, const QString &name, qint64 age, const QByteArray &text = "report")
    {
        const QString path = folders.write(folderName(dir) + u'/' + name, text);
        // The time can be set only through an open file. The checks are EXPECT because ASSERT
        // returns without a value, which a function returning a path cannot do.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        EXPECT_TRUE(file.setFileTime(now.addSecs(-age), QFileDevice::FileModificationTime));
        return path;
    }

    static QString folderName(int dir) { return u"reports-"_s + QString::number(dir); }
    QStringList paths(int count = 2) const
    {
        QStringList list;
        for (int dir = 0; dir < count; ++dir)
            list.append(folders.filePath(folderName(dir)));
        return list;
    }

    static QStringList names(const QList<FeedbackDiagnostics::Crash> &crashes)
    {
        QStringList list;
        for (const FeedbackDiagnostics::Crash &crash : crashes)
            list.append(crash.name);
        return list;
    }

    TempDir folders;
};

TEST_F(FeedbackDiagnosticsCrashTest, TheTenNewestOfTwelveRemainNewestFirst)
{
    // Ages run from 1 to 12 hours and alternate between two folders, so the right order needs both
    // folders merged by date. Numbers 10 and 11, the oldest two, fall out.
    QStringList expected;
    for (int n = 0; n < 12; ++n) {
        const QString name = u"Larkwell-"_s + QString::number(n).rightJustified(2, u'0') + u".ips"_s;
        plant(n % 2, name, 3600 * (n + 1));
        if (n < 10)
            expected.append(name);
    }
    const QList<FeedbackDiagnostics::Crash> crashes = FeedbackDiagnostics::crashesIn(paths(), now);
    EXPECT_EQ(names(crashes), expected);
    // Stops here on an empty list, since first() needs an element.
    ASSERT_FALSE(crashes.isEmpty());
    EXPECT_EQ(crashes.first().date, now.addSecs(-3600));
    EXPECT_EQ(crashes.first().text, u"report"_s);
}

TEST_F(FeedbackDiagnosticsCrashTest, AgeNameAndContentDecideWhichReportsCount)
{
    // The limit of seven days is inclusive: 8 days is out, exactly 7 is in. A date in the future
    // is accepted too and sorts as the newest.
    plant(0, u"Larkwell-old.ips"_s, 8 * day);
    plant(0, u"Larkwell-week.ips"_s, 7 * day);
    plant(0, u"Larkwell-future.ips"_s, -day);
    plant(0, u"Larkwell.ips"_s, 10);
    plant(0, u"agentd-2026.ips"_s, 20);
    // The names from here on fail by suffix or prefix, both of which are matched with their case.
    // The empty report and the folder have fitting names but no content to send.
    plant(0, u"Larkwell-2026.ips.bak"_s, 30);
    plant(0, u"Larkwell-2026.IPS"_s, 30);
    plant(0, u"larkwell-2026.ips"_s, 30);
    plant(0, u"Other-2026.ips"_s, 30);
    plant(0, u"Larkwell-empty.ips"_s, 30, {});
    QDir(folders.filePath(folderName(0))).mkdir(u"Larkwell-folder.ips"_s);

    const QList<FeedbackDiagnostics::Crash> crashes = FeedbackDiagnostics::crashesIn(paths(1), now);
    EXPECT_EQ(names(crashes),
        (QStringList { u"Larkwell-future.ips"_s, u"Larkwell.ips"_s, u"agentd-2026.ips"_s, u"Larkwell-week.ips"_s }));
}

TEST_F(FeedbackDiagnosticsCrashTest, EqualDatesKeepFolderThenListingOrderAndMissingFoldersGiveNothing)
{
    // All three have the same date, so only position decides. Within folder 0, "Larkwell-c"
    // precedes "agentd-b" because capitals sort before small letters; "Larkwell-a" comes last
    // because its folder does.
    plant(1, u"Larkwell-a.ips"_s, 60);
    plant(0, u"agentd-b.ips"_s, 60);
    plant(0, u"Larkwell-c.ips"_s, 60);
    QStringList folderList = paths();
    folderList.prepend(folders.filePath(u"missing"_s));
    EXPECT_EQ(names(FeedbackDiagnostics::crashesIn(folderList, now)),
        (QStringList { u"Larkwell-c.ips"_s, u"agentd-b.ips"_s, u"Larkwell-a.ips"_s }));
}

TEST_F(FeedbackDiagnosticsCrashTest, AReportContributesItsFirstBytesWithACutCharacterReplaced)
{
    // "é" is two bytes; the 200,000th byte is the first half of one.
    const QByteArray text = QByteArray(199999, 'x') + QByteArray("\xc3\xa9").repeated(50001);
    ASSERT_EQ(text.size(), 300001);
    plant(0, u"Larkwell-big.ips"_s, 60, text);
    const QList<FeedbackDiagnostics::Crash> crashes = FeedbackDiagnostics::crashesIn(paths(1), now);
    ASSERT_EQ(crashes.size(), 1);
    // 199,999 letters and one replacement character for the lone first byte of "é"; the second
    // byte lies beyond the limit.
    EXPECT_EQ(crashes[0].text, QString(199999, u'x') + u"\uFFFD"_s);
}

TEST(FeedbackDiagnosticsTest, TheInitialiserKeepsTheLastThreeHundredErrorLines)
{
    QStringList lines;
    // Counted from 1, so the 300 lines kept are 51 to 350.
    for (int n = 1; n <= 350; ++n)
        lines.append(u"line "_s + QString::number(n));
    const FeedbackDiagnostics diagnostics({}, {}, std::nullopt, lines, {});
    ASSERT_EQ(diagnostics.appErrors.size(), 300);
    EXPECT_EQ(diagnostics.appErrors.first(), u"line 51"_s);
    EXPECT_EQ(diagnostics.appErrors.last(), u"line 350"_s);
    const QJsonArray written = QJsonDocument::fromJson(diagnostics.json()).object().value(u"appErrors"_s).toArray();
    EXPECT_EQ(written.size(), 300);
    EXPECT_EQ(written.first().toString(), u"line 51"_s);
}

FeedbackDiagnostics sample()
{
    // The summary keys are given out of order and the place and log contain slashes, so sorting
    // and escaping can be seen in the output.
    return FeedbackDiagnostics(
        { { u"version"_s, u"0.1.0"_s }, { u"thisMac"_s, u"ready"_s }, { u"bundle"_s, u"larkwell"_s } },
        { { u"agt-1"_s, u"claude"_s, u"cloud/us"_s, u"running"_s } }, u"path /var/log/agentd\n"_s,
        { u"2026-03-10T09:00:00Z [cloud] failed"_s },
        { { u"Larkwell-1.ips"_s, QDateTime(QDate(2026, 3, 9), QTime(8, 7, 6), Qt::UTC), u"frame 0"_s } });
}

TEST(FeedbackDiagnosticsTest, JsonIsPrettyWithSortedKeysUnescapedSlashesAndWholeSecondDates)
{
    const QByteArray json = sample().json();
    // Compares the first place each text occurs. Both must be found: a missing first one would
    // give -1 and otherwise pass as coming earlier.
    const auto before = [&json](const char *a, const char *b) {
        const qsizetype first = json.indexOf(a);
        const qsizetype second = json.indexOf(b);
        return first >= 0 && second >= 0 && first < second;
    };
    EXPECT_TRUE(before("\"agentdLog\"", "\"agents\""));
    EXPECT_TRUE(before("\"agents\"", "\"appErrors\""));
    EXPECT_TRUE(before("\"appErrors\"", "\"crashes\""));
    EXPECT_TRUE(before("\"crashes\"", "\"summary\""));
    EXPECT_TRUE(before("\"id\"", "\"place\""));
    EXPECT_TRUE(before("\"place\"", "\"runtime\""));
    EXPECT_TRUE(before("\"runtime\"", "\"state\""));
    EXPECT_TRUE(before("\"date\"", "\"name\""));
    EXPECT_TRUE(before("\"name\"", "\"text\""));
    EXPECT_TRUE(before("\"bundle\"", "\"thisMac\""));
    EXPECT_TRUE(before("\"thisMac\"", "\"version\""));
    EXPECT_TRUE(json.contains("\"cloud/us\""));
    EXPECT_TRUE(json.contains("/var/log/agentd"));
    EXPECT_FALSE(json.contains("\\/"));
    // The crash was dated 08:07:06 UTC; no fraction of a second is written.
    EXPECT_TRUE(json.contains("\"2026-03-09T08:07:06Z\""));
    EXPECT_TRUE(json.contains("\n    \""));
}

TEST(FeedbackDiagnosticsTest, DecodingReadsWhatJsonWrites)
{
    EXPECT_EQ(FeedbackDiagnostics::decode(sample().json()), sample());

    // The log is the part that may be absent, while the keys tried below are required.
    FeedbackDiagnostics noLog = sample();
    noLog.agentdLog.reset();
    EXPECT_EQ(FeedbackDiagnostics::decode(noLog.json()), noLog);

    for (const char *key : { "summary", "agents", "appErrors", "crashes" }) {
        SCOPED_TRACE(key);
        // A fresh object each time, so exactly one key is missing.
        QJsonObject object = sample().encode();
        object.remove(QString::fromLatin1(key));
        EXPECT_THROW((void)FeedbackDiagnostics::decode(object), DecodingError);
    }
    // A date that cannot be read fails the whole decoding; the crash is not silently dropped.
    QJsonObject badDate = sample().encode();
    badDate[u"crashes"_s]
        = QJsonArray { QJsonObject { { u"name"_s, u"x"_s }, { u"date"_s, u"yesterday"_s }, { u"text"_s, u""_s } } };
    EXPECT_THROW((void)FeedbackDiagnostics::decode(badDate), DecodingError);
}

} // namespace
} // namespace quenby
