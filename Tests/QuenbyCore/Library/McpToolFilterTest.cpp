/*
 * Checks the two directions between a set of switched-on tools and the include and exclude lists
 * that describe it. ticked takes the tool names and both lists, given as optional lists or as
 * typed text, and yields the set; filter and fields take the set and yield the lists in those two
 * forms. A name that filterable refuses has no place in the lists that filter and fields write, so
 * several cases follow such a name through. The last test joins both directions and expects the
 * same set back.
 */
#include "Library/McpToolFilter.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// Comparing as sets means that neither the order of an expected list nor a repeated name in it can
// affect a result.
QSet<QString> nameSet(const QStringList &names)
{
    return QSet<QString>(names.cbegin(), names.cend());
}

} // namespace

TEST(McpToolFilterTest, FilterableNamesAreShortAsciiWords)
{
    // 97 letters and three allowed marks make exactly 100 characters, the longest name that
    // passes; the row with one more letter has 101 and fails.
    const QString hundred = QString(97, u'a') + u"_.-"_s;
    struct Case
    {
        QString name;
        bool filterable;
    };
    const Case cases[] = {
        { u"read_file"_s, true },
        { u"a"_s, true },
        { u"Tool.v2-beta"_s, true },
        { hundred, true },
        { hundred + u'a', false },
        { QString(), false },
        { u"write file"_s, false },
        { u"caf\u00e9"_s, false },
        { u"line\nbreak"_s, false },
        { u"tab\t"_s, false },
        { u"a/b"_s, false },
        { u"a,b"_s, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(McpToolFilter::filterable(c.name), c.filterable);
    }
}

TEST(McpToolFilterTest, TickedFollowsIncludeThenExcludeThenAll)
{
    // The blank makes this name unfit for filterable, so it stands for tools that an include list
    // cannot name.
    const QString odd = u"odd name"_s;
    struct Case
    {
        const char *name;
        QStringList tools;
        std::optional<QStringList> include;
        std::optional<QStringList> exclude;
        QStringList on;
    };
    // A non-empty include list decides alone: with a in both lists, a stays on. An include list of
    // only unknown names turns everything off instead of falling back to all, while an empty one
    // counts as absent and lets exclude decide.
    const Case cases[] = {
        { "include keeps names it cannot hold on", { u"a"_s, u"b"_s, odd }, QStringList { u"a"_s }, std::nullopt,
            { u"a"_s, odd } },
        { "include wins over exclude", { u"a"_s, u"b"_s }, QStringList { u"a"_s }, QStringList { u"a"_s }, { u"a"_s } },
        { "exclude", { u"a"_s, u"b"_s }, std::nullopt, QStringList { u"b"_s }, { u"a"_s } },
        { "exclude may turn off an odd name", { u"a"_s, odd }, QStringList(), QStringList { odd }, { u"a"_s } },
        { "empty lists", { u"a"_s, u"b"_s }, QStringList(), QStringList(), { u"a"_s, u"b"_s } },
        { "no lists", { u"a"_s, u"b"_s }, std::nullopt, std::nullopt, { u"a"_s, u"b"_s } },
        { "include of unknown names", { u"a"_s, u"b"_s }, QStringList { u"z"_s }, std::nullopt, {} },
        { "names compare exactly", { u"Read"_s, u"read"_s }, QStringList { u"read"_s }, std::nullopt, { u"read"_s } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(McpToolFilter::ticked(c.tools, c.include, c.exclude), nameSet(c.on));
    }
}

TEST(McpToolFilterTest, TickedReadsTypedListsAsTheDraftDoes)
{
    const QStringList tools { u"a"_s, u"b"_s, u"c"_s };
    // Pieces between commas are trimmed and empty ones dropped, so this text names a and c. The
    // include text on the next line holds no name at all and so leaves the choice to exclude.
    EXPECT_EQ(McpToolFilter::ticked(tools, u" a,\n c ,"_s, QString()), nameSet({ u"a"_s, u"c"_s }));
    EXPECT_EQ(McpToolFilter::ticked(tools, u" , \n"_s, u"b\r\n"_s), nameSet({ u"a"_s, u"c"_s }));
    EXPECT_EQ(McpToolFilter::ticked(tools, QString(), QString()), nameSet(tools));
}

TEST(McpToolFilterTest, StoresTheShorterListAndNothingWhenAllAreOn)
{
    const QStringList four { u"a"_s, u"b"_s, u"c"_s, u"d"_s };
    struct Case
    {
        const char *name;
        QStringList tools;
        QStringList on;
        McpToolFilter::Lists lists;
        McpToolFilter::Fields fields;
    };
    // Include is used only when strictly shorter: one of four on stores a, but two of four is a
    // tie and stores c and d as excluded. None on has to become a full exclude list, because an
    // empty include list would be read as no filter and tick everything.
    const Case cases[] = {
        { "one on", four, { u"a"_s }, { QStringList { u"a"_s }, std::nullopt }, { u"a"_s, QString() } },
        { "a tie gives an exclude list", four, { u"a"_s, u"b"_s }, { std::nullopt, QStringList { u"c"_s, u"d"_s } },
            { QString(), u"c, d"_s } },
        { "all on", four, four, {}, {} },
        { "none on", four, {}, { std::nullopt, four }, { QString(), u"a, b, c, d"_s } },
        { "list order, not tick order", four, { u"d"_s, u"b"_s, u"c"_s }, { std::nullopt, QStringList { u"a"_s } },
            { QString(), u"a"_s } },
        { "odd names take no part", { u"a"_s, u"odd name"_s, u"b"_s, u"c"_s }, { u"a"_s },
            { QStringList { u"a"_s }, std::nullopt }, { u"a"_s, QString() } },
        { "only odd names off", { u"a"_s, u"odd name"_s }, { u"a"_s }, {}, {} },
        { "no tools", {}, {}, {}, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(McpToolFilter::filter(c.tools, nameSet(c.on)), c.lists);
        EXPECT_EQ(McpToolFilter::fields(c.tools, nameSet(c.on)), c.fields);
    }
}

TEST(McpToolFilterTest, StoredListsTickTheSameTools)
{
    const QStringList tools { u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s };
    // With five tools, one or two on are stored as include and three on as the two excluded names.
    // The empty and the full choice cover both ends.
    const QList<QStringList> choices {
        { u"a"_s },
        { u"a"_s, u"b"_s },
        { u"b"_s, u"c"_s, u"e"_s },
        {},
        tools,
        { u"e"_s },
    };
    for (const QStringList &choice : choices) {
        SCOPED_TRACE(choice.join(u',').toStdString());
        const McpToolFilter::Lists lists = McpToolFilter::filter(tools, nameSet(choice));
        EXPECT_EQ(McpToolFilter::ticked(tools, lists.include, lists.exclude), nameSet(choice));
        const McpToolFilter::Fields fields = McpToolFilter::fields(tools, nameSet(choice));
        EXPECT_EQ(McpToolFilter::ticked(tools, fields.include, fields.exclude), nameSet(choice));
    }
}
