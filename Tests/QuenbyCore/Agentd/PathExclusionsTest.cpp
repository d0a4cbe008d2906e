/*
 * Exercises the matching of relative paths against exclusion patterns and the test for the
 * reserved root folder. Paths and patterns are both compared in pieces split at "/", so a pattern
 * with a slash needs a run of neighbouring components, which may start anywhere in the path. The
 * default list is checked first, then single patterns given by the rows, which pins the matcher
 * down apart from the list. The reserved test takes no patterns and depends on the first component
 * alone.
 */
#include "Agentd/PathExclusions.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(PathExclusionsTest, DefaultsAreTheThirtyTwoPatternsInOrder)
{
    const QStringList &defaults = PathExclusions::defaults();
    // A wrong size ends the test here, before at(12) or at(18) could index past the end of a
    // shorter list.
    ASSERT_EQ(defaults.size(), 32);
    // These sampled positions notice a shift: an entry inserted at the front would move
    // .yarn/cache from index 3 to 4.
    EXPECT_EQ(defaults.first(), u"node_modules"_s);
    EXPECT_EQ(defaults.at(3), u".yarn/cache"_s);
    EXPECT_EQ(defaults.at(12), u"*.pyc"_s);
    EXPECT_EQ(defaults.at(18), u"vendor/bundle"_s);
    EXPECT_EQ(defaults.last(), u"Thumbs.db"_s);
    EXPECT_EQ(PathExclusions::reservedRoot, u".larkwell"_s);
}

TEST(PathExclusionsTest, DefaultsExcludeWholeComponentsAndRunsOfThem)
{
    struct Case
    {
        QString path;
        bool excluded;
    };
    // For example, proj/.yarn/cache/a has the components proj, .yarn, cache and a, and .yarn/cache
    // fits the run starting at the second. In proj/.yarn/releases/b the first piece fits but the
    // next does not, and vendor/bundles fails because a piece has to cover its whole component.
    const Case cases[] = {
        { u"app/node_modules/x.js"_s, true },
        { u"src/__pycache__/m.pyc"_s, true },
        { u"lib/mod.pyc"_s, true },
        { u"proj/.yarn/cache/a"_s, true },
        { u"a/b/vendor/bundle"_s, true },
        { u".DS_Store"_s, true },
        { u"proj/.yarn/releases/b"_s, false },
        { u"vendor/bundles/x"_s, false },
        { u"distribution/a"_s, false },
        { u"node_modules_backup"_s, false },
        // The first piece would fit only the last component: no run of two is left.
        { u"x/vendor"_s, false },
        // Letter case counts.
        { u"Node_Modules/x"_s, false },
        { u"src/main.c"_s, false },
        { u""_s, false },
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.path.toStdString());
        EXPECT_EQ(PathExclusions::isExcluded(item.path, PathExclusions::defaults()), item.excluded);
    }
}

TEST(PathExclusionsTest, StarsStandForAnyRunOfCharacters)
{
    struct Case
    {
        QString pattern;
        QString path;
        bool excluded;
    };
    // In a*b*c against abxbc, the prefix takes the first a, the suffix takes the last c, and b is
    // found in the bxb between them. With acb the text does not end in c, so it fails.
    const Case cases[] = {
        { u"*.pyc"_s, u"x.pyc"_s, true },
        { u"*.pyc"_s, u".pyc"_s, true },
        { u"*.pyc"_s, u"x.pyc.bak"_s, false },
        { u"a*b*c"_s, u"abxbc"_s, true },
        { u"a*b*c"_s, u"abc"_s, true },
        { u"a*b*c"_s, u"acb"_s, false },
        // The suffix may not reuse what the prefix took.
        { u"ab*ab"_s, u"ab"_s, false },
        { u"ab*ab"_s, u"abab"_s, true },
        { u"*"_s, u"anything/at/all"_s, true },
        { u"a**b"_s, u"ab"_s, true },
        { u"tmp*"_s, u"src/tmpfile"_s, true },
        { u"tmp*"_s, u"src/mytmp"_s, false },
        { u"*/cache"_s, u"p/.yarn/cache/a"_s, true },
        { u"*/cache"_s, u"cache"_s, false },
        { u"\U0001F600*"_s, u"\U0001F600x"_s, true },
    };
    for (const Case &item : cases) {
        // The outer QString makes this a real string even where operator+ yields a QStringBuilder
        // expression, so toStdString can be called.
        SCOPED_TRACE(QString(item.pattern + u" ~ "_s + item.path).toStdString());
        EXPECT_EQ(PathExclusions::isExcluded(item.path, { item.pattern }), item.excluded);
    }
}

// Empty components are kept: a doubled or leading "/" gives one, and a pattern with an empty
// piece needs it.
TEST(PathExclusionsTest, EmptyComponentsAndPiecesAreKept)
{
    // Here "/build/x" splits into an empty piece, build and x, and the pattern into an empty piece
    // and build, so the slash ties the match to a path that has such an empty piece before build.
    EXPECT_TRUE(PathExclusions::isExcluded(u"/build/x", { u"/build"_s }));
    EXPECT_FALSE(PathExclusions::isExcluded(u"build/x", { u"/build"_s }));
    EXPECT_TRUE(PathExclusions::isExcluded(u"a//b", { u"a//b"_s }));
    EXPECT_FALSE(PathExclusions::isExcluded(u"a/b", { u"a//b"_s }));
    EXPECT_TRUE(PathExclusions::isExcluded(u"a//b", { u""_s }));
    EXPECT_FALSE(PathExclusions::isExcluded(u"a/b", { u""_s }));
    EXPECT_FALSE(PathExclusions::isExcluded(u"anything", {}));
}

TEST(PathExclusionsTest, OnlyAFirstComponentNamedLikeTheHiddenFolderIsReserved)
{
    struct Case
    {
        QString path;
        bool reserved;
    };
    // Unlike the exclusion patterns, this comparison ignores letter case. A leading slash makes
    // the first component empty, which pushes .larkwell to second place and out of reach.
    const Case cases[] = {
        { u".larkwell/agents/x"_s, true },
        { u".larkwell"_s, true },
        { u".Larkwell"_s, true },
        { u"/.larkwell/x"_s, false },
        { u"x/.larkwell"_s, false },
        { u".larkwell2/x"_s, false },
        { u""_s, false },
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.path.toStdString());
        EXPECT_EQ(PathExclusions::isReserved(item.path), item.reserved);
    }
}

} // namespace
