/*
 * Checks the editing of a saved connection. McpEdit shows the saved hosts and tool lists as text,
 * and server() puts the edited text back over the saved connection and leaves the rest as it was.
 * changed() tells whether that result differs from the original, and problems() checks the saved
 * title and then the typed lists.
 */
#include "Library/McpEdit.h"

#include "Library/McpDraft.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

PlatformMcp editedPackage(const QString &id, const QString &title)
{
    PlatformMcp server(id, title, PlatformMcp::Run::npm(u"pg-mcp"_s, u"1.0.0"_s, u"pg-mcp"_s),
        { { u"TOKEN"_s, PlatformMcp::Input::credential(id + u"-token"_s) } }, {},
        { u"db.example.com"_s, u"*.example.org"_s }, QStringList { u"query"_s }, std::nullopt);
    // The sign-in and the registry source can't be edited through McpEdit. They are set so that a
    // test can see them survive a save.
    server.signIn = u"kept"_s;
    server.setRegistrySource(u"io.pg/pg"_s, u"1.0.0"_s);
    return server;
}

PlatformMcp editedRemote()
{
    // Has a saved host, which a remote draft would not produce, so that keeping the hosts can be
    // told from clearing them.
    return PlatformMcp(u"linear"_s, u"Linear"_s, PlatformMcp::Run::remote(u"https://mcp.linear.app"_s, u"sse"_s), {},
        {}, { u"saved.example.com"_s }, std::nullopt, QStringList { u"a"_s, u"b"_s });
}

QString toolProblem(const QString &name)
{
    return u"\u201C"_s + name + u"\u201D isn\u2019t a tool name."_s;
}

TEST(McpEditTest, StartsFromTheSavedListsAndSavesOnlyWhatItEdits)
{
    const PlatformMcp saved = editedPackage(u"pg"_s, u"Postgres"_s);
    McpEdit edit(saved);
    EXPECT_EQ(edit.original(), saved);
    EXPECT_EQ(edit.hosts, u"db.example.com, *.example.org"_s);
    EXPECT_EQ(edit.include, u"query"_s);
    EXPECT_EQ(edit.exclude, QString());
    EXPECT_FALSE(edit.changed());
    // Saving without an edit has to give back an equal connection, so joining the lists into text
    // and splitting them again must lose nothing.
    EXPECT_EQ(edit.server(), saved);
    EXPECT_TRUE(edit.problems().isEmpty());

    edit.hosts = u"db.example.com\nnew.example.net"_s;
    // Emptied text clears the list to null, and the stray commas typed into exclude below add no
    // empty names.
    edit.include = QString();
    edit.exclude = u"drop_table, ,"_s;
    PlatformMcp expected = saved;
    expected.allow = { u"db.example.com"_s, u"new.example.net"_s };
    expected.toolsInclude = std::nullopt;
    expected.toolsExclude = QStringList { u"drop_table"_s };
    EXPECT_EQ(edit.server(), expected);
    EXPECT_TRUE(edit.changed());
    // The mark of the catalog, the sign-in and the inputs ride along unchanged.
    EXPECT_EQ(edit.server().registrySource(), saved.registrySource());
    EXPECT_EQ(edit.server().signIn, saved.signIn);
    EXPECT_EQ(edit.server().env, saved.env);
}

TEST(McpEditTest, ARemoteConnectionKeepsItsHostsWhateverIsTyped)
{
    McpEdit edit(editedRemote());
    EXPECT_EQ(edit.hosts, u"saved.example.com"_s); // filled for every kind
    EXPECT_EQ(edit.exclude, u"a, b"_s);
    // Neither entry is a valid host name, yet there is no problem to report: for a remote
    // connection this text is neither checked nor saved.
    edit.hosts = u"localhost, Not A Host"_s;
    EXPECT_TRUE(edit.problems().isEmpty());
    EXPECT_EQ(edit.server().allow, QStringList { u"saved.example.com"_s });
    EXPECT_FALSE(edit.changed());
}

TEST(McpEditTest, AnEmptySavedIncludeListCountsAsAChange)
{
    PlatformMcp saved = editedRemote();
    // An empty list and null both show as empty text, and empty text is saved as null. The
    // connection therefore counts as changed before anything is typed.
    saved.toolsInclude = QStringList();
    const McpEdit edit(saved);
    EXPECT_EQ(edit.server().toolsInclude, std::nullopt);
    EXPECT_TRUE(edit.changed());
}

TEST(McpEditTest, ProblemsRunTheNameCheckOnTheSavedTitleThenHostsAndTools)
{
    struct EditCase
    {
        const char *name;
        PlatformMcp saved;
        QString hosts;
        QString include;
        QString exclude;
        QStringList problems;
    };
    const QList<EditCase> cases {
        { "tools, include first", editedRemote(), QString(), u"read_file, write file"_s, u"x y"_s,
            { toolProblem(u"write file"_s), toolProblem(u"x y"_s) } },
        { "hosts of a package", editedPackage(u"pg"_s, u"Postgres"_s), u"db.example.com, localhost"_s, QString(),
            QString(), { u"\u201Clocalhost\u201D isn\u2019t a host name, like db.example.com."_s } },
        // The saved title is checked as a new one is, whatever id the connection was saved with.
        { "title of digits", editedPackage(u"server-123"_s, u"123"_s), u"db.example.com"_s, u"query"_s, QString(),
            { u"Its name needs a letter."_s } },
        { "title of digits, then a bad host and a bad tool", editedPackage(u"server-123"_s, u"123"_s),
            u"Not A Host"_s, u"a b"_s, QString(),
            { u"Its name needs a letter."_s, u"\u201CNot A Host\u201D isn\u2019t a host name, like db.example.com."_s,
                toolProblem(u"a b"_s) } },
        { "an empty title", editedPackage(u"pg"_s, QString()), QString(), QString(), QString(), { u"Give it a name."_s } },
    };
    for (const EditCase &row : cases) {
        SCOPED_TRACE(row.name);
        McpEdit edit(row.saved);
        // All three fields are replaced, so the expected problems depend on the row's text and
        // title and not on the saved lists.
        edit.hosts = row.hosts;
        edit.include = row.include;
        edit.exclude = row.exclude;
        EXPECT_EQ(edit.problems(), row.problems);
    }
}

} // namespace
