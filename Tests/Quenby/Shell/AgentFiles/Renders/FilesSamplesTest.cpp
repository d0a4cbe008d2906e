/*
 * Pins the shared sample data that other tests and renders build on: the clock, folder listings,
 * changes, diffs, search matches, previews and the picture. Each test reads the static
 * FilesSamples functions directly and checks that the sets agree with each other, for example that
 * the base of the changes is one of the versions. Dates are built in the local zone, so the first
 * two tests switch zones around their calls. Counts and generated values are spelled out here, so
 * a change to the fixtures has to be repeated in these expectations.
 */
#include "Shell/AgentFiles/Renders/FilesSamples.h"

#include "Support/ScopedTimeZone.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

TEST(FilesSamplesTest, CalendarDatesKeepTheirLocalTimeInEveryZone)
{
    for (const QByteArray &zone : { QByteArray("UTC"), QByteArray("Pacific/Auckland") }) {
        SCOPED_TRACE(zone.toStdString());
        // Lives for one pass of the loop, so each zone is in force only while its own dates are
        // built and read.
        const ScopedTimeZone inZone(zone);
        const QDateTime saved = FilesSamples::dated(10, 14, 9, 58);
        EXPECT_EQ(saved.date(), QDate(2026, 10, 14));
        EXPECT_EQ(saved.time(), QTime(9, 58));
        // A time built in UTC would fail here in Auckland: 9:58 UTC on that day is 22:58 there. No
        // shift means that the date was made as local time.
        EXPECT_EQ(saved.toLocalTime().time(), QTime(9, 58));
        // The clock itself: 10:44 local, whichever zone built it.
        EXPECT_EQ(FilesSamples::now().time(), QTime(10, 44));
        EXPECT_EQ(FilesSamples::now().date(), QDate(2026, 10, 14));
    }
}

TEST(FilesSamplesTest, ADateTheZoneSkipsFallsBackToTheClock)
{
    // Auckland moves from 02:00 to 03:00 on the last Sunday of September.
    const ScopedTimeZone inZone("Pacific/Auckland");
    // 02:30 lies inside the skipped hour and does not exist in this zone, so the sample clock is
    // returned in its place; 03:30 is just past the gap and is kept.
    EXPECT_EQ(FilesSamples::dated(9, 27, 2, 30), FilesSamples::now());
    EXPECT_EQ(FilesSamples::dated(9, 27, 3, 30).time(), QTime(3, 30));
}

TEST(FilesSamplesTest, TheFolderTreeHoldsEveryListingWhole)
{
    const struct
    {
        QString folder;
        qint64 total;
        QString first;
    } cases[] = {
        { QString(), 7, u"assets"_s },
        { u"src"_s, 3, u"billing"_s },
        { u"src/routes"_s, 3, u"auth.ts"_s },
        { u"src/billing"_s, 2, u"catalog.ts"_s },
        { u"assets"_s, 2, u"brand.sketch"_s },
        { u"test"_s, 1, u"prices.test.ts"_s },
        { u"docs"_s, 1, u"pricing.md"_s },
    };
    const QHash<QString, FilesListing> &folders = FilesSamples::folders();
    // The equal count rules out an extra folder and the contains check below rules out a missing
    // one, so together they fix the exact set.
    EXPECT_EQ(folders.size(), std::size(cases));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        ASSERT_TRUE(folders.contains(c.folder));
        const FilesListing &listing = folders.value(c.folder);
        EXPECT_EQ(listing.path, c.folder);
        EXPECT_EQ(listing.total, c.total);
        EXPECT_EQ(listing.entries.size(), c.total);
        EXPECT_EQ(listing.source, FilesSource::live);
        EXPECT_FALSE(listing.next.has_value());
        EXPECT_EQ(listing.entries.first().name, c.first);
        // A file must have a size and any other entry must have none; the comparison fails in both
        // directions.
        for (const FilesEntry &entry : listing.entries)
            EXPECT_EQ(entry.size.has_value(), entry.kind == FilesEntryKind::file) << entry.name.toStdString();
    }
}

TEST(FilesSamplesTest, TheChangesNameAFileNoListingHoldsAndOnlyTwoPathsHaveADiff)
{
    const FilesChangedList &changes = FilesSamples::changes();
    ASSERT_EQ(changes.changes.size(), 6);
    EXPECT_EQ(changes.total, 6);
    ASSERT_TRUE(changes.base);
    // The base is the second entry of the version list, so reordering the versions breaks the
    // changes too.
    EXPECT_EQ(changes.base->id, FilesSamples::versions().at(1).id);
    EXPECT_EQ(changes.base->savedAt->time(), QTime(10, 42));
    QSet<QString> listed;
    // The listings hold bare names, so full paths are put together from the folder key. The root's
    // key is empty and gets no separator, as "/assets" would match no change.
    for (auto it = FilesSamples::folders().cbegin(); it != FilesSamples::folders().cend(); ++it) {
        for (const FilesEntry &entry : it->entries)
            listed.insert(it.key().isEmpty() ? entry.name : it.key() + u'/' + entry.name);
    }
    const QString gone = u"src/routes/legacy-prices.ts"_s;
    EXPECT_FALSE(listed.contains(gone));
    // The deleted file is reported as a change, yet no folder lists it and no diff exists for it.
    // Callers have to cope with such a path.
    EXPECT_FALSE(FilesSamples::diffs().contains(gone));
    EXPECT_EQ(FilesSamples::diffs().keys().size(), 2);
    for (const FilesChange &change : changes.changes) {
        EXPECT_FALSE(change.binary);
        // This asks whether the counts are present, not whether they are above zero: the deleted
        // file has 0 added lines and passes.
        EXPECT_TRUE(change.added && change.removed) << change.path.toStdString();
    }
    for (const QString &diff : FilesSamples::diffs()) {
        // The text starts at the hunk header, with no file header lines before it, and its last
        // line is terminated.
        EXPECT_TRUE(diff.startsWith(u"@@ -1,"_s));
        EXPECT_TRUE(diff.endsWith(u'\n'));
    }
    EXPECT_TRUE(FilesSamples::diffs()
                    .value(u"README.md"_s)
                    .contains(u"\n-Pro has 2.4\u00D7 Starter\u2019s cloud credits.\n"_s));
}

