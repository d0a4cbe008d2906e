/*
 * Checks the rules behind browsing a pod's files: which way a transfer goes, how paths are shown,
 * which entries are listed and in what order, and which targets and names are allowed. The
 * functions under test get all they need as arguments and mostly work on paths as plain text, so
 * each test is a table of inputs and expected answers. Many rows exist to show where a text prefix
 * stops being a parent folder.
 */
#include "Pods/CloudFilesBrowse.h"

#include "Support/PodFileEntry.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using test::podFile;
using test::podFolder;

namespace {

// Two locations with different ids, used where a rule must tell pods apart or must give the same
// answer for both.
const CloudFileLocation browsePodA
    = CloudFileLocation::machine(QUuid::fromString(u"5d0c9a2e-8f1b-4c3d-9e7a-6b5c4d3e2f1a"_s));
const CloudFileLocation browsePodB
    = CloudFileLocation::machine(QUuid::fromString(u"c1d2e3f4-a5b6-4c7d-8e9f-0a1b2c3d4e5f"_s));

// Keeps the order of the entries, so one comparison checks filtering and sorting together.
QStringList browseNames(const QList<test::PodFileEntry> &entries)
{
    QStringList names;
    for (const test::PodFileEntry &entry : entries)
        names.append(entry.name);
    return names;
}

} // namespace

// The same location means a move, even with nothing running. Between different locations a server
// copy needs both ends running, both ids equal and serverCopies true; if one of these fails, the
// route is throughMac. The row "same pod, server copies" goes from browsePodA to browsePodB with a
// as both running ids and meets all three.
TEST(CloudFilesBrowseTest, RouteTable)
{
    using CloudFiles::Route;
    const QUuid a = browsePodA.id();
    const QUuid b = browsePodB.id();
    struct Case
    {
        const char *name;
        CloudFileLocation to;
        // The id of the running pod at the source, with nullopt when none runs; target works the
        // same way.
        std::optional<QUuid> source;
        std::optional<QUuid> target;
        bool serverCopies;
        Route expected;
    };
    const QList<Case> cases {
        { "same location, nothing running", browsePodA, std::nullopt, std::nullopt, false, Route::move },
        { "same location, running", browsePodA, a, a, true, Route::move },
        { "source not running", browsePodB, std::nullopt, b, true, Route::throughMac },
        { "target not running", browsePodB, a, std::nullopt, true, Route::throughMac },
        { "different pods", browsePodB, a, b, true, Route::throughMac },
        { "same pod, server copies", browsePodB, a, a, true, Route::serverCopy },
        { "same pod, no server copies", browsePodB, a, a, false, Route::throughMac },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CloudFiles::route(browsePodA, c.to, c.source, c.target, c.serverCopies), c.expected);
    }
    // Passes the program's own constant instead of a literal, so this fails if server copies are
    // switched off there.
    EXPECT_EQ(CloudFiles::route(browsePodA, browsePodB, a, a, CloudFiles::serverCopy), Route::serverCopy);
}

TEST(CloudFilesBrowseTest, BreadcrumbLeadsFromHomeToTheFolder)
{
    using Crumb = CloudFiles::Crumb;
    const Crumb homeCrumb { u"~"_s, u"/home/larkwell"_s, Crumb::Part::home };
    // Each crumb carries the full path up to its own folder, so it can be opened without joining
    // the crumbs before it.
    const QList<Crumb> site { homeCrumb, Crumb { u"Projects"_s, u"/home/larkwell/Projects"_s, Crumb::Part::folder },
        Crumb { u"site"_s, u"/home/larkwell/Projects/site"_s, Crumb::Part::folder } };
    struct Case
    {
        QString directory;
        QList<Crumb> expected;
    };
    // Repeated and trailing slashes add no empty crumbs. A directory outside home, an empty one,
    // or /home/larkwell-old, which only shares the leading text, gives the home crumb alone.
    const QList<Case> cases {
        { u"/home/larkwell/Projects/site"_s, site },
        { u"/home/larkwell//Projects///site/"_s, site },
        { u"/home/larkwell"_s, { homeCrumb } },
        { u"/home/larkwell/"_s, { homeCrumb } },
        { u"/tmp"_s, { homeCrumb } },
        { u"/home/larkwell-old/x"_s, { homeCrumb } },
        { QString(), { homeCrumb } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.directory.toStdString());
        EXPECT_EQ(CloudFiles::breadcrumb(c.directory, browsePodA), c.expected);
        EXPECT_EQ(CloudFiles::breadcrumb(c.directory, browsePodB), c.expected);
    }
}

