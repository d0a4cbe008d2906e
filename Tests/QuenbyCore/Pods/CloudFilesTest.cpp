/*
 * Pins the rules for a pod's files as text and as choices: fixed folders, names that avoid a
 * clash, paths typed into a terminal, and which pods may be browsed or used. Most tests are tables
 * whose rows go through one CloudFiles function, with SCOPED_TRACE naming the row that failed. Pod
 * records are made by filesTestRecord and recognised by filesTestId, which must build ids the same
 * way. The pod tests build on one another's rules: the browsable order decides which pod
 * anyRunning picks.
 */
#include "Pods/CloudFiles.h"

#include "Agentd/NativeCommand.h"
#include "Pods/CloudSessionRecord.h"

#include "Support/JsonText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

const CloudFileLocation filesTestPod
    = CloudFileLocation::machine(QUuid::fromString(u"5d0c9a2e-8f1b-4c3d-9e7a-6b5c4d3e2f1a"_s));

// A workspace pod (no folder on a computer) in `phase`, its id ending in `idDigit`.
CloudSessionRecord filesTestRecord(char idDigit, const QString &project, CloudPhase phase,
    std::optional<CloudLifecycle> lifecycle = std::nullopt, std::optional<QString> localPath = std::nullopt)
{
    // Decoding a small JSON record fills the fields that no test sets; the ones that matter are
    // then overwritten, the "cloud" phase in the text included.
    CloudSessionRecord record = CloudSessionRecord::decode(test::jsonObject(
        R"({"id":"5d0c9a2e-8f1b-4c3d-9e7a-6b5c4d3e2f1a","device":"c1d2e3f4-a5b6-4c7d-8e9f-0a1b2c3d4e5f",)"
        R"("agent":"claude","project":"p","machine":"standard","phase":"cloud","revision":1})"));
    // The digit completes the last group of twelve, so '1' gives an id ending in 000000000001. It
    // must be a hexadecimal digit, or the text is no id and QUuid returns the null one.
    record.id = QUuid::fromString(u"00000000-0000-0000-0000-00000000000"_s + QChar::fromLatin1(idDigit));
    record.project = project;
    record.phase = phase;
    record.lifecycle = lifecycle;
    record.localPath = std::move(localPath);
    return record;
}

// Must stay in step with the id built in filesTestRecord, as the expectations find records by it.
QUuid filesTestId(char idDigit)
{
    return QUuid::fromString(u"00000000-0000-0000-0000-00000000000"_s + QChar::fromLatin1(idDigit));
}

TEST(CloudFilesTest, TypedPathsLeaveOutNamesWithControlCharacters)
{
    // A line feed would run what was typed so far; escape and C1 controls steer the terminal.
    const QString controls[]
        = { u"\n"_s, u"\r"_s, u"\t"_s, u"\x1b[A"_s, QString(QChar(0)), u"\x7f"_s, u"\u0085"_s, u"\u009b"_s, u"\x1f"_s };
    for (const QString &control : controls) {
        SCOPED_TRACE(control.toUtf8().toHex().toStdString());
        // The whole path is left out, not just its control character: what remained would name a
        // different file. Its neighbours are still typed.
        EXPECT_EQ(
            CloudFiles::typedPaths({ u"/ok"_s, u"/x"_s + control + u"; rm -rf ~"_s, u"/fine"_s }), u"'/ok' '/fine' "_s);
    }
    // With every path left out the result is the same lone space as for an empty list.
    EXPECT_EQ(CloudFiles::typedPaths({ u"/only\n"_s }), u" "_s);
    // Printable characters beyond ASCII stay.
    EXPECT_EQ(CloudFiles::typedPaths({ u"/caf\u00e9 \u00a0\u2028"_s }), u"'/caf\u00e9 \u00a0\u2028' "_s);
}

