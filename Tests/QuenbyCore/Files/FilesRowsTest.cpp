/*
 * Checks how listings, change lists and search results become flat lists of FilesRow, each with a
 * depth that stands for its place in the tree. FilesTree is a cache driven from outside: toggle()
 * tells the caller whether a read is needed, reading() marks it as in flight, and received() or
 * failed() ends it. ChangedTree and SearchRows build their rows in one call without such state.
 * The tables compare rows as text lines, so the helpers at the top define the format that the
 * expected strings use.
 */
#include "Files/ChangedTree.h"
#include "Files/FilesChange.h"
#include "Files/FilesListing.h"
#include "Files/FilesSearchResult.h"
#include "Files/FilesTree.h"
#include "Files/SearchRows.h"
#include "Support/Overloaded.h"

#include <QDateTime>
#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// One row as a line, so a failing table shows which row differs and how.
QString filesRowLine(const FilesRow &row)
{
    // The fixed part is id, quoted name, depth and kind; the optional parts follow in the order of
    // the checks below. The expected strings depend on that order, so moving a check breaks the
    // tables.
    QString line = row.id + u" \""_s + row.name + u"\" @"_s + QString::number(row.depth) + u' ';
    // std::visit needs a handler for each alternative, so a new row kind stops this from compiling
    // until it gets its own word.
    line += std::visit(
        Overloaded {
            [](const FilesRow::Kind::Folder &folder) { return folder.open ? u"open-folder"_s : u"folder"_s; },
            [](const FilesRow::Kind::More &more) { return u"more(%1/%2)"_s.arg(more.shown).arg(more.total); },
            [](const FilesRow::Kind::File &) { return u"file"_s; },
            [](const FilesRow::Kind::Image &) { return u"image"_s; },
            [](const FilesRow::Kind::Link &) { return u"link"_s; },
            [](const FilesRow::Kind::Other &) { return u"other"_s; },
        },
        row.kind.value);
    // Printed just where the path differs from the id, as for a paging row: id src/<more>, path
    // src.
    if (row.path != row.id)
        line += u" path="_s + row.path;
    if (row.size)
        line += u" size="_s + QString::number(*row.size);
    if (row.modified)
        line += u" modified="_s + row.modified->toString(Qt::ISODate);
    if (row.mark)
        line += u" mark="_s + row.mark->raw();
    // The check is for presence, not for zero: a count of 0 prints +0, while an absent count
    // prints nothing.
    if (row.added)
        line += u" +"_s + QString::number(*row.added);
    if (row.removed)
        line += u" -"_s + QString::number(*row.removed);
    if (row.binary)
        line += u" binary"_s;
    if (row.gone)
        line += u" gone"_s;
    return line;
}

QStringList filesRowLines(const QList<FilesRow> &rows)
{
    QStringList lines;
    for (const FilesRow &row : rows)
        lines.append(filesRowLine(row));
    return lines;
}

FilesEntry treeEntry(const QString &name, const QString &kind, std::optional<qint64> size = std::nullopt)
{
    return FilesEntry { name, FilesEntryKind(kind), size, std::nullopt };
}

// A negative total stands for the number of entries given, so a caller passes one when the folder
// holds more than this page.
FilesListing treePage(
    const QString &path, QList<FilesEntry> entries, qint64 total = -1, std::optional<QString> next = std::nullopt)
{
    FilesListing listing;
    listing.source = FilesSource::live;
    listing.path = path;
    // The size must be read before entries is moved into the listing below; after the move it
    // could be 0.
    listing.total = total < 0 ? entries.size() : total;
    listing.next = std::move(next);
    listing.entries = std::move(entries);
    return listing;
}

// The binary flag comes last here because few callers set it, but it is the third member of
// FilesChange, ahead of the two counts.
FilesChange treeChange(const QString &path, const QString &status, std::optional<qint64> added = std::nullopt,
    std::optional<qint64> removed = std::nullopt, bool binary = false)
{
    return FilesChange { path, FilesChangeStatus(status), binary, added, removed };
}

