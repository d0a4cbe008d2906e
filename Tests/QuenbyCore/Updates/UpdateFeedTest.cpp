/*
 * Pins down how UpdateFeed::decode turns a JSON body into an UpdateItem. A bad version, a
 * malformed body or notes of the wrong type throw DecodingError, while a notes string that is not
 * a usable https address only costs the link and leaves the release readable.
 */
#include "Updates/UpdateFeed.h"

#include "Support/DecodingError.h"

#include <QList>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(UpdateFeedTest, ReadsTheReleaseAndKeepsOnlyHttpsNotes)
{
    struct Row
    {
        const char *name;
        QByteArray bytes;
        UpdateItem item;
    };
    // Dropped, null and absent notes must all compare equal to an empty QUrl, so a caller has one
    // case to test for: no link.
    const QList<Row> rows {
        { "version and notes", R"({"version":"1.4.0","notes":"https://larkwell.app/releases/1.4.0"})",
            { u"1.4.0"_s, QUrl(u"https://larkwell.app/releases/1.4.0"_s) } },
        { "no notes", R"({"version":"2"})", { u"2"_s, {} } },
        { "null notes", R"({"version":"2","notes":null})", { u"2"_s, {} } },
        { "notes over http are dropped", R"({"version":"2","notes":"http://larkwell.app/x"})", { u"2"_s, {} } },
        { "notes that run a program are dropped", R"({"version":"2","notes":"file:///bin/sh"})", { u"2"_s, {} } },
        { "notes without a host are dropped", R"({"version":"2","notes":"https:///x"})", { u"2"_s, {} } },
        { "unknown keys are ignored", R"({"version":"3.1","signature":"abc","size":12})", { u"3.1"_s, {} } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(UpdateFeed::decode(row.bytes), row.item);
    }
}

TEST(UpdateFeedTest, AnythingElseIsNotAFeed)
{
    // The version must be a JSON string: 1.4 as a number is refused. Text after the closing brace
    // spoils an otherwise valid object.
    const QList<QByteArray> bodies {
        "",
        "not json",
        R"(["1.4.0"])",
        R"({"version":1.4})",
        R"({"version":null})",
        R"({})",
        R"({"version":"v1.4"})",
        R"({"version":"1.4.0; rm -rf /"})",
        R"({"version":"1.4.0","notes":42})",
        R"({"version":"1.4.0"} trailing)",
    };
    for (const QByteArray &body : bodies) {
        SCOPED_TRACE(body.toStdString());
        EXPECT_THROW((void)UpdateFeed::decode(body), DecodingError);
    }
}