TEST(CloudFilesBrowseTest, DisplayPathWritesHomeAsTilde)
{
    // Only the leading home part is replaced and the rest is kept as written, so a trailing slash
    // gives "~/". The match must end at a slash or at the end of the text, which leaves
    // /home/larkwell-old alone, and a path without its leading slash is not home.
    const QList<std::pair<QString, QString>> cases {
        { u"/home/larkwell"_s, u"~"_s },
        { u"/home/larkwell/"_s, u"~/"_s },
        { u"/home/larkwell/Projects/site"_s, u"~/Projects/site"_s },
        { u"/home/larkwell-old"_s, u"/home/larkwell-old"_s },
        { u"/tmp/x"_s, u"/tmp/x"_s },
        { u"home/larkwell"_s, u"home/larkwell"_s },
    };
    for (const auto &[path, expected] : cases) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(CloudFiles::displayPath(path), expected);
    }
}

// In the home folder the entries .larkwell-work and .larkwell-snapshot.tar.zst stay out even when
// hidden names are shown. In other folders they are ordinary dot names. Home is recognised by
// exact text, so the same path with a trailing slash counts as elsewhere and lists them.
TEST(CloudFilesBrowseTest, VisibleDropsThePodsOwnFilesAndDotNamesUnlessShown)
{
    const QList<test::PodFileEntry> listing { podFile(u".larkwell-work"_s), podFile(u".bashrc"_s),
        podFolder(u"Projects"_s), podFile(u".larkwell-snapshot.tar.zst"_s), podFolder(u".cache"_s) };
    struct Case
    {
        const char *name;
        QString directory;
        bool showHidden;
        QStringList expected;
    };
    const QList<Case> cases {
        { "home, hidden shown", u"/home/larkwell"_s, true, { u".cache"_s, u"Projects"_s, u".bashrc"_s } },
        { "home, hidden not shown", u"/home/larkwell"_s, false, { u"Projects"_s } },
        { "elsewhere, hidden shown", u"/home/larkwell/Projects"_s, true,
            { u".cache"_s, u"Projects"_s, u".bashrc"_s, u".larkwell-snapshot.tar.zst"_s, u".larkwell-work"_s } },
        { "home with a trailing slash is elsewhere", u"/home/larkwell/"_s, true,
            { u".cache"_s, u"Projects"_s, u".bashrc"_s, u".larkwell-snapshot.tar.zst"_s, u".larkwell-work"_s } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(browseNames(CloudFiles::visible(listing, browsePodA, c.directory, c.showHidden)), c.expected);
    }
}

TEST(CloudFilesBrowseTest, VisibleSortsFoldersFirstThenNamesNaturally)
{
    // A link sorts by what its entry says it is: the one made from a folder stands among the
    // folders, the one made from a file among the files.
    test::PodFileEntry link = podFolder(u"aLink"_s);
    link.isLink = true;
    test::PodFileEntry fileLink = podFile(u"0link"_s);
    fileLink.isLink = true;
    const QList<test::PodFileEntry> listing { podFile(u"file10"_s), podFile(u"a.txt"_s), podFolder(u"zeta"_s),
        podFile(u"file2"_s), link, podFolder(u"Beta"_s), fileLink, podFile(u"B.txt"_s) };
    // Names compare without regard to case, so a.txt precedes B.txt, and runs of digits compare as
    // numbers, so file2 precedes file10. Comparing characters one by one would reverse both pairs.
    EXPECT_EQ(browseNames(CloudFiles::visible(listing, browsePodA, u"/home/larkwell/x"_s, false)),
        (QStringList {
            u"aLink"_s, u"Beta"_s, u"zeta"_s, u"0link"_s, u"a.txt"_s, u"B.txt"_s, u"file2"_s, u"file10"_s }));
}

TEST(CloudFilesBrowseTest, VisibleKeepsTheListingOrderOfNamesThatReadAlike)
{
    // The same name composed two ways reads exactly alike; each entry is told apart by size.
    const QList<test::PodFileEntry> listing { podFile(u"cafe\u0301"_s, 1), podFile(u"b"_s, 2),
        podFile(u"caf\u00e9"_s, 3) };
    // b comes first, then the two spellings of café in the order they were listed, sizes 1 and 3.
    // Equal names need a stable sort, or the two could change places.
    const QList<test::PodFileEntry> shown = CloudFiles::visible(listing, browsePodA, u"/tmp"_s, false);
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0].size, 2u);
    EXPECT_EQ(shown[1].size, 1u);
    EXPECT_EQ(shown[2].size, 3u);
}