TEST(FilesSamplesTest, TheLargePageIsGeneratedThenEndsWithTheFixedMatches)
{
    const QList<FilesMatch> &page = FilesSamples::largePage();
    ASSERT_EQ(page.size(), 500);
    const struct
    {
        int n;
        QString path;
        qint64 size;
        QDate day;
    } cases[] = {
        { 1, u"data/prices-0001.csv"_s, 4'133, QDate(2026, 10, 2) },
        { 12, u"data/prices-0012.csv"_s, 4'540, QDate(2026, 10, 13) },
        { 13, u"data/prices-0013.csv"_s, 4'577, QDate(2026, 10, 1) },
        { 497, u"data/prices-0497.csv"_s, 22'485, QDate(2026, 10, 4) },
    };
    // The cases follow from n: the size is 4096 + 37 × n and the day is n mod 13 + 1. So n = 12
    // gives 4'540 on the 13th, n = 13 wraps to the 1st with 4'577, and n = 497 gives 22'485 on the
    // 4th.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.n);
        // n counts from 1, as in the file names, while the list counts from 0.
        const FilesMatch &match = page.at(c.n - 1);
        EXPECT_EQ(match.path, c.path);
        EXPECT_EQ(match.size, c.size);
        EXPECT_EQ(match.kind, FilesEntryKind::file);
        EXPECT_EQ(match.modified->date(), c.day);
        EXPECT_EQ(match.modified->time(), QTime(3, 10));
    }
    // 497 generated rows and the 3 fixed matches make up the 500; comparing the whole tail also
    // fixes how many matches there are.
    EXPECT_EQ(page.mid(497), FilesSamples::matches());
}

TEST(FilesSamplesTest, EachCallOfPreviewsIsItsOwnMap)
{
    QHash<QString, FilesPreview::Content> mine = FilesSamples::previews();
    ASSERT_EQ(mine.size(), 5);
    // One key out and one in leaves the count at 5, so a leak into the shared data would not show
    // in the size. The two contains checks below are what would reveal it.
    mine.remove(u"README.md"_s);
    mine.insert(u"extra.txt"_s, FilesPreview::Content {});
    const QHash<QString, FilesPreview::Content> fresh = FilesSamples::previews();
    EXPECT_EQ(fresh.size(), 5);
    EXPECT_TRUE(fresh.contains(u"README.md"_s));
    EXPECT_FALSE(fresh.contains(u"extra.txt"_s));
    EXPECT_TRUE(fresh.value(u"CHANGELOG.md"_s).isMarkdown());
    const FilesPreview::Content sketch = fresh.value(u"assets/brand.sketch"_s);
    // get_if gives null when the content holds another alternative, hence the assertion before the
    // pointer is used. The pointer refers into sketch, which therefore has to be a named local.
    const auto *binary = std::get_if<FilesPreview::Content::None>(&sketch.value);
    ASSERT_NE(binary, nullptr);
    EXPECT_EQ(binary->why, u"binary"_s);
}

TEST(FilesSamplesTest, TheImageIsThePictureOfTheGlowAndDeclaresTheOriginalsSize)
{
    const QByteArray &bytes = FilesSamples::image();
    ASSERT_FALSE(bytes.isEmpty());
    QImage picture;
    // Naming the format makes the load fail for anything that is not a PNG.
    ASSERT_TRUE(picture.loadFromData(bytes, "PNG"));
    EXPECT_EQ(picture.size(), QSize(600, 314));
    // Warm at the top-left corner, rose at the bottom-right one.
    EXPECT_EQ(picture.pixelColor(0, 0).rgb() & 0xFFFFFF, 0xFFC56Bu);
    // The first corner has a blue value of 0x6B, or 107, and the opposite one must exceed it. The
    // last pixel of a 600 by 314 picture is (599, 313).
    EXPECT_GT(picture.pixelColor(599, 313).blue(), picture.pixelColor(0, 0).blue());
    const FilesPreview::Content og = FilesSamples::previews().value(u"assets/og.png"_s);
    const auto *image = std::get_if<FilesPreview::Content::Image>(&og.value);
    ASSERT_NE(image, nullptr);
    // The preview declares 1600 by 838 while its bytes decode to 600 by 314, about 0.375 of that.
    // Code that shows the image cannot take the declared size for the size of the data.
    EXPECT_EQ(image->width, 1600);
    EXPECT_EQ(image->height, 838);
    EXPECT_EQ(image->data, bytes);
}

TEST(FilesSamplesTest, TheLocalFolderLiesUnderHome)
{
    // The home folder is read when the test runs, so the expectation holds under any user.
    EXPECT_EQ(FilesSamples::localPath(), QDir::homePath() + u"/Projects/quillet"_s);
}

} // namespace
