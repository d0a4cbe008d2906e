/*
 * Checks how an import report becomes JSON and is read back, as an object through encode and as
 * bytes through json. One fixture builds a filled report and one list of keys drives the loops
 * that go key by key, so a new list of findings has to be added to both. The cases cover an empty
 * report, the round trip, the layout of the text, input that must be refused, and writing to disk.
 * The round trips compare reports with their own equality, so a field lost on the way shows up
 * just where the fixture gives it a value other than the default.
 */
#include "Runtimes/ProviderHomeImportReport.h"

#include "Support/DecodingError.h"
#include "Support/JsonText.h"
#include "Support/TempDir.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using quenby::test::jsonObject;
using quenby::test::TempDir;
using ImportReport = quenby::ProviderHome::ImportReport;

namespace {

// The order matters: OnlyFindingsCountAsFindings pairs these keys by index with its member
// pointers, so both lists must change together.
const QStringList importReportListKeys = {u"skippedLinks"_s, u"absolutePathsOutsideFolder"_s,
    u"macOnlyCommands"_s, u"mcpServersNeedingSecrets"_s, u"pluginsWithoutDependencies"_s, u"leftBehind"_s,
    u"largeItems"_s, u"errors"_s};

// A report with every field set to something of its own.
ImportReport fullImportReport()
{
    const auto finding = [](const QString &file, std::optional<qint64> line) {
        return ImportFinding{file, line, u"found in "_s + file};
    };
    // Values are given by position, so they follow the order of the fields. The findings mix
    // present and absent line numbers, and one list holds two entries, so the round trip covers
    // those forms as well.
    return ImportReport{7, 9007199254740993, 2, {finding(u"skills/link"_s, std::nullopt)},
        {finding(u"CLAUDE.md"_s, 4)}, {finding(u"hooks/say.sh"_s, 2)}, {finding(u"settings.json"_s, std::nullopt)},
        {}, {finding(u"projects"_s, std::nullopt), finding(u"skills/shared"_s, std::nullopt)},
        {finding(u"plugins/marketplaces/a"_s, std::nullopt)}, {finding(u"unreadable.txt"_s, std::nullopt)}};
}

} // namespace

TEST(ProviderHomeImportReportTest, EmptyReportWritesEveryKey)
{
    const ImportReport report;
    EXPECT_FALSE(report.hasFindings());
    EXPECT_EQ(report.encode(), jsonObject(R"({
        "files": 0, "bytes": 0, "skipped": 0, "skippedLinks": [], "absolutePathsOutsideFolder": [],
        "macOnlyCommands": [], "mcpServersNeedingSecrets": [], "pluginsWithoutDependencies": [],
        "leftBehind": [], "largeItems": [], "errors": []})"));
}

TEST(ProviderHomeImportReportTest, OnlyFindingsCountAsFindings)
{
    // Counts alone, even of skipped items, do not make a report worth showing; hasFindings looks
    // at the lists.
    ImportReport counted;
    counted.files = 3;
    counted.bytes = 100;
    counted.skipped = 1;
    EXPECT_FALSE(counted.hasFindings());

    const ImportFinding finding{u"f"_s, std::nullopt, u"d"_s};
    const QList<QList<ImportFinding> ImportReport::*> lists = {&ImportReport::skippedLinks,
        &ImportReport::absolutePathsOutsideFolder, &ImportReport::macOnlyCommands,
        &ImportReport::mcpServersNeedingSecrets, &ImportReport::pluginsWithoutDependencies,
        &ImportReport::leftBehind, &ImportReport::largeItems, &ImportReport::errors};
    for (qsizetype i = 0; i < lists.size(); ++i) {
        SCOPED_TRACE(importReportListKeys.at(i).toStdString());
        // A fresh report for each pass leaves one list filled at a time, so a list that
        // hasFindings overlooks cannot hide behind another.
        ImportReport report;
        (report.*lists.at(i)).append(finding);
        EXPECT_TRUE(report.hasFindings());
        // Each list is written under its own key.
        EXPECT_EQ(report.encode().value(importReportListKeys.at(i)).toArray().size(), 1);
    }
}