TEST(FilesTreeTest, RowsWalkOpenFoldersInThePlatformsOrder)
{
    const QDateTime modified(QDate(2025, 3, 1), QTime(9, 30), Qt::UTC);
    FilesTree tree;
    // treeEntry() leaves the time unset, so this entry gets its time by hand and is the one row
    // that prints it.
    FilesEntry readme = treeEntry(u"zz-readme.md"_s, u"file"_s, 120);
    readme.modified = modified;
    tree.received(treePage(QString(),
                      { treeEntry(u"src"_s, u"folder"_s), treeEntry(u"docs"_s, u"folder"_s), readme,
                          treeEntry(u"photo.JPG"_s, u"file"_s, 9), treeEntry(u"vector.svg"_s, u"file"_s),
                          treeEntry(u"Makefile"_s, u"file"_s), treeEntry(u"current"_s, u"link"_s),
                          treeEntry(u"fifo"_s, u"other"_s), treeEntry(u"sock"_s, u"socket"_s) }),
        false);
    tree.received(
        treePage(u"src"_s, { treeEntry(u"app"_s, u"folder"_s), treeEntry(u"main.c"_s, u"file"_s, 40) }), false);
    tree.received(treePage(u"src/app"_s, { treeEntry(u"icon.png"_s, u"file"_s) }), false);
    // Cached but closed: its children stay hidden.
    tree.received(treePage(u"docs"_s, { treeEntry(u"guide.md"_s, u"file"_s) }), false);
    // Being open is kept apart from being cached: docs has a listing but is not in this set, so
    // guide.md gets no row.
    tree.open = { u"src"_s, u"src/app"_s };

    // The walk goes depth first and keeps the order of the listing, without sorting: zz-readme.md
    // stays ahead of photo.JPG. Under src come app, its icon at depth 2, then main.c back at depth
    // 1. The unknown kind socket falls under other, and the svg file counts as a plain file.
    EXPECT_EQ(filesRowLines(tree.rows()),
        (QStringList {
            u"src \"src\" @0 open-folder"_s,
            u"src/app \"app\" @1 open-folder"_s,
            u"src/app/icon.png \"icon.png\" @2 image"_s,
            u"src/main.c \"main.c\" @1 file size=40"_s,
            u"docs \"docs\" @0 folder"_s,
            u"zz-readme.md \"zz-readme.md\" @0 file size=120 modified=2025-03-01T09:30:00Z"_s,
            u"photo.JPG \"photo.JPG\" @0 image size=9"_s,
            u"vector.svg \"vector.svg\" @0 file"_s,
            u"Makefile \"Makefile\" @0 file"_s,
            u"current \"current\" @0 link"_s,
            u"fifo \"fifo\" @0 other"_s,
            u"sock \"sock\" @0 other"_s,
        }));
}

TEST(FilesTreeTest, MissingListingsShowNothing)
{
    FilesTree empty;
    EXPECT_TRUE(empty.rows().isEmpty());

    FilesTree waitingForRoot;
    // The walk starts at the root, whose path is the empty string. While that listing is missing,
    // the cached src cannot be reached and gives no row.
    waitingForRoot.reading(QString());
    waitingForRoot.received(treePage(u"src"_s, { treeEntry(u"a.c"_s, u"file"_s) }), false);
    EXPECT_TRUE(waitingForRoot.rows().isEmpty());

    // An open folder whose page is still being read, or failed, has no placeholder row.
    FilesTree openUnread;
    openUnread.received(
        treePage(QString(), { treeEntry(u"src"_s, u"folder"_s), treeEntry(u"lib"_s, u"folder"_s) }), false);
    // True means that the caller has to start a read. The tree does not start or mark one itself,
    // hence the reading() call that follows.
    ASSERT_TRUE(openUnread.toggle(u"src"_s));
    openUnread.reading(u"src"_s);
    ASSERT_TRUE(openUnread.toggle(u"lib"_s));
    openUnread.reading(u"lib"_s);
    // At this level a failure ends the read but leaves lib in the open set, so its row still
    // prints as open-folder.
    openUnread.failed(u"lib"_s);
    EXPECT_EQ(filesRowLines(openUnread.rows()),
        (QStringList { u"src \"src\" @0 open-folder"_s, u"lib \"lib\" @0 open-folder"_s }));
}

