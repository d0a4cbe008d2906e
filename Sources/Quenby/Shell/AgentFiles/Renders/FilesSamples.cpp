/*
 * Holds the fixed data behind the Files pictures: one project's folders, previews, changes, diffs,
 * versions and search matches, and the readers that serve them. Times are counted back from one
 * frozen clock or given as fixed local minutes, so they do not move with the day of the run. Most
 * tables are built once, on first use, and handed out by const reference; each reader takes
 * copies, so altering one reader leaves the tables and the other readers alone. The same files
 * appear in several tables, and their paths, sizes and times have to be kept in step by hand.
 */
#include "Shell/AgentFiles/Renders/FilesSamples.h"

#include "Design/WorkspaceGlow.h"
#include "Shell/AgentFiles/Renders/FilesSampleReader.h"
#include "Shell/Renders/SamplesHome.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace quenby::FilesSamples {

namespace {

// Seconds before the fixture clock of the relative times.
constexpr qint64 twentySeconds = 20;
constexpr qint64 twoMinutes = 120;
constexpr qint64 fourMinutes = 240;
constexpr qint64 anHour = 3600;

QDateTime localMinute(int month, int day, int hour, int minute)
{
    // A local time that falls in a skipped hour is no time at all here, not a shifted one.
    const QDateTime local(QDate(2026, month, day), QTime(hour, minute), Qt::LocalTime);
    // Qt may answer a skipped time with a valid one moved past the gap, so validity alone does not
    // show it; the time of day is compared as well. Callers get an invalid QDateTime and choose
    // their own fallback.
    if (!local.isValid() || local.time() != QTime(hour, minute))
        return {};
    return local;
}

QDateTime ago(qint64 seconds)
{
    // Counted from the fixture clock: 120 seconds before 10:44 is 10:42.
    return now().addSecs(-seconds);
}

FilesEntry folderEntry(QString name, QDateTime modified)
{
    // Folders carry no size, which is what the empty optional says.
    return FilesEntry { std::move(name), FilesEntryKind(u"folder"_s), std::nullopt, std::move(modified) };
}

FilesEntry fileEntry(QString name, qint64 size, QDateTime modified)
{
    return FilesEntry { std::move(name), FilesEntryKind(u"file"_s), size, std::move(modified) };
}

FilesListing sampleListing(QString path, QList<FilesEntry> entries)
{
    // Counted before the entries are moved into the listing. With no next cursor, the listing
    // stands as complete on one page.
    const qint64 total = entries.size();
    return FilesListing { FilesSource::live, std::move(path), total, std::nullopt, std::move(entries) };
}

FilesChange sampleChange(QString path, QString status, qint64 added, qint64 removed)
{
    return FilesChange { std::move(path), FilesChangeStatus(status), false, added, removed };
}

FilesMatch sampleMatch(QString path, qint64 size, QDateTime modified)
{
    return FilesMatch { std::move(path), FilesEntryKind(u"file"_s), size, std::move(modified) };
}

FilesPreview::Content textContent(QString type, QString text)
{
    return FilesPreview::Content { FilesPreview::Content::Text { std::move(type), std::move(text) } };
}

QByteArray glowPicture()
{
    // Close to the shape of the 1600 by 838 that the preview declares: 838 scaled by 600/1600 is
    // 314.25.
    QImage picture(600, 314, QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return {};
    picture.setDevicePixelRatio(1);
    {
        // The inner block ends the painter before the image is saved, so that all drawing has
        // reached the pixels.
        QPainter painter(&picture);
        const QRectF box(0, 0, 600, 314);
        painter.fillRect(box, WorkspaceGlow::gradient.over(box));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // A picture that cannot be encoded gives empty bytes, and image() then keeps those for the
    // rest of the process.
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG"))
        return {};
    return bytes;
}

const QString &readmeText()
{
    static const QString text = u"# "_s + project
        + u"\n\nThe pricing and checkout service.\n\n## Plans\n\n"
          u"- Starter, Pro and Max, sold monthly\n"
          u"- Pro has 3\u00D7 Starter\u2019s cloud credits; Max 9\u00D7\n"_s;
    return text;
}

} // namespace

const QDateTime &now()
{
    static const QDateTime clock = [] {
        // Calls localMinute and not dated, because dated falls back on now() and would enter this
        // initialiser again while it runs. If the local minute does not exist, a fixed UTC instant
        // stands in.
        const QDateTime local = localMinute(10, 14, 10, 44);
        return local.isValid() ? local : QDateTime::fromSecsSinceEpoch(fallbackSeconds, Qt::UTC);
    }();
    return clock;
}

// Falls back on the fixture clock when the local minute does not exist, so callers get a valid
// time.
QDateTime dated(int month, int day, int hour, int minute)
{
    const QDateTime local = localMinute(month, day, hour, minute);
    return local.isValid() ? local : now();
}

const PlatformAgent &agent()
{
    static const PlatformAgent sample = [] {
        PlatformAgent agent;
        // The same id as tabAgent in FilesRenders.h. tabScene takes the id from there and the name
        // from here, so the two must change together.
        agent.id = u"agt-3f9a2c4b1e07"_s;
        agent.name = u"Backend Developer"_s;
        agent.profileID = u"backend-developer"_s;
        agent.runtimeType = u"claude-code"_s;
        agent.runtimeVersion = u"2.1.286"_s;
        agent.state = PlatformAgentState::running;
        agent.updatedAt = now();
        agent.placement = PlatformPlacement::cloud();
        return agent;
    }();
    return sample;
}

// Newest first. The order matters to asleepReader, which takes the second row by its index, and
// that row's id is also the base of changes().
const QList<FilesVersion> &versions()
{
    static const QList<FilesVersion> list {
        { u"9b1d3f5a7c9e1b3d5f7a9c1e3b5d7f9a1c3e5b7d"_s, u"move"_s, dated(10, 14, 9, 58) },
        { u"4f2a9c1e7b3d5a8f0e6c2b9d1a4f7e3c5b8d0a2e"_s, u"turn-ended"_s, dated(10, 14, 9, 12) },
        { u"1c3e5b7d9b1d3f5a7c9e1b3d5f7a9c1e3b5d7f9a"_s, u"periodic"_s, dated(10, 12, 18, 40) },
        { u"7a9c1e3b5d7f9a1c3e5b7d9b1d3f5a7c9e1b3d5f"_s, u"turn-ended"_s, dated(10, 12, 17, 5) },
    };
    return list;
}

// Keys are full paths while entries hold bare names; FilesSampleReader::preview relies on this
// when it splits a path to find its entry. Each folder row here has a listing of its own, so each
// can be opened, and its time is that of the newest entry inside it.
const QHash<QString, FilesListing> &folders()
{
    static const QHash<QString, FilesListing> tree = [] {
        const QDateTime packageDay = dated(10, 2, 12, 0);
        const QDateTime assetsDay = dated(9, 21, 11, 20);
        const QDateTime docsDay = dated(10, 9, 15, 0);
        QHash<QString, FilesListing> folders;
        const auto add = [&folders](QString path, QList<FilesEntry> entries) {
            // One path serves as the key and as the listing's own path, so the two cannot differ.
            folders.insert(path, sampleListing(path, std::move(entries)));
        };
        add(QString(),
            {
                folderEntry(u"assets"_s, assetsDay),
                folderEntry(u"docs"_s, docsDay),
                folderEntry(u"src"_s, ago(twoMinutes)),
                folderEntry(u"test"_s, ago(fourMinutes)),
                fileEntry(u"package.json"_s, 1'126, packageDay),
                fileEntry(u"pnpm-lock.yaml"_s, 217'088, packageDay),
                fileEntry(u"README.md"_s, 4'506, ago(anHour)),
            });
        add(u"src"_s,
            {
                folderEntry(u"billing"_s, ago(anHour)),
                folderEntry(u"routes"_s, ago(twoMinutes)),
                fileEntry(u"server.ts"_s, 3'277, packageDay),
            });
        add(u"src/routes"_s,
            {
                fileEntry(u"auth.ts"_s, 6'963, dated(9, 30, 9, 0)),
                fileEntry(u"plans.ts"_s, 1'434, ago(anHour)),
                fileEntry(u"prices.ts"_s, 2'150, ago(twoMinutes)),
            });
        add(u"src/billing"_s,
            {
                fileEntry(u"catalog.ts"_s, 2'048, ago(anHour)),
                fileEntry(u"price-ids.ts"_s, 614, packageDay),
            });
        add(u"test"_s, { fileEntry(u"prices.test.ts"_s, 1'843, ago(fourMinutes)) });
        add(u"docs"_s, { fileEntry(u"pricing.md"_s, 3'100, docsDay) });
        add(u"assets"_s,
            {
                fileEntry(u"brand.sketch"_s, 19'293'798, assetsDay),
                fileEntry(u"og.png"_s, 217'088, assetsDay),
            });
        return folders;
    }();
    return tree;
}

// The total is written by hand and has to match the six rows. The deleted legacy-prices.ts appears
// here and in no folder, while the other five are also in the tree.
const FilesChangedList &changes()
{
    static const FilesChangedList list {
        FilesSource::live,
        FilesVersion { u"4f2a9c1e7b3d5a8f0e6c2b9d1a4f7e3c5b8d0a2e"_s, u"turn-ended"_s, dated(10, 14, 10, 42) },
        6,
        false,
        {
            sampleChange(u"src/routes/prices.ts"_s, u"M"_s, 38, 4),
            sampleChange(u"src/routes/plans.ts"_s, u"A"_s, 12, 0),
            sampleChange(u"src/routes/legacy-prices.ts"_s, u"D"_s, 0, 61),
            sampleChange(u"src/billing/catalog.ts"_s, u"M"_s, 3, 3),
            sampleChange(u"test/prices.test.ts"_s, u"A"_s, 24, 0),
            sampleChange(u"README.md"_s, u"M"_s, 2, 1),
        },
    };
    return list;
}

// Texts for two of the changed paths. The added and removed counts shown with a diff come from
// changes() and are not counted from these lines, so editing a hunk does not move them.
const QHash<QString, QString> &diffs()
{
    static const QHash<QString, QString> table {
        { u"src/routes/prices.ts"_s,
            u"@@ -1,9 +1,9 @@\n"
            u" // The prices every plan is sold at, in cents.\n"
            u" import { catalog } from \"../billing/catalog\";\n"
            u" \n"
            u"-export async function prices() {\n"
            u"-  return legacyPrices;\n"
            u"+export async function prices(request: Request) {\n"
            u"+  return catalog.entries().map((plan) => ({\n"
            u"+    id: plan.id, name: plan.name,\n"
            u"+    cents: plan.cents,\n"
            u"+  }));\n"
            u" }\n"_s },
        { u"README.md"_s,
            u"@@ -1,3 +1,4 @@\n # "_s + project
                + u"\n \n"
                  u"-Pro has 2.4\u00D7 Starter\u2019s cloud credits.\n"
                  u"+Pro has 3\u00D7 Starter\u2019s cloud credits; Max 9\u00D7.\n"
                  u"+Credits renew with each paid invoice.\n"_s },
    };
    return table;
}

// Shared by two previews: src/routes/prices.ts in the usual tree and prices.ts at the top of the
// local one.
const QString &pricesModule()
{
    static const QString text = u"// The prices every plan is sold at, in cents.\n"
                                u"import { catalog } from \"../billing/catalog\";\n"
                                u"\n"
                                u"export async function prices(request: Request) {\n"
                                u"  return catalog.entries().map((plan) => ({\n"
                                u"    id: plan.id,\n"
                                u"    name: plan.name,\n"
                                u"    cents: plan.cents,\n"
                                u"    team: plan.id === \"max\" ? 5 : 1,\n"
                                u"  }));\n"
                                u"}\n"
                                u"\n"
                                u"export function acceptsCents(amount: number) {\n"
                                u"  // Whole cents only, and never below zero.\n"
                                u"  return Number.isInteger(amount) && amount >= 0;\n"
                                u"}\n"_s;
    return text;
}

// Returned by value, so localReader can add a file to its own table. CHANGELOG.md has a preview
// here although only the asleep tree lists it.
QHash<QString, FilesPreview::Content> previews()
{
    using Content = FilesPreview::Content;
    return {
        { u"src/routes/prices.ts"_s, textContent(u"text/plain"_s, pricesModule()) },
        { u"README.md"_s, textContent(u"text/markdown"_s, readmeText()) },
        { u"CHANGELOG.md"_s,
            textContent(u"text/markdown"_s,
                u"# Changelog\n\n## Oct 14\n\n- Prices read from the catalog\n- The legacy table removed\n"_s) },
        { u"assets/brand.sketch"_s, Content { Content::None { u"application/octet-stream"_s, u"binary"_s } } },
        // The declared size is the original's, whatever was drawn for it.
        { u"assets/og.png"_s, Content { Content::Image { u"image/png"_s, 1600, 838, image() } } },
    };
}

const QByteArray &image()
{
    static const QByteArray bytes = glowPicture();
    return bytes;
}

// A subset of the files in folders(), with the same sizes and times repeated.
const QList<FilesMatch> &matches()
{
    static const QList<FilesMatch> list {
        sampleMatch(u"src/routes/prices.ts"_s, 2'150, ago(twoMinutes)),
        sampleMatch(u"src/billing/price-ids.ts"_s, 614, dated(10, 2, 12, 0)),
        sampleMatch(u"test/prices.test.ts"_s, 1'843, ago(fourMinutes)),
    };
    return list;
}

const QList<FilesMatch> &largePage()
{
    static const QList<FilesMatch> page = [] {
        QList<FilesMatch> list;
        // 497 made-up rows and the three real matches make 500, a full page for the cursor the
        // reader offers next.
        constexpr int generated = 497;
        list.reserve(generated + matches().size());
        // Row 1 is data/prices-0001.csv with 37 + 4,096 = 4,133 bytes, on day 2. The remainder by
        // 13 keeps the days from 1 to 13, so each row is older than the fixture clock.
        for (int n = 1; n <= generated; ++n)
            list.append(sampleMatch(
                u"data/prices-%1.csv"_s.arg(n, 4, 10, QChar(u'0')), 37 * n + 4'096, dated(10, (n % 13) + 1, 3, 10)));
        // The real files come last, so src/routes/prices.ts, which the large state selects, is the
        // 498th row.
        list.append(matches());
        return list;
    }();
    return page;
}

const QString &localPath()
{
    // The return type is spelled out so that the joined text is a QString of its own before it
    // leaves the lambda.
    return SamplesHome::kept([]() -> QString { return QDir::homePath() + u"/Projects/"_s + project; });
}

// A new reader on each call, so filesReader may overwrite its fields without touching any other.
std::shared_ptr<FilesSampleReader> standardReader()
{
    return std::make_shared<FilesSampleReader>(folders(), previews());
}

std::shared_ptr<FilesSampleReader> asleepReader()
{
    QHash<QString, FilesListing> tree;
    tree.insert(QString(),
        sampleListing(QString(),
            {
                folderEntry(u"src"_s, ago(anHour)),
                fileEntry(u"CHANGELOG.md"_s, 9'420, ago(anHour)),
                fileEntry(u"README.md"_s, 4'506, ago(anHour)),
            }));
    // Borrowed from the usual tree. Its billing and routes rows have no listing here, so browsing
    // into them is refused with file_not_found.
    tree.insert(u"src"_s, folders().value(u"src"_s));
    auto reader = std::make_shared<FilesSampleReader>(std::move(tree), previews());
    // A copy, since the shared list is const. Needs at least two versions in the list.
    FilesVersion shown = versions().at(1);
    // The second version's id and reason, at the time of the newest save.
    shown.savedAt = dated(10, 14, 9, 58);
    // Listings and previews from this reader then say they come from a saved version, not from a
    // live source.
    reader->source = FilesSource { FilesSource::Kind(u"version"_s), std::move(shown) };
    return reader;
}

std::shared_ptr<FilesSampleReader> localReader()
{
    QHash<QString, FilesListing> tree;
    tree.insert(QString(),
        sampleListing(QString(),
            {
                folderEntry(u"src"_s, ago(twentySeconds)),
                fileEntry(u"prices.ts"_s, 2'150, ago(twentySeconds)),
                fileEntry(u"README.md"_s, 4'506, ago(anHour)),
            }));
    tree.insert(u"src"_s, folders().value(u"src"_s));
    QHash<QString, FilesPreview::Content> shown = previews();
    // Without this entry, selecting prices.ts at the top would be refused, as previews() knows
    // that module under src/routes only.
    shown.insert(u"prices.ts"_s, textContent(u"text/plain"_s, pricesModule()));
    auto reader = std::make_shared<FilesSampleReader>(std::move(tree), std::move(shown));
    // One row for the file at the top of this tree, with the total to match; the base is the one
    // the usual changes use. The source stays live, as the constructor leaves it.
    reader->changes = FilesChangedList {
        FilesSource::live,
        changes().base,
        1,
        false,
        { sampleChange(u"prices.ts"_s, u"M"_s, 38, 4) },
    };
    return reader;
}

} // namespace quenby::FilesSamples
