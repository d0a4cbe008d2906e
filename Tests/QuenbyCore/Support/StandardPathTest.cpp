/*
 * Builds a real folder tree with a symbolic link and checks how standardizing treats it beside
 * paths that do not exist. A parent step follows the file system where the folder before it
 * exists, and otherwise only removes the component before it. A link with no parent step after it
 * stays as written.
 */
#include "Support/StandardPath.h"

#include "Support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

TEST(StandardPathTest, ParentsAreRealWhereTheyExistAndLexicalWhereTheyDoNot)
{
    TempDir root;
    ASSERT_TRUE(QDir().mkpath(root.filePath(u"real/project/src"_s)));
    ASSERT_TRUE(QFile::link(root.filePath(u"real/project"_s), root.filePath(u"link"_s)));
    const QString here = root.path();
    // The temporary folder may itself lie under a link, so results that resolved a parent are
    // compared with this path and the others with the path as given.
    const QString canonical = QFileInfo(here).canonicalFilePath();
    ASSERT_FALSE(canonical.isEmpty());

    struct Case
    {
        const char *name;
        QString path;
        QString standard;
    };
    // With link pointing at real/project, link/.. is the folder real, but link/gone/.. is just
    // link, because gone does not exist and is removed as text.
    const QList<Case> cases {
        { "the root", u"/"_s, u"/"_s },
        { "empty", QString(), QString() },
        { "a trailing slash", u"/home/ada/Projects/demo/"_s, u"/home/ada/Projects/demo"_s },
        { "empty and current components", u"//home//./ada/."_s, u"/home/ada"_s },
        { "above the root", u"/../.."_s, u"/"_s },
        { "above the root, then down", u"/../home"_s, u"/home"_s },
        { "a parent of something absent", u"/nowhere-larkwell/a/../b/"_s, u"/nowhere-larkwell/b"_s },
        { "a link chosen as it is", here + u"/link/"_s, here + u"/link"_s },
        { "into a link", here + u"/link/./src"_s, here + u"/link/src"_s },
        { "the parent of a link is its folder's", here + u"/link/.."_s, canonical + u"/real"_s },
        { "the parent of a folder under a link", here + u"/link/src/../.."_s, canonical + u"/real"_s },
        { "the parent of something absent under a link", here + u"/link/gone/.."_s, here + u"/link"_s },
        { "the parent of a real folder", here + u"/real/project/../project"_s, canonical + u"/real/project"_s },
        { "a relative path keeps its parents", u"a/../b/"_s, u"a/../b"_s },
        { "a relative path loses its current components", u"./a/./b"_s, u"a/b"_s },
        { "the current folder", u"./"_s, u"."_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StandardPath::standardized(c.path), c.standard);
    }
}

} // namespace