// The item is /a/b throughout. The folder is refused if it is that path or continues it after a
// slash; /a/bc merely starts with the same letters and is allowed, as is the parent /a.
TEST(CloudFilesBrowseTest, AnItemCannotBePlacedIntoItselfOrBelowIt)
{
    struct Case
    {
        QString folder;
        bool expected;
    };
    const QList<Case> cases {
        { u"/a/b/c"_s, false }, { u"/a/b"_s, false }, { u"/a/b/c/d"_s, false }, { u"/a/bc"_s, true }, { u"/a"_s, true },
        { u"/a/b/"_s, false }, { u"/a//b"_s, true }, // plain text: not normalised
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        EXPECT_EQ(CloudFiles::canPlace(u"/a/b"_s, c.folder), c.expected);
    }
}

TEST(CloudFilesBrowseTest, InTrashOnlyForTheTrashFolderAndWhatIsInIt)
{
    const QList<std::pair<QString, bool>> cases {
        { u"/home/larkwell/.Trash"_s, true },
        { u"/home/larkwell/.Trash/old/x"_s, true },
        { u"/home/larkwell/.Trashcan"_s, false },
        { u"/home/larkwell/Projects/.Trash/x"_s, false },
        { u"/home/larkwell"_s, false },
    };
    for (const auto &[path, expected] : cases) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(CloudFiles::inTrash(path, browsePodA), expected);
        EXPECT_EQ(CloudFiles::inTrash(path, browsePodB), expected);
    }
}

// Trimming comes first and the checks follow, which is why " . " is refused just like a bare dot.
// An empty result, "." and "..", a slash and a NUL character are refused, while "..." is an
// ordinary name.
TEST(CloudFilesBrowseTest, ValidNameTrimsAndRefusesWhatCannotBeAName)
{
    struct Case
    {
        QString typed;
        std::optional<QString> expected;
    };
    // Unicode white space such as the no-break space and the ideographic space is trimmed at both
    // ends as well, but spaces within the name are kept as typed.
    const QList<Case> cases {
        { u"  "_s, std::nullopt },
        { QString(), std::nullopt },
        { u" notes.txt "_s, u"notes.txt"_s },
        { u"\t\n\r\u000b\u000c\u0085\u00a0\u2028\u2029\u3000notes\u2003"_s, u"notes"_s },
        { u"my  notes"_s, u"my  notes"_s },
        { u"a/b"_s, std::nullopt },
        { u".."_s, std::nullopt },
        { u" . "_s, std::nullopt },
        { u"..."_s, u"..."_s },
        { u".profile"_s, u".profile"_s },
        { u"a"_s + QChar(u'\0') + u"b"_s, std::nullopt },
        // A zero-width space is no white space; it stays.
        { u"\u200bx"_s, u"\u200bx"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(CloudFiles::validName(c.typed), c.expected);
    }
}