TEST(FilesTreeTest, ToggleReadsOnlyWhatIsNeitherCachedNorInFlight)
{
    // The first three flags set up the tree before the toggle. reads is the expected return value,
    // and openAfter says whether the path is in the open set afterwards.
    struct Case
    {
        const char *name;
        bool cached;
        bool open;
        bool loading;
        QString path;
        bool reads;
        bool openAfter;
    };
    const Case cases[] = {
        { "unknown folder opens and is read", false, false, false, u"src"_s, true, true },
        { "cached folder opens from the cache", true, false, false, u"src"_s, false, true },
        { "open folder closes", true, true, false, u"src"_s, false, false },
        { "folder in flight opens without a second read", false, false, true, u"src"_s, false, true },
        { "open folder in flight closes", false, true, true, u"src"_s, false, false },
        { "the root is never toggled", false, false, false, QString(), false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FilesTree tree;
        // The listing goes in before any reading() call, because received() also ends a read that
        // is marked for its path.
        if (c.cached)
            tree.received(treePage(c.path, { treeEntry(u"a.c"_s, u"file"_s) }), false);
        if (c.open)
            tree.open.insert(c.path);
        if (c.loading)
            tree.reading(c.path);
        // Kept to show that toggle() changes the open set alone: the cache and the set of reads in
        // flight must equal this copy, even where the answer is that a read is needed.
        const FilesTree before = tree;

        EXPECT_EQ(tree.toggle(c.path), c.reads);
        EXPECT_EQ(tree.open.contains(c.path), c.openAfter);
        EXPECT_EQ(tree.folders, before.folders);
        EXPECT_EQ(tree.loading, before.loading);
    }
}

TEST(FilesTreeTest, ClosingAndReopeningKeepsTheListing)
{
    FilesTree tree;
    tree.received(treePage(QString(), { treeEntry(u"src"_s, u"folder"_s) }), false);
    ASSERT_TRUE(tree.toggle(u"src"_s));
    tree.reading(u"src"_s);
    tree.received(treePage(u"src"_s, { treeEntry(u"a.c"_s, u"file"_s) }), false);
    const QStringList shown = filesRowLines(tree.rows());
    // Two rows, src and src/a.c, are required here; otherwise the comparison after reopening could
    // pass on a list that lacks the child.
    ASSERT_EQ(shown.size(), 2);

    // False for two different reasons: closing needs no read, and the reopening below finds the
    // listing still cached.
    EXPECT_FALSE(tree.toggle(u"src"_s));
    EXPECT_EQ(filesRowLines(tree.rows()), QStringList { u"src \"src\" @0 folder"_s });
    EXPECT_FALSE(tree.toggle(u"src"_s));
    EXPECT_EQ(filesRowLines(tree.rows()), shown);
    EXPECT_TRUE(tree.loading.isEmpty());
}

TEST(FilesTreeTest, FoldersWithFurtherPagesEndInOnePagingRow)
{
    FilesTree tree;
    // A next cursor marks a listing as unfinished. The total of 7 counts the whole folder, not the
    // two entries on this page.
    tree.received(
        treePage(QString(), { treeEntry(u"src"_s, u"folder"_s), treeEntry(u"a.txt"_s, u"file"_s) }, 7, u"r2"_s), false);
    tree.open.insert(u"src"_s);
    tree.received(treePage(u"src"_s, { treeEntry(u"x.c"_s, u"file"_s) }, 3, u"s2"_s), false);

    // The paging row sits after the folder's children at their depth. For src it shows 1 of 3 and
    // for the root 2 of 7. Its path names the folder to read on, which is empty for the root, so
    // that line ends in "path=".
    EXPECT_EQ(filesRowLines(tree.rows()),
        (QStringList {
            u"src \"src\" @0 open-folder"_s,
            u"src/x.c \"x.c\" @1 file"_s,
            u"src/<more> \"\" @1 more(1/3) path=src"_s,
            u"a.txt \"a.txt\" @0 file"_s,
            u"<more> \"\" @0 more(2/7) path="_s,
        }));

    ASSERT_EQ(tree.nextPage(u"src"_s), u"s2"_s);
    // The cursor is withheld as soon as the read is marked, which keeps the same page from being
    // asked for and appended twice.
    tree.reading(u"src"_s);
    EXPECT_EQ(tree.nextPage(u"src"_s), std::nullopt) << "a second Show more during a read asks for nothing";
    // One cached entry plus these two make the total of 3. The page has no next cursor, so the
    // paging row of src goes away while that of the root stays.
    tree.received(treePage(u"src"_s, { treeEntry(u"y.c"_s, u"file"_s), treeEntry(u"z.c"_s, u"file"_s) }, 3), true);
    EXPECT_EQ(tree.nextPage(u"src"_s), std::nullopt);

    EXPECT_EQ(filesRowLines(tree.rows()),
        (QStringList {
            u"src \"src\" @0 open-folder"_s,
            u"src/x.c \"x.c\" @1 file"_s,
            u"src/y.c \"y.c\" @1 file"_s,
            u"src/z.c \"z.c\" @1 file"_s,
            u"a.txt \"a.txt\" @0 file"_s,
            u"<more> \"\" @0 more(2/7) path="_s,
        }));
}

TEST(FilesTreeTest, ReceivedStoresReplacesOrAppends)
{
    struct Case
    {
        const char *name;
        bool cachedBefore;
        bool appended;
        QStringList entries;
    };
    const Case cases[] = {
        { "a first page of a new folder", false, false, { u"new.c"_s } },
        { "an appended page of a folder not cached is its whole listing", false, true, { u"new.c"_s } },
        { "a first page replaces the cached listing", true, false, { u"new.c"_s } },
        { "a further page follows the cached entries", true, true, { u"old.c"_s, u"new.c"_s } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FilesTree tree;
        // The old page has total 9 and cursor c1, so finding 4 and c2 at the end proves that both
        // come from the newest page, also when entries are appended.
        if (c.cachedBefore)
            tree.received(treePage(u"src"_s, { treeEntry(u"old.c"_s, u"file"_s) }, 9, u"c1"_s), false);
        tree.reading(u"src"_s);
        tree.received(treePage(u"src"_s, { treeEntry(u"new.c"_s, u"file"_s) }, 4, u"c2"_s), c.appended);

        // Checked before the lookup, because operator[] on an associative container that is not
        // const would create an empty entry for a missing key.
        ASSERT_TRUE(tree.folders.contains(u"src"_s));
        const FilesTree::Folder &folder = tree.folders[u"src"_s];
        QStringList names;
        for (const FilesEntry &entry : folder.entries)
            names.append(entry.name);
        EXPECT_EQ(names, c.entries);
        EXPECT_EQ(folder.total, 4);
        EXPECT_EQ(folder.next, u"c2"_s);
        EXPECT_FALSE(tree.loading.contains(u"src"_s));
    }
}

TEST(FilesTreeTest, FailedReadKeepsListingAndOpenState)
{
    FilesTree tree;
    tree.received(treePage(u"src"_s, { treeEntry(u"a.c"_s, u"file"_s) }, 2, u"c"_s), false);
    tree.open.insert(u"src"_s);
    tree.reading(u"src"_s);
    // The state expected after the failure is the one before it with the loading set emptied. Any
    // other change, such as closing the folder, makes the comparison fail.
    FilesTree expected = tree;
    expected.loading.clear();

    tree.failed(u"src"_s);
    EXPECT_EQ(tree, expected);
    EXPECT_EQ(tree.nextPage(u"src"_s), u"c"_s);
    EXPECT_EQ(tree.nextPage(u"lib"_s), std::nullopt);
}

TEST(FilesTreeTest, ImagesByTheLastComponentsExtension)
{
    // The extension is taken after the last dot of the last path component and compared without
    // case. So img.png/notes has none, trailing. has an empty one, and png without a dot is just a
    // name.
    const struct
    {
        QString text;
        bool image;
    } cases[] = {
        { u"photo.JPG"_s, true },
        { u"a/b/c.tar.png"_s, true },
        { u"scan.TIFF"_s, true },
        { u"pic.heif"_s, true },
        { u"vector.svg"_s, false },
        { u"Makefile"_s, false },
        { u"trailing."_s, false },
        { u"img.png/notes"_s, false },
        { u"png"_s, false },
        { QString(), false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(FilesTree::isImage(c.text), c.image) << qPrintable(c.text);
    // Pins the size of the set, so adding or removing an extension has to be matched here.
    EXPECT_EQ(FilesTree::imageExtensions().size(), 11);
    // An empty parent is the root and adds no leading slash. Row ids and cache keys rely on this
    // form.
    EXPECT_EQ(FilesTree::join(QString(), u"a"_s), u"a"_s);
    EXPECT_EQ(FilesTree::join(u"src/app"_s, u"a"_s), u"src/app/a"_s);
}

TEST(ChangedTreeTest, ChangesBecomeAnOpenTreeFoldersFirst)
{
    // No folder is listed as such: src and src/a follow from the paths of the changed files.
    const QList<FilesChange> changes {
        treeChange(u"src/b.txt"_s, u"M"_s, 3, 1),
        treeChange(u"src/a/x.txt"_s, u"A"_s, 10, 0),
        treeChange(u"README.md"_s, u"M"_s),
        treeChange(u"Src2"_s, u"D"_s, 0, 4),
    };
    // Folders come first on each level, so src/a precedes src/b.txt. Files then sort without case,
    // README.md ahead of Src2. Status D adds the gone flag, and a change without counts prints
    // neither plus nor minus.
    EXPECT_EQ(filesRowLines(ChangedTree::rows(changes)),
        (QStringList {
            u"src \"src\" @0 open-folder"_s,
            u"src/a \"a\" @1 open-folder"_s,
            u"src/a/x.txt \"x.txt\" @2 file mark=A +10 -0"_s,
            u"src/b.txt \"b.txt\" @1 file mark=M +3 -1"_s,
            u"README.md \"README.md\" @0 file mark=M"_s,
            u"Src2 \"Src2\" @0 file mark=D +0 -4 gone"_s,
        }));
}

TEST(ChangedTreeTest, NamesInNaturalCaseIgnoringOrder)
{
    // The names column lists the rows in walk order, folders included. In the last case the single
    // path zeta/z.txt yields two names, zeta and z.txt, before a.txt.
    const struct
    {
        const char *name;
        QStringList paths;
        QStringList names;
    } cases[] = {
        { "digit runs as numbers", { u"file10.txt"_s, u"file9.txt"_s, u"file100.txt"_s },
            { u"file9.txt"_s, u"file10.txt"_s, u"file100.txt"_s } },
        { "case ignored", { u"Beta.txt"_s, u"alpha.txt"_s, u"Gamma"_s },
            { u"alpha.txt"_s, u"Beta.txt"_s, u"Gamma"_s } },
        { "folders before files", { u"a.txt"_s, u"zeta/z.txt"_s }, { u"zeta"_s, u"z.txt"_s, u"a.txt"_s } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QList<FilesChange> changes;
        for (const QString &path : c.paths)
            changes.append(treeChange(path, u"M"_s));
        QStringList names;
        for (const FilesRow &row : ChangedTree::rows(changes))
            names.append(row.name);
        EXPECT_EQ(names, c.names);
    }
}

TEST(ChangedTreeTest, PathsAreNormalisedAndTheLaterChangeWins)
{
    // A path that is empty or just a slash yields no row. The form /lib//util.c is reduced to
    // lib/util.c, so it meets the next change under the same path and is replaced by it: M with +2
    // -2 instead of A with +1 -0.
    const QList<FilesChange> changes {
        treeChange(u"/"_s, u"M"_s),
        treeChange(QString(), u"M"_s),
        treeChange(u"/lib//util.c"_s, u"A"_s, 1, 0),
        treeChange(u"lib/util.c"_s, u"M"_s, 2, 2),
        treeChange(u"notes"_s, u"X"_s, std::nullopt, std::nullopt, true),
        // A name both a folder and a file gives both rows.
        treeChange(u"notes/today.md"_s, u"D"_s),
    };
    // The two notes rows share one id and path and differ in kind, so the id alone does not tell
    // them apart in this list.
    EXPECT_EQ(filesRowLines(ChangedTree::rows(changes)),
        (QStringList {
            u"lib \"lib\" @0 open-folder"_s,
            u"lib/util.c \"util.c\" @1 file mark=M +2 -2"_s,
            u"notes \"notes\" @0 open-folder"_s,
            u"notes/today.md \"today.md\" @1 file mark=D gone"_s,
            u"notes \"notes\" @0 file mark=X binary"_s,
        }));
    EXPECT_TRUE(ChangedTree::rows({}).isEmpty());
}

TEST(SearchRowsTest, OneTopLevelRowAMatchInTheServicesOrder)
{
    const QDateTime modified(QDate(2025, 4, 2), QTime(8, 0), Qt::UTC);
    FilesSearchResult result;
    result.source = FilesSource::live;
    // The matches are deliberately unsorted, so the expected rows show that the order of the
    // result is kept.
    result.matches = {
        FilesMatch { u"src/zeta.c"_s, FilesEntryKind(u"file"_s), 33, modified },
        FilesMatch { u"src/app"_s, FilesEntryKind(u"folder"_s), std::nullopt, std::nullopt },
        FilesMatch { u"art/Logo.GIF"_s, FilesEntryKind(u"file"_s), 5, std::nullopt },
        FilesMatch { u"bin/tool"_s, FilesEntryKind(u"link"_s), std::nullopt, std::nullopt },
        FilesMatch { u"dev/null"_s, FilesEntryKind(u"device"_s), std::nullopt, std::nullopt },
    };
    // A match keeps its full path as its name, since no parent rows exist to give the rest.
    // Folders show as closed, Logo.GIF is an image by its extension, and the unknown kind device
    // becomes other.
    EXPECT_EQ(filesRowLines(SearchRows::rows(result)),
        (QStringList {
            u"src/zeta.c \"src/zeta.c\" @0 file size=33 modified=2025-04-02T08:00:00Z"_s,
            u"src/app \"src/app\" @0 folder"_s,
            u"art/Logo.GIF \"art/Logo.GIF\" @0 image size=5"_s,
            u"bin/tool \"bin/tool\" @0 link"_s,
            u"dev/null \"dev/null\" @0 other"_s,
        }));
}

TEST(FilesRowTest, IdDefaultsToThePathAndFolderKindDecidesIsFolder)
{
    const FilesRow plain = FilesRow::make(u"a/b"_s, u"b"_s, 1, FilesRow::Kind { FilesRow::Kind::File {} });
    EXPECT_EQ(plain.id, u"a/b"_s);
    EXPECT_FALSE(plain.isFolder());
    // A paging row passes its own id, because its path is that of the folder it continues and both
    // rows can be in one list.
    const FilesRow named
        = FilesRow::make(u"a"_s, QString(), 1, FilesRow::Kind { FilesRow::Kind::More { 1, 2 } }, u"a/<more>"_s);
    EXPECT_EQ(named.id, u"a/<more>"_s);
    EXPECT_FALSE(named.isFolder());
    EXPECT_TRUE(FilesRow::make(u"a"_s, u"a"_s, 0, FilesRow::Kind { FilesRow::Kind::Folder { false } }).isFolder());
}

} // namespace