TEST(CloudFilesTest, TypedPathsRunAsTheSameNamesInAShell)
{
    // Each name holds something a shell would act on if the quoting failed: a single quote, spaces
    // with double quotes and a variable, and a backslash.
    const QStringList paths { u"/tmp/it's"_s, u"a \"b\" $c"_s, u"back\\slash"_s };
    // The shell's printf repeats its format for each argument, so every path that arrives as one
    // argument prints as one line. A name split at its spaces would give extra lines.
    const auto result = NativeCommand::runBlocking(
        u"/bin/sh"_s, { u"-c"_s, u"printf '%s\\n' "_s + CloudFiles::typedPaths(paths) }, std::nullopt, 10, true);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(QString::fromUtf8(result.output), paths.join(u'\n') + u'\n');
}

} // namespace

TEST(CloudFilesTest, FixedFoldersOfAPod)
{
    // These paths are spelled out rather than derived from each other, so a change to one constant
    // shows up even if the others follow it.
    EXPECT_EQ(CloudFiles::home(), u"/home/larkwell"_s);
    EXPECT_EQ(CloudFiles::machineRoot(), u"/home/larkwell/Projects"_s);
    EXPECT_EQ(CloudFiles::drops(), u"/home/larkwell/Projects/.drops"_s);
    // The id that stands for no pod is the null id, so isNull is enough to recognise it.
    EXPECT_TRUE(CloudFiles::noPod().isNull());
    EXPECT_EQ(CloudFiles::noPod().toString(QUuid::WithoutBraces), u"00000000-0000-0000-0000-000000000000"_s);
    EXPECT_EQ(CloudFiles::root(filesTestPod), u"/home/larkwell"_s);
    EXPECT_EQ(CloudFiles::trashRoot(filesTestPod), u"/home/larkwell/.Trash"_s);
}

TEST(CloudFilesTest, OnlyHomeItselfHidesThePodsOwnFiles)
{
    // The names are hidden only for the exact text of home. Even "/home/larkwell/" with its slash
    // hides nothing, so callers have to pass the directory without one.
    EXPECT_EQ(CloudFiles::hidden(filesTestPod, u"/home/larkwell"_s),
        (QSet<QString> { u".larkwell-work"_s, u".larkwell-snapshot.tar.zst"_s }));
    for (const QString &directory :
        { u"/home/larkwell/"_s, u"/home/larkwell/Projects"_s, u"/tmp"_s, u"/home/larkwell-old"_s, QString() }) {
        SCOPED_TRACE(directory.toStdString());
        EXPECT_TRUE(CloudFiles::hidden(filesTestPod, directory).isEmpty());
    }
}

TEST(CloudFilesTest, TrashStampIsUtcWithoutColons)
{
    // 23:08:09 at three hours behind UTC is 02:08:09 on the next day, so the date in the stamp
    // changes as well as the hour.
    const QDateTime date(QDate(2024, 5, 6), QTime(23, 8, 9), QTimeZone(-3 * 3600));
    const QString stamp = CloudFiles::trashStamp(date);
    EXPECT_EQ(stamp, u"2024-05-07T02-08-09Z"_s);
    EXPECT_FALSE(stamp.contains(u':'));
    // A year below 1000 is padded to four digits, which keeps the stamps the same width.
    EXPECT_EQ(CloudFiles::trashStamp(QDateTime(QDate(987, 1, 2), QTime(3, 4, 5), QTimeZone::utc())),
        u"0987-01-02T03-04-05Z"_s);
}

