/*
 * Checks the search for absolute paths in a config text that point outside a given folder. Three
 * steps are tested from the inside out: outsideFolder compares one path with the folder,
 * quotedValues pulls the quoted pieces out of a line, and scanTOML goes through the text line by
 * line and reports each outside path with its line number. All three work on text alone, so none
 * of the paths here has to exist.
 */
#include "Runtimes/AbsolutePathScan.h"

#include "Runtimes/ImportFinding.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(AbsolutePathScanTest, OutsideFolderComparesTextOnly)
{
    struct Case
    {
        const char *name;
        QString folder;
        QString path;
        bool outside;
    };
    // Only a path that begins with a slash can be outside, so relative, tilde and empty paths are
    // not. The folder has to match up to a slash or the end of the path, which is why projX is
    // outside proj. A closing slash on either side makes no difference, and the root folder needs
    // care because its own slash is already the separator.
    const QList<Case> cases = {
        {"the folder itself", u"/Users/me/proj"_s, u"/Users/me/proj"_s, false},
        {"below the folder", u"/Users/me/proj"_s, u"/Users/me/proj/src/a.sh"_s, false},
        {"sibling sharing the prefix", u"/Users/me/proj"_s, u"/Users/me/projX/a.sh"_s, true},
        {"elsewhere", u"/Users/me/proj"_s, u"/tmp/x"_s, true},
        {"parent", u"/Users/me/proj"_s, u"/Users/me"_s, true},
        {"case matters", u"/Users/me/proj"_s, u"/Users/me/Proj/a"_s, true},
        {"dot-dot is not resolved", u"/Users/me/proj"_s, u"/Users/me/proj/../x"_s, false},
        {"relative path", u"/Users/me/proj"_s, u"src/a.sh"_s, false},
        {"tilde path", u"/Users/me/proj"_s, u"~/bin/x"_s, false},
        {"empty path", u"/Users/me/proj"_s, u""_s, false},
        {"the root folder holds everything", u"/"_s, u"/etc/passwd"_s, false},
        {"the root itself", u"/"_s, u"/"_s, false},
        {"folder written with a slash: itself", u"/workspace/"_s, u"/workspace"_s, false},
        {"folder written with a slash: below", u"/workspace/"_s, u"/workspace/a"_s, false},
        {"folder written with a slash: sibling", u"/workspace/"_s, u"/workspaces"_s, true},
        {"folder with the slash: path with one", u"/workspace"_s, u"/workspace/"_s, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The call takes the path first and the folder second, the other way round from the table.
        // Both are texts, so the compiler would not notice a swap.
        EXPECT_EQ(AbsolutePathScan::outsideFolder(c.path, c.folder), c.outside);
    }
}

TEST(AbsolutePathScanTest, QuotedValuesTakeEachQuoteAsWritten)
{
    struct Case
    {
        const char *name;
        QString text;
        QStringList values;
    };
    // A value runs from a quote to the next quote of the same kind. In the backslash case the text
    // is "a\"b": the value ends at the second quote and keeps its backslash, then b is skipped and
    // the last quote opens a value that is not closed, so it is dropped.
    const QList<Case> cases = {
        {"both kinds in order", u"[\"a\", 'b', \"c\"]"_s, {u"a"_s, u"b"_s, u"c"_s}},
        {"empty values kept", u"\"\" ''"_s, {u""_s, u""_s}},
        {"other quote inside", u"\"it's\" 'say \"hi\"'"_s, {u"it's"_s, u"say \"hi\""_s}},
        {"backslash does not escape", u"\"a\\\"b\""_s, {u"a\\"_s}},
        {"open value dropped", u"\"done\" \"open"_s, {u"done"_s}},
        {"no quotes", u"1 # plain"_s, {}},
        {"quotes in a comment count", u"\"/x\" # see '/etc/y'"_s, {u"/x"_s, u"/etc/y"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AbsolutePathScan::quotedValues(c.text), c.values);
    }
}

TEST(AbsolutePathScanTest, ScanTOMLReportsOutsidePathsOfCommandCwdAndArgsLines)
{
    const QString folder = u"/Users/me/proj"_s;
    const QString file = u"config.toml"_s;
    // Builds a finding in the shared file name, with line numbers that start at 1.
    auto at = [&](qint64 line, const QString &detail) { return ImportFinding { file, line, detail }; };

    struct Case
    {
        const char *name;
        QString text;
        // In the order of the text, since lists compare by position.
        QList<ImportFinding> findings;
    };
    const QList<Case> cases = {
        {"command with a quoted path in its comment",
            u"command = \"/usr/local/bin/tool\" # reads '/etc/tool.conf'"_s,
            {at(1, u"/usr/local/bin/tool"_s), at(1, u"/etc/tool.conf"_s)}},
        {"inside the folder is fine", u"cwd = \"/Users/me/proj/sub\"\nargs = [\"/Users/me/proj\"]"_s, {}},
        {"line numbers count empty lines",
            u"\n\n[mcp_servers.x]\n  args = ['-c', '/opt/x.json']\n\ncwd='/srv'"_s,
            {at(4, u"/opt/x.json"_s), at(6, u"/srv"_s)}},
        {"values on lines after an open array are not read",
            u"args = [\n  \"/opt/a\",\n  \"/opt/b\",\n]"_s, {}},
        {"projects tables are passed over until the next other header",
            u"[projects.\"/Users/me/other\"]\ncommand = \"/x\"\n[[projects.more]]\ncwd = '/y'\n"
             "[tools]\ncommand = \"/z\""_s,
            {at(6, u"/z"_s)}},
        {"a commented-out key keeps its hash", u"# command = \"/x\"\n#cwd='/y'"_s, {}},
        {"keys compared in small letters", u"CWD = '/tmp'"_s, {at(1, u"/tmp"_s)}},
        {"quoted and dotted keys never match",
            u"\"command\" = '/a'\nserver.command = '/b'\nurl = '/c'"_s, {}},
        {"key before the first equals sign", u"command = \"a=b\" '/x=y'"_s, {at(1, u"/x=y"_s)}},
        {"carriage returns end lines like line feeds",
            u"command = \"/a\"\r\n\r\ncwd = \"/b\"\r\n"_s, {at(1, u"/a"_s), at(3, u"/b"_s)}},
        {"a carriage return alone does not end a line", u"command = '/a'\rcwd = '/b'"_s,
            {at(1, u"/a"_s), at(1, u"/b"_s)}},
        {"a header may follow blanks", u"   [projects]\ncommand = '/a'"_s, {}},
        {"same path twice gives two findings", u"args = ['/a', '/a']"_s, {at(1, u"/a"_s), at(1, u"/a"_s)}},
        {"empty text", u""_s, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The file name has no part in the search; it only comes back in each finding.
        EXPECT_EQ(AbsolutePathScan::scanTOML(c.text, file, folder), c.findings);
    }
}

TEST(AbsolutePathScanTest, ScanTOMLReadsVeryLongLinesWhole)
{
    // A path at the far end of a long line is still found, on the right line.
    const QString padding(1 << 20, u'x');
    const QString text = u"\nargs = ['"_s + padding + u"', '/far/away']\n"_s;
    const QList<ImportFinding> expected { ImportFinding { u"c"_s, 2, u"/far/away"_s } };
    EXPECT_EQ(AbsolutePathScan::scanTOML(text, u"c"_s, u"/w"_s), expected);
}
