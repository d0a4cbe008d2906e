/*
 * Drives the in-memory sample reader through browse, search, preview, diff and versions, then
 * through a session and a model built on top of it. Most tests take a reader from FilesSamples,
 * run one coroutine to its end with runTask and compare the answer with the same fixtures the
 * reader was built from. Refusals go through sampleRefusal, which turns a thrown CloudFailure into
 * its code. The two hanging tests replace real waiting with a VirtualSleep, so time passes only
 * when the test advances it. The last test uses the shared sample registry of FilesModel and has
 * to empty it again.
 */
#include "Shell/AgentFiles/Renders/FilesSampleReader.h"

#include "Cloud/CloudFailure.h"
#include "Files/FilesSession.h"
#include "Shell/AgentFiles/FilesModel.h"
#include "Shell/AgentFiles/Renders/FilesSamples.h"
#include "Shell/Models/PlatformModel.h"

#include "Support/RunTask.h"
#include "Support/VirtualSleep.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// The code a read fails with; none when it answered.
template<typename T> std::optional<QString> sampleRefusal(QCoro::Task<T> task)
{
    // The answer itself is dropped, so an empty result says only that the read finished. Just
    // CloudFailure is caught: any other exception leaves the helper and fails the test that called
    // it.
    try {
        runTask(std::move(task));
    } catch (const CloudFailure &failure) {
        return failure.code();
    }
    return std::nullopt;
}

// The version named here is not one the tests expect back: the diff test finds the fixture's own
// base in the answer, whatever was asked since.
const FilesSince sampleSince { FilesSince::Version { u"v"_s } };

TEST(FilesSampleReaderTest, BrowsingAnswersWholeFoldersAndRefusesOnesNotInTheTree)
{
    const auto reader = FilesSamples::standardReader();
    // A reader that honoured the limit would give 2 entries, and one that honoured the cursor
    // would start past the seventh. Getting all 7 with no next cursor shows that both are ignored.
    const FilesListing root = runTask(reader->browse(QString(), u"o:7"_s, 2));
    // Cursor and limit asked for change nothing: every folder is one page.
    EXPECT_EQ(root.entries.size(), 7);
    EXPECT_EQ(root.source, FilesSource::live);
    EXPECT_FALSE(root.next);
    const struct
    {
        QString path;
        std::optional<QString> code;
    } cases[] = {
        { u"src/routes"_s, std::nullopt },
        { u"docs/notes"_s, u"file_not_found"_s },
        { u"/src"_s, u"file_not_found"_s },
        { u"src/routes/prices.ts"_s, u"file_not_found"_s },
    };
    // Paths are matched exactly as folder keys. "src/routes" is found, while a leading slash, an
    // unknown folder and the path of a file all end in the same file_not_found.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(sampleRefusal(reader->browse(c.path, std::nullopt, std::nullopt)), c.code);
    }
}