TEST(ProviderHomeImportReportTest, FullReportSurvivesTheFileForm)
{
    const ImportReport report = fullImportReport();
    EXPECT_TRUE(report.hasFindings());
    EXPECT_EQ(ImportReport::decode(report.encode()), report);
    // A byte count beyond the exact range of a double stays exact.
    const QByteArray json = report.json();
    // The value is 2^53 + 1. Passed through a double it would come out as 9007199254740992, so
    // finding the exact digits shows the number was written as an integer.
    EXPECT_TRUE(json.contains("9007199254740993"));
    EXPECT_EQ(ImportReport::decode(json), report);
}

TEST(ProviderHomeImportReportTest, FileFormIsIndentedWithKeysInOrder)
{
    const QString json = QString::fromUtf8(fullImportReport().json());
    EXPECT_TRUE(json.startsWith(u"{\n"_s));
    QStringList topKeys;
    // Exactly four spaces before the quote means the first level of indentation; keys inside a
    // finding sit deeper and do not match. Without the multiline option ^ would match at the start
    // of the text alone.
    static const QRegularExpression topKey(u"^ {4}\"([A-Za-z]+)\":"_s, QRegularExpression::MultilineOption);
    for (auto it = topKey.globalMatch(json); it.hasNext();)
        topKeys.append(it.next().captured(1));
    QStringList sorted = QStringList{u"files"_s, u"bytes"_s, u"skipped"_s} + importReportListKeys;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(topKeys, sorted);
}

TEST(ProviderHomeImportReportTest, ReadingRequiresEveryKey)
{
    // Each pass removes one key from a copy, so the refusal can come from that key alone.
    const QJsonObject full = fullImportReport().encode();
    const QStringList keys = QStringList{u"files"_s, u"bytes"_s, u"skipped"_s} + importReportListKeys;
    for (const QString &key : keys) {
        SCOPED_TRACE(key.toStdString());
        QJsonObject missing = full;
        missing.remove(key);
        EXPECT_THROW((void)ImportReport::decode(missing), DecodingError);
    }

    struct Case
    {
        const char *name;
        QByteArray json;
    };
    const QList<Case> broken = {
        {"not JSON", "{"},
        {"an array", "[]"},
        {"count as text", R"({"files": "1"})"},
        {"finding without detail", R"({"errors": [{"file": "x"}]})"},
        {"finding that is not an object", R"({"errors": ["x"]})"},
    };
    for (const Case &c : broken) {
        SCOPED_TRACE(c.name);
        QJsonObject object = full;
        const QJsonObject patch = jsonObject(c.json);
        for (auto it = patch.begin(); it != patch.end(); ++it)
            object.insert(it.key(), it.value());
        // Text that yields no members goes to decode as raw bytes. The other patches are laid over
        // a complete report, so {"files": "1"} fails for its type and not because other keys are
        // absent.
        if (patch.isEmpty())
            EXPECT_THROW((void)ImportReport::decode(c.json), DecodingError);
        else
            EXPECT_THROW((void)ImportReport::decode(object), DecodingError);
    }
}

TEST(ProviderHomeImportReportTest, WriteReplacesTheFileWhole)
{
    TempDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.write(ImportReport::fileName, "an older report that is longer than the new one");

    const ImportReport report = fullImportReport();
    EXPECT_EQ(report.write(path), std::nullopt);
    // Comparing the exact bytes shows that nothing of the older text is left behind.
    EXPECT_EQ(dir.read(ImportReport::fileName), report.json());
    EXPECT_EQ(ImportReport::decode(dir.read(ImportReport::fileName)), report);

    // The parent folders do not exist. The write must report this as a message in its result, and
    // must leave no file there.
    const QString nowhere = dir.filePath(u"missing/folder/"_s + ImportReport::fileName);
    const std::optional<QString> failure = report.write(nowhere);
    ASSERT_TRUE(failure.has_value());
    EXPECT_FALSE(failure->isEmpty());
    EXPECT_FALSE(QFile::exists(nowhere));
}
