/*
 * Checks how tool lists, single tools and the answer that wraps them are read from JSON. Version
 * and time are strict, and without a good value for either there is no list at all. Below that the
 * readers are lenient: an element that makes no tool is skipped, and an optional field of the
 * wrong kind is treated as missing. Each text goes through the shared json helper into one of the
 * fromJSON readers, whose fields are then compared.
 */
#include "Library/McpToolList.h"

#include "Library/McpToolsAnswer.h"

#include "Support/JsonText.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

std::optional<McpToolList> toolListOf(const QByteArray &text)
{
    // The parsed object is dereferenced without a check, so the text must hold a JSON object.
    // Texts of other kinds can only be tried on readers that take a plain JSON value, as the
    // annotation and answer tests do.
    return McpToolList::fromJSON(*json(text).object());
}

QDateTime utcTime(int year, int month, int day, int hour, int minute, int second, int millisecond = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, millisecond), QTimeZone::utc());
}

} // namespace

TEST(McpToolListTest, KeepsOnlyElementsThatMakeTools)
{
    // Two of the six elements make tools, and they keep their order. A bare string, a missing
    // name, an empty name and a number as name are skipped, but close stays although its
    // description is a number, which reads as empty text.
    const std::optional<McpToolList> list = toolListOf(R"({"version": 2, "at": "2026-03-01T10:00:00Z",
        "tools": ["search", {"description": "no name"}, {"name": ""}, {"name": 7},
                  {"name": "search_issues", "description": "Finds issues."},
                  {"name": "close", "description": 4}]})");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->tools.size(), 2);
    // The extra parentheses keep the commas inside the braces from splitting the macro arguments.
    EXPECT_EQ(list->tools[0], (McpTool { u"search_issues"_s, u"Finds issues."_s, std::nullopt }));
    EXPECT_EQ(list->tools[1], (McpTool { u"close"_s, QString(), std::nullopt }));
    EXPECT_EQ(list->error, std::nullopt);
}

TEST(McpToolListTest, ReadsVersionAndTimeOrGivesNoList)
{
    struct Case
    {
        const char *name;
        QByteArray text;
        // Empty means that the text must give no list; the expected time is then not looked at.
        std::optional<qint64> version;
        QDateTime at;
    };
    // Fractions are cut toward zero, so 3.9 gives 3 and -1.5 gives -1, where rounding down would
    // give -2. The largest 64-bit value, which a double cannot hold exactly, must come through
    // unchanged, while 1e19 lies past the range. A time needs both the letter T and a zone; 12:00
    // at +02:00 is the instant 10:00 UTC.
    const Case cases[] = {
        { "fraction dropped", R"({"version": 3.9, "at": "2026-03-01T10:00:00Z"})", 3, utcTime(2026, 3, 1, 10, 0, 0) },
        { "negative cut toward zero", R"({"version": -1.5, "at": "2026-03-01T10:00:00Z"})", -1,
            utcTime(2026, 3, 1, 10, 0, 0) },
        { "fractional seconds", R"({"version": 1, "at": "2026-03-01T10:00:00.250Z"})", 1,
            utcTime(2026, 3, 1, 10, 0, 0, 250) },
        { "offset", R"({"version": 1, "at": "2026-03-01T12:00:00+02:00"})", 1, utcTime(2026, 3, 1, 10, 0, 0) },
        { "largest version", R"({"version": 9223372036854775807, "at": "2026-03-01T10:00:00Z"})", 9223372036854775807LL,
            utcTime(2026, 3, 1, 10, 0, 0) },
        { "version as text", R"({"version": "3", "at": "2026-03-01T10:00:00Z"})", std::nullopt, {} },
        { "version missing", R"({"at": "2026-03-01T10:00:00Z"})", std::nullopt, {} },
        { "version past 64 bits", R"({"version": 1e19, "at": "2026-03-01T10:00:00Z"})", std::nullopt, {} },
        { "time missing", R"({"version": 1})", std::nullopt, {} },
        { "time not text", R"({"version": 1, "at": 1700000000})", std::nullopt, {} },
        { "time without zone", R"({"version": 1, "at": "2026-03-01T10:00:00"})", std::nullopt, {} },
        { "time with a blank for T", R"({"version": 1, "at": "2026-03-01 10:00:00Z"})", std::nullopt, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<McpToolList> list = toolListOf(c.text);
        // A mismatch has to end the test here, because a list that was read against expectation
        // would lead to dereferencing an empty version below.
        ASSERT_EQ(list.has_value(), c.version.has_value());
        if (!list)
            continue;
        EXPECT_EQ(list->version, *c.version);
        EXPECT_EQ(list->at, c.at);
        // No text in the table has a tools key, and its absence gives an empty list, not a
        // failure.
        EXPECT_TRUE(list->tools.isEmpty());
    }
}

TEST(McpToolListTest, ToolsThatAreNotAnArrayCountAsEmptyAndErrorIsReadAsText)
{
    // A wrong kind under tools or error costs only that field; version and time still make a list.
    const std::optional<McpToolList> notArray
        = toolListOf(R"({"version": 1, "at": "2026-03-01T10:00:00Z", "tools": {"name": "a"}, "error": 5})");
    ASSERT_TRUE(notArray);
    EXPECT_TRUE(notArray->tools.isEmpty());
    EXPECT_EQ(notArray->error, std::nullopt);

    const std::optional<McpToolList> failed
        = toolListOf(R"({"version": 1, "at": "2026-03-01T10:00:00Z", "error": "the server timed out"})");
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->error, u"the server timed out"_s);
}

