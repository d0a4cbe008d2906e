/*
 * Checks ToolVersion::isStrict, which decides whether a text may count as a tool's version. One
 * test walks a table of accepted and refused texts, the other probes the length limit from both
 * sides. Both hand in a QString and compare a plain bool, with no state carried between cases. The
 * refusals matter because a version ends up in folder paths and in the package name given to npm.
 */
#include "Runtimes/ToolVersion.h"

#include <QList>
#include <QString>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(ToolVersionTest, AcceptsOnlyStrictSemanticVersions)
{
    struct Case
    {
        const char *name;
        QString text;
        bool accepted;
    };
    // Leading zeros are refused in the core and in pre-release identifiers made of digits alone:
    // 01 fails, while 0 and 0a pass, and a build identifier may be 001. The line feed cases ask
    // for a match of the whole text, since a regular expression ending in $ may also match before
    // a final line feed. The cases outside ASCII rule out checks such as QChar::isDigit, which
    // takes Arabic-Indic digits as digits.
    const QList<Case> cases = {
        // the forms releases take
        { "plain release", u"1.2.3"_s, true },
        { "all zeros", u"0.0.0"_s, true },
        { "many digits", u"10.200.3000"_s, true },
        { "pre-release word and number", u"2.0.0-beta.1"_s, true },
        { "pre-release with hyphen inside", u"1.0.0-x-y-z.--"_s, true },
        { "pre-release number zero", u"1.0.0-0"_s, true },
        { "pre-release mixed identifier with leading zero", u"1.0.0-0a"_s, true },
        { "build metadata", u"1.0.0+20130313144700"_s, true },
        { "build with leading zeros", u"1.0.0+001.0007"_s, true },
        { "pre-release then build", u"1.0.0-alpha.1+exp.sha.5114f85"_s, true },
        { "build with hyphen", u"1.0.0+build-7"_s, true },

        // what would walk out of the tools root or reach another package
        { "parent folders", u"../../x"_s, false },
        { "parent folder inside", u"1.0.0/../../x"_s, false },
        { "slash", u"1.0.0/x"_s, false },
        { "backslash", u"1.0.0\\x"_s, false },
        { "npm alias", u"npm:evil@1.0.0"_s, false },
        { "at sign", u"1.0.0@x"_s, false },
        { "a file address", u"file:/tmp/x"_s, false },
        { "git address", u"git+https://example.com/x.git"_s, false },
        { "range", u"^1.0.0"_s, false },
        { "tag name", u"latest"_s, false },
        { "single dot", u"."_s, false },
        { "double dot", u".."_s, false },

        // near misses of the grammar
        { "empty", u""_s, false },
        { "two parts", u"1.2"_s, false },
        { "four parts", u"1.2.3.4"_s, false },
        { "leading v", u"v1.2.3"_s, false },
        { "leading zero in major", u"01.2.3"_s, false },
        { "leading zero in minor", u"1.02.3"_s, false },
        { "leading zero in patch", u"1.2.03"_s, false },
        { "numeric pre-release with leading zero", u"1.2.3-01"_s, false },
        { "numeric pre-release with leading zero after dot", u"1.2.3-alpha.01"_s, false },
        { "empty part in the core", u"1..3"_s, false },
        { "trailing dot", u"1.2.3."_s, false },
        { "empty pre-release", u"1.2.3-"_s, false },
        { "empty pre-release identifier", u"1.2.3-a..b"_s, false },
        { "trailing dot in pre-release", u"1.2.3-a."_s, false },
        { "empty build", u"1.2.3+"_s, false },
        { "empty build identifier", u"1.2.3+a..b"_s, false },
        { "second plus", u"1.2.3+a+b"_s, false },
        { "underscore", u"1.2.3-a_b"_s, false },
        { "letter in the core", u"1.2.x"_s, false },
        { "negative number", u"-1.2.3"_s, false },
        { "sign in the core", u"+1.2.3"_s, false },

        // blanks, line ends and characters outside ASCII
        { "line feed at the end", u"1.0.0\n"_s, false },
        { "line feed inside", u"1.0.0-a\nb"_s, false },
        { "carriage return", u"1.0.0\r"_s, false },
        { "leading blank", u" 1.0.0"_s, false },
        { "trailing blank", u"1.0.0 "_s, false },
        { "tab", u"1.0.0\t"_s, false },
        { "nul", u"1.0.0"_s + QChar(u'\0'), false },
        { "Arabic-Indic digits", u"\u0661.\u0662.\u0663"_s, false },
        { "fullwidth digit", u"1.0.\uFF10"_s, false },
        { "accented letter in pre-release", u"1.0.0-\u00e9"_s, false },
        { "division slash", u"1.0.0-a\u2215b"_s, false },
    };
    for (const Case &c : cases) {
        // The trace puts the case's name in the failure message, since blanks and control
        // characters in the text itself are hard to see there.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToolVersion::isStrict(c.text), c.accepted) << c.text.toStdString();
    }
}

TEST(ToolVersionTest, HoldsTheLengthLimitAtItsEdge)
{
    // "1.0.0-" then letters up to the length wanted.
    const auto ofLength = [](int length) { return QString(u"1.0.0-"_s + QString(length - 6, u'a')); };
    ASSERT_EQ(ofLength(ToolVersion::maximumLength).size(), ToolVersion::maximumLength);
    EXPECT_TRUE(ToolVersion::isStrict(ofLength(ToolVersion::maximumLength)));
    EXPECT_FALSE(ToolVersion::isStrict(ofLength(ToolVersion::maximumLength + 1)));

    // 30 + 1 + 30 + 2 gives 63 characters, one below a limit of 64. The numbers are too large for
    // a 64-bit integer, so the digits have to be judged as text. Adding 45 turns the patch number
    // into 345 and the length into 65, which only the limit can refuse.
    const QString longCore = QString(30, u'1') + u'.' + QString(30, u'2') + u".3"_s;
    ASSERT_EQ(longCore.size(), ToolVersion::maximumLength - 1);
    EXPECT_TRUE(ToolVersion::isStrict(longCore));
    EXPECT_FALSE(ToolVersion::isStrict(longCore + u"45"_s));
}