TEST(CloudFilesTest, NumberedNameCountsFromTwoBeforeTheExtension)
{
    struct Case
    {
        const char *label;
        QString name;
        QSet<QString> taken;
        QString expected;
    };
    // A name that is free stays as it is, even when its numbered forms are taken. Otherwise
    // counting starts at 2 and takes the first gap: with "report.pdf" and "report 2.pdf" taken the
    // answer is "report 3.pdf". The number goes before the last dot, unless that dot is the first
    // character.
    const QList<Case> cases {
        { "free name unchanged", u"report.pdf"_s, { u"report 2.pdf"_s, u"report 3.pdf"_s }, u"report.pdf"_s },
        { "first free number", u"report.pdf"_s, { u"report.pdf"_s, u"report 2.pdf"_s }, u"report 3.pdf"_s },
        { "last dot only", u"archive.tar.gz"_s, { u"archive.tar.gz"_s }, u"archive.tar 2.gz"_s },
        { "leading dot is no extension", u".profile"_s, { u".profile"_s }, u".profile 2"_s },
        { "no dot", u"Makefile"_s, { u"Makefile"_s }, u"Makefile 2"_s },
        { "trailing dot", u"notes."_s, { u"notes."_s }, u"notes 2."_s },
        { "case counts", u"Report.pdf"_s, { u"report.pdf"_s }, u"Report.pdf"_s },
        // "é" written as one character and as "e" with a combining accent is the same name.
        { "composition does not count", u"caf\u00e9.txt"_s, { u"cafe\u0301.txt"_s }, u"caf\u00e9 2.txt"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(CloudFiles::numberedName(c.name, c.taken), c.expected);
        // Undoing a move has to pick its name by the same rule, so both functions run over the
        // same table.
        EXPECT_EQ(CloudFiles::undoDestination(c.name, c.taken), c.expected);
    }
}

TEST(CloudFilesTest, NumberedNamesNeverYieldTheSameNameTwice)
{
    // Each name handed out counts as taken for the ones after it. "a.txt" is taken at the start,
    // so its three requests become 2, 3 and 4, and the unrelated "b" in between does not disturb
    // the count.
    EXPECT_EQ(CloudFiles::numberedNames({ u"a.txt"_s, u"a.txt"_s, u"b"_s, u"a.txt"_s }, { u"a.txt"_s }),
        (QStringList { u"a 2.txt"_s, u"a 3.txt"_s, u"b"_s, u"a 4.txt"_s }));
    // With nothing taken the first "x" keeps its name and only the second is numbered.
    EXPECT_EQ(CloudFiles::numberedNames({ u"x"_s, u"x"_s }, {}), (QStringList { u"x"_s, u"x 2"_s }));
    EXPECT_TRUE(CloudFiles::numberedNames({}, { u"a"_s }).isEmpty());
}

TEST(CloudFilesTest, PasteNameUsesTheGivenTimeZone)
{
    // Half an hour before the new year in UTC; two hours further east it is 01:30:05 on 1 January
    // 2025, so year, month and day all have to come from the given zone.
    const QDateTime date(QDate(2024, 12, 31), QTime(23, 30, 5), QTimeZone::utc());
    EXPECT_EQ(CloudFiles::pasteName(date, QTimeZone::utc()), u"paste-20241231-233005.png"_s);
    EXPECT_EQ(CloudFiles::pasteName(date, QTimeZone(2 * 3600)), u"paste-20250101-013005.png"_s);
}

TEST(CloudFilesTest, TypedPathsAreSingleQuotedWithATrailingSpace)
{
    struct Case
    {
        QStringList paths;
        QString expected;
    };
    // A single quote cannot be escaped inside single quotes, so the quoting ends, an escaped quote
    // follows, and the quoting starts again. "$" and backticks need nothing more. An empty path
    // still types '' and so remains an argument, while an empty list types only the space.
    const QList<Case> cases {
        { {}, u" "_s },
        { { u"/tmp/it's"_s }, u"'/tmp/it'\\''s' "_s },
        { { u"/a b"_s, u"/$HOME/`x`"_s }, u"'/a b' '/$HOME/`x`' "_s },
        { { QString() }, u"'' "_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        EXPECT_EQ(CloudFiles::typedPaths(c.paths), c.expected);
    }
}

TEST(CloudFilesTest, PasteDecisionTable)
{
    using CloudFiles::PasteDecision;
    struct Case
    {
        bool running;
        bool text;
        bool image;
        PasteDecision expected;
    };
    // All eight combinations are listed. With nothing running the paste passes through whatever
    // the clipboard holds; otherwise text wins over an image, and an image counts only when there
    // is no text.
    const QList<Case> cases {
        { false, true, true, PasteDecision::passthrough },
        { false, true, false, PasteDecision::passthrough },
        { false, false, true, PasteDecision::passthrough },
        { false, false, false, PasteDecision::passthrough },
        { true, true, true, PasteDecision::text },
        { true, true, false, PasteDecision::text },
        { true, false, true, PasteDecision::image },
        { true, false, false, PasteDecision::passthrough },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.running << c.text << c.image);
        // The function takes text, image and then running, while the table puts running first; all
        // three are bool, so a mix-up would compile.
        EXPECT_EQ(CloudFiles::paste(c.text, c.image, c.running), c.expected);
    }
}

TEST(CloudFilesTest, SidebarListsRunningAndParkedWorkspacePodsWithTheirState)
{
    using CloudFiles::LocationState;
    struct Case
    {
        const char *name;
        CloudPhase phase;
        std::optional<CloudLifecycle> lifecycle;
        std::optional<QString> localPath;
        std::optional<LocationState> state; // absent: not listed
    };
    // Phase is looked at first: cloud is running, and returning, preparing or unknown is starting.
    // For failed and local the lifecycle decides: archived, suspended or unknown lists the pod as
    // stopped, while active or none leaves it out. A record with a local path is not listed, even
    // in the cloud.
    const QList<Case> cases {
        { "in the cloud", CloudPhase::cloud, std::nullopt, std::nullopt, LocationState::running },
        { "returning", CloudPhase::returning, std::nullopt, std::nullopt, LocationState::starting },
        { "preparing", CloudPhase::preparing, CloudLifecycle::active, std::nullopt, LocationState::starting },
        { "unknown phase", CloudPhase::unknown, std::nullopt, std::nullopt, LocationState::starting },
        { "failed and archived", CloudPhase::failed, CloudLifecycle::archived, std::nullopt, LocationState::stopped },
        { "local and suspended", CloudPhase::local, CloudLifecycle::suspended, std::nullopt, LocationState::stopped },
        { "local, lifecycle unknown", CloudPhase::local, CloudLifecycle::unknown, std::nullopt,
            LocationState::stopped },
        { "failed and active", CloudPhase::failed, CloudLifecycle::active, std::nullopt, std::nullopt },
        { "local without lifecycle", CloudPhase::local, std::nullopt, std::nullopt, std::nullopt },
        { "folder pod in the cloud", CloudPhase::cloud, std::nullopt, u"/work/site"_s, std::nullopt },
        { "folder pod suspended", CloudPhase::local, CloudLifecycle::suspended, u"/work/site"_s, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<CloudFiles::SidebarEntry> entries
            = CloudFiles::sidebar({ filesTestRecord('1', u"site"_s, c.phase, c.lifecycle, c.localPath) });
        if (!c.state) {
            EXPECT_TRUE(entries.isEmpty());
            continue;
        }
        // Stops the test if the list is empty, since reading the first entry would then be out of
        // range.
        ASSERT_EQ(entries.size(), 1);
        EXPECT_EQ(entries[0],
            (CloudFiles::SidebarEntry { CloudFileLocation::machine(filesTestId('1')), u"site"_s, u"~"_s, *c.state }));
        // The entry is identified by its location, so two pods with the same project name remain
        // separate rows.
        EXPECT_EQ(entries[0].id(), CloudFileLocation::machine(filesTestId('1')));
    }
}

TEST(CloudFilesTest, BrowsablePodsComeInFileManagerOrderOfProject)
{
    // Record 4 is local and active, so it is not browsable and has to disappear from the result.
    const QList<CloudSessionRecord> records {
        filesTestRecord('1', u"site10"_s, CloudPhase::cloud),
        filesTestRecord('2', u"Beta"_s, CloudPhase::cloud),
        filesTestRecord('3', u"site2"_s, CloudPhase::starting),
        filesTestRecord('4', u"alpha"_s, CloudPhase::local, CloudLifecycle::active),
        filesTestRecord('5', u"alpha"_s, CloudPhase::cloud),
        filesTestRecord('6', u"alpha"_s, CloudPhase::local, CloudLifecycle::suspended),
    };
    QList<QUuid> order;
    for (const CloudSessionRecord &record : CloudFiles::browsable(records))
        order.append(record.id);
    // Projects come as alpha, Beta, site2, site10: case is ignored and 2 comes before 10. The two
    // pods named "alpha" come as 5 then 6, which is both their input order and their id order.
    EXPECT_EQ(order,
        (QList<QUuid> { filesTestId('5'), filesTestId('6'), filesTestId('2'), filesTestId('3'), filesTestId('1') }));
}

TEST(CloudFilesTest, MachineIsTheLocationsIdOnlyWhileItsPodIsInTheCloud)
{
    // One pod in the cloud, one still starting, and one in the cloud that belongs to a local
    // folder; only the first may give its id.
    const QList<CloudSessionRecord> records {
        filesTestRecord('1', u"a"_s, CloudPhase::cloud),
        filesTestRecord('2', u"b"_s, CloudPhase::starting),
        filesTestRecord('3', u"c"_s, CloudPhase::cloud, std::nullopt, u"/work/c"_s),
    };
    const auto at = [](char digit) { return CloudFileLocation::machine(filesTestId(digit)); };
    EXPECT_EQ(CloudFiles::machine(at('1'), records, {}), filesTestId('1'));
    // The set of other pods does not take the answer away from a pod in the cloud, and on the next
    // line being in the set does not help one that is only starting.
    EXPECT_EQ(CloudFiles::machine(at('1'), records, { filesTestId('2') }), filesTestId('1'));
    EXPECT_EQ(CloudFiles::machine(at('2'), records, { filesTestId('2') }), std::nullopt);
    EXPECT_EQ(CloudFiles::machine(at('3'), records, {}), std::nullopt);
    // A location whose pod has no record gives nothing.
    EXPECT_EQ(CloudFiles::machine(at('9'), records, {}), std::nullopt);
}

TEST(CloudFilesTest, AnyRunningPrefersAConnectedPodAndFallsBackToTheFirst)
{
    // Browsable order is by project: "a" (4), "b" (1), "c" (2), "d" (3, starting).
    const QList<CloudSessionRecord> records {
        filesTestRecord('1', u"b"_s, CloudPhase::cloud),
        filesTestRecord('2', u"c"_s, CloudPhase::cloud),
        filesTestRecord('3', u"d"_s, CloudPhase::starting),
        filesTestRecord('4', u"a"_s, CloudPhase::cloud),
    };
    EXPECT_EQ(CloudFiles::anyRunning(records, {}), filesTestId('4'));
    // Both 1 and 2 are connected, and 1 wins because its project "b" comes before "c", not because
    // of its place in the set.
    EXPECT_EQ(CloudFiles::anyRunning(records, { filesTestId('2'), filesTestId('1') }), filesTestId('1'));
    // Pod 3 is connected but still starting, so it does not count and the first running pod, 4, is
    // taken.
    EXPECT_EQ(CloudFiles::anyRunning(records, { filesTestId('3') }), filesTestId('4'));
    EXPECT_EQ(CloudFiles::anyRunning({ filesTestRecord('3', u"d"_s, CloudPhase::starting) }, { filesTestId('3') }),
        std::nullopt);
    EXPECT_EQ(CloudFiles::anyRunning({}, {}), std::nullopt);
}