TEST(McpToolListTest, ReadsAnnotationsLeniently)
{
    struct Case
    {
        const char *name;
        QByteArray annotations;
        std::optional<McpToolAnnotations> expected;
    };
    // The hints alternate between true and false, so a hint read from its neighbour's key would be
    // noticed.
    McpToolAnnotations full;
    full.readOnlyHint = true;
    full.destructiveHint = false;
    full.idempotentHint = true;
    full.openWorldHint = false;
    full.title = u"Search"_s;
    // Hints keep their defaults here, because the text "true", the number 1, null and an object do
    // not count as booleans.
    McpToolAnnotations onlyTitle;
    onlyTitle.title = u"Search"_s;
    // Annotations that are not an object give none, while an empty object gives annotations with
    // every field at its default. The tool itself is read in both cases.
    const Case cases[] = {
        { "an array", R"([true])", std::nullopt },
        { "text", R"("read only")", std::nullopt },
        { "an empty object", R"({})", McpToolAnnotations {} },
        { "every field", R"({"readOnlyHint": true, "destructiveHint": false, "idempotentHint": true,
              "openWorldHint": false, "title": "Search"})",
            full },
        { "hints of other kinds", R"({"readOnlyHint": "true", "destructiveHint": 1, "idempotentHint": null,
              "openWorldHint": {}, "title": "Search"})",
            onlyTitle },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The row's text is spliced in as the value of annotations, so it must be one complete
        // JSON value.
        const std::optional<McpTool> tool
            = McpTool::fromJSON(json(R"({"name": "search", "annotations": )" + c.annotations + "}"));
        ASSERT_TRUE(tool);
        EXPECT_EQ(tool->annotations, c.expected);
    }
}

TEST(McpToolListTest, AnswerTellsLocalConnectionsAndReadsTheirList)
{
    struct Case
    {
        const char *name;
        QByteArray text;
        bool remote;
        bool list;
    };
    // Only the exact text local makes an answer local. A missing kind, another case, a kind that
    // is not text and an answer that is no object at all count as remote. The list is read
    // independently of the kind, so a local answer can carry one too.
    const Case cases[] = {
        { "local", R"({"kind": "local"})", false, false },
        { "empty object", R"({})", true, false },
        { "kind missing", R"({"tools": {"version": 1, "at": "2026-03-01T10:00:00Z"}})", true, true },
        { "remote with a list", R"({"kind": "remote", "tools": {"version": 1, "at": "2026-03-01T10:00:00Z"}})", true,
            true },
        { "local with a list", R"({"kind": "local", "tools": {"version": 1, "at": "2026-03-01T10:00:00Z"}})", false,
            true },
        { "kind of another case", R"({"kind": "Local"})", true, false },
        { "kind not text", R"({"kind": 0})", true, false },
        { "tools that do not read", R"({"kind": "remote", "tools": {"version": "1"}})", true, false },
        { "tools not an object", R"({"kind": "remote", "tools": []})", true, false },
        { "an array", R"([{"kind": "local"}])", true, false },
        { "null", R"(null)", true, false },
        { "text", R"("local")", true, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const McpToolsAnswer answer = McpToolsAnswer::fromJSON(json(c.text));
        EXPECT_EQ(answer.remote, c.remote);
        EXPECT_EQ(answer.list.has_value(), c.list);
    }
}