TEST(FilesSampleReaderTest, EverySearchClaimsALargeTotalAndTheSameNextCursor)
{
    const struct
    {
        const char *name;
        QList<FilesMatch> matches;
        qint64 total;
    } cases[] = {
        { "fixture matches", FilesSamples::matches(), 12'431 },
        { "the large page", FilesSamples::largePage(), 12'431 },
        { "no matches", {}, 12'431 },
        { "more matches than the claim", QList<FilesMatch>(12'500, FilesSamples::matches().first()), 12'500 },
    };
    // The total is the larger of 12'431 and the number of matches: an empty list still claims
    // 12'431, while 12'500 matches raise the claim to 12'500, so a total is not below what the
    // page holds.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case replaces the reader's matches, so each gets a reader of its own.
        const auto reader = FilesSamples::standardReader();
        reader->matches = c.matches;
        // The query fits none of the fixture paths and the matches still come back whole: the
        // sample search does not filter, it only repeats the query in its answer.
        const FilesSearchResult result = runTask(reader->search(u"zzz-nothing"_s, u"o:500"_s));
        EXPECT_EQ(result.query, u"zzz-nothing"_s);
        EXPECT_EQ(result.total, c.total);
        // Asked from o:500, the answer names o:500 as the next cursor again. A caller that keeps
        // following next does not reach an end.
        EXPECT_EQ(result.next, u"o:500"_s);
        EXPECT_FALSE(result.partial);
        EXPECT_EQ(result.matches, c.matches);
    }
}

TEST(FilesSampleReaderTest, PreviewsTakeSizeAndTimeFromTheListingThatHoldsTheFile)
{
    // The asleep listing dates CHANGELOG.md 3600 seconds before the sample clock, so the expected
    // time is derived from that clock and not from the real one.
    const QDateTime hourAgo = FilesSamples::now().addSecs(-3600);
    const struct
    {
        const char *name;
        std::shared_ptr<FilesSampleReader> reader;
        QString path;
        std::optional<QString> code;
        std::optional<qint64> size;
        std::optional<QDateTime> modified;
    } cases[] = {
        { "a file no listing holds", FilesSamples::standardReader(), u"CHANGELOG.md"_s, std::nullopt, std::nullopt,
            std::nullopt },
        { "the same file listed asleep", FilesSamples::asleepReader(), u"CHANGELOG.md"_s, std::nullopt, 9'420,
            hourAgo },
        { "the image", FilesSamples::standardReader(), u"assets/og.png"_s, std::nullopt, 217'088,
            FilesSamples::dated(9, 21, 11, 20) },
        { "a listed file without a preview", FilesSamples::standardReader(), u"src/server.ts"_s, u"file_not_found"_s,
            std::nullopt, std::nullopt },
        { "a top-level file on the local reader", FilesSamples::localReader(), u"prices.ts"_s, std::nullopt, 2'150,
            FilesSamples::now().addSecs(-20) },
    };
    // A preview needs an entry in the reader's previews, while a listing entry is optional.
    // CHANGELOG.md on the standard reader has the first without the second, so it answers with no
    // size and no time; src/server.ts has the second without the first and is refused.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A refused read has no preview to compare, so the case ends here.
        if (c.code) {
            EXPECT_EQ(sampleRefusal(c.reader->preview(c.path)), c.code);
            continue;
        }
        const FilesPreview preview = runTask(c.reader->preview(c.path));
        EXPECT_EQ(preview.path, c.path);
        EXPECT_EQ(preview.size, c.size);
        EXPECT_EQ(preview.modified, c.modified);
        // The expected content is looked up in the same reader that answered, since the local
        // reader keys its files by other paths than the standard one.
        EXPECT_EQ(preview.content, c.reader->previews.value(c.path));
    }
}

TEST(FilesSampleReaderTest, DiffsFollowTheFixtureChangesWhateverTheReadersOwn)
{
    const auto local = FilesSamples::localReader();
    const struct
    {
        QString path;
        std::optional<FilesChangeStatus> status;
        std::optional<qint64> added;
        std::optional<qint64> removed;
        bool hasText;
    } cases[] = {
        { u"src/routes/prices.ts"_s, FilesChangeStatus(u"M"_s), 38, 4, true },
        { u"src/routes/legacy-prices.ts"_s, FilesChangeStatus(u"D"_s), 0, 61, false },
        // The local reader lists it as changed; the fixture does not.
        { u"prices.ts"_s, std::nullopt, std::nullopt, std::nullopt, false },
    };
    // Status and counts are looked up by path in the fixture changes, not in the local reader's
    // list. So prices.ts, which this reader does report as changed, gets a diff with neither
    // status nor counts.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const FilesDiff diff = runTask(local->diff(c.path, sampleSince));
        EXPECT_EQ(diff.path, c.path);
        EXPECT_EQ(diff.status, c.status);
        EXPECT_EQ(diff.added, c.added);
        EXPECT_EQ(diff.removed, c.removed);
        // The two sizes are the same constants for every path, even for the deleted file and for
        // the one the fixture does not know.
        EXPECT_EQ(diff.baseSize, 2'149);
        EXPECT_EQ(diff.nowSize, 2'150);
        EXPECT_EQ(diff.base, FilesSamples::changes().base);
        EXPECT_FALSE(diff.binary);
        EXPECT_FALSE(diff.tooLarge);
        // A missing diff and an empty one count alike as no text. The deleted file is among the
        // changes but has no diff text, so it keeps its 0 and 61 without any.
        EXPECT_EQ(!diff.diff.value_or(QString()).isEmpty(), c.hasText);
    }
    // The list of changes, unlike the diff, does come from the reader's own field: one entry here,
    // against six in the fixture.
    const FilesChangedList own = runTask(local->changed(sampleSince));
    ASSERT_EQ(own.changes.size(), 1);
    EXPECT_EQ(own.changes.first().path, u"prices.ts"_s);
}

TEST(FilesSampleReaderTest, AnAsleepReaderAnswersEverythingAsItsSavedVersion)
{
    const auto reader = FilesSamples::asleepReader();
    const QString id = u"4f2a9c1e7b3d5a8f0e6c2b9d1a4f7e3c5b8d0a2e"_s;
    // Braced initialisers are evaluated left to right, so the five reads run one after another and
    // each has finished before the next starts.
    const QList<FilesSource> sources {
        runTask(reader->browse(QString(), std::nullopt, std::nullopt)).source,
        runTask(reader->browse(u"src"_s, std::nullopt, std::nullopt)).source,
        runTask(reader->search(u"p"_s, std::nullopt)).source,
        runTask(reader->preview(u"README.md"_s)).source,
        runTask(reader->diff(u"README.md"_s, sampleSince)).source,
    };
    for (const FilesSource &source : sources) {
        EXPECT_EQ(source.kind, FilesSource::Kind::version);
        // Asserted, not expected, because the lines below dereference the version.
        ASSERT_TRUE(source.version);
        EXPECT_EQ(source.version->id, id);
        EXPECT_EQ(source.version->reason, u"turn-ended"_s);
        EXPECT_EQ(source.version->savedAt->time(), QTime(9, 58));
    }
    // The versions answer ignores every field of the reader.
    const FilesVersionList versions = runTask(reader->versions());
    EXPECT_EQ(versions.versions, FilesSamples::versions());
    EXPECT_FALSE(versions.more);
}

TEST(FilesSampleReaderTest, AHangingReaderWaitsAnHourOnItsSleepButNeverForADownload)
{
    VirtualSleep sleep;
    // Reader and session share one virtual clock, so a single advance moves both on.
    auto reader = std::make_shared<FilesSampleReader>(FilesSamples::folders(), FilesSamples::previews(), sleep.sleep());
    reader->hang = true;
    FilesSession session(reader, FilesSession::searchDelay, sleep.sleep());
    QCoro::Task<void> loading = session.load();
    // The load has to reach its sleep before the clock is moved; an advance made earlier would not
    // count towards the hour.
    ASSERT_TRUE(spinFor([&] { return sleep.sleeping() > 0; }));
    ASSERT_FALSE(sleep.asked().isEmpty());
    EXPECT_EQ(sleep.asked().first(), std::chrono::milliseconds(3'600'000));
    // One minute short of the hour. Events are processed before the check, so a load that woke too
    // early would have had its chance to fill the root.
    sleep.advance(std::chrono::minutes(59));
    QCoreApplication::processEvents();
    EXPECT_FALSE(session.root().value());

    // The reader is still set to hang and the clock stands still, so a download that waited would
    // not come back here. It is refused at once instead.
    EXPECT_EQ(
        sampleRefusal(reader->download(u"README.md"_s, false, QUrl(u"file:///nowhere"_s))), u"files_unavailable"_s);

    // 59 and 1 minutes make the full 3'600'000 ms, after which the load finishes with the ordinary
    // listing.
    sleep.advance(std::chrono::minutes(1));
    runTask(std::move(loading));
    EXPECT_TRUE(session.root().value());
    EXPECT_EQ(session.browseRows().size(), 7);
}

TEST(FilesSampleReaderTest, AHangEndsWithItsReaderAndTheReadStillAnswers)
{
    VirtualSleep sleep;
    auto reader = std::make_shared<FilesSampleReader>(FilesSamples::folders(), FilesSamples::previews(), sleep.sleep());
    reader->hang = true;
    QCoro::Task<FilesListing> browsing = reader->browse(u"src"_s, std::nullopt, std::nullopt);
    // The reader may be dropped only once the read is inside its wait; otherwise the test would
    // not show a running wait being ended.
    ASSERT_TRUE(spinFor([&] { return sleep.sleeping() == 1; }));
    // This lets go of the test's only reference. The task has to finish without the reader, and
    // still brings the 3 entries of src.
    reader.reset();
    const FilesListing listing = runTask(std::move(browsing));
    EXPECT_EQ(listing.entries.size(), 3);
    // Nothing was moved on: the stop ended the wait, not the clock.
    EXPECT_EQ(sleep.now(), std::chrono::milliseconds(0));
}

TEST(FilesSampleReaderTest, ASeededPlatformTakesTheFilesModelOfTheSampleRegistry)
{
    PlatformModel platform;
    const std::shared_ptr<FilesModel> registered
        = std::make_shared<FilesModel>(u"agt-3f9a2c4b1e07"_s, FilesSamples::standardReader());
    // The registry is shared by the whole process and is looked up by agent id, so the model must
    // be in it before make is called.
    FilesModel::samples().insert(registered->agent(), registered);
    // Shared pointers compare by address: make hands out the registered model itself, not a new
    // one with the same contents.
    EXPECT_EQ(FilesModel::make(u"agt-3f9a2c4b1e07"_s, platform), registered);
    EXPECT_EQ(runTask(FilesModel::supported(u"agt-3f9a2c4b1e07"_s, &platform)), std::optional<bool>(true));
    runTask(registered->session().load());
    EXPECT_EQ(registered->session().browseRows().size(), 7);

    // An id that is not in the registry still gets a model. Its load does not throw; the failure
    // is kept in the session's root.
    const std::shared_ptr<FilesModel> other = FilesModel::make(u"agt-000000000002"_s, platform);
    runTask(other->session().load());
    EXPECT_EQ(other->session().root().failure(), u"unavailable"_s);
    // Left in place, the entry would be handed to any later test in this process that asks for the
    // same agent.
    FilesModel::samples().clear();
}

} // namespace
