#include "Library/LibraryUsage.h"

#include "Platform/PlatformDocument.h"

#include "Support/JsonText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

TEST(LibraryUsageTest, FindsTheProfilesWhoseOwnListHoldsTheItem)
{
    const QList<PlatformDocument> documents {
        platformDocument(R"({"id":"base","name":"Base","capabilities":{"skills":["pdf","notes"],"mcps":["linear"]}})"),
        platformDocument(R"({"id":"web","capabilities":{"skills":["PDF","pdf-extra"],"mcps":["linear",3]}})"),
        platformDocument(R"({"name":7,"id":"ops","capabilities":{"skills":[1,"pdf"]}})"),
        platformDocument(R"({"capabilities":{"skills":["pdf"],"mcps":"linear"}})"),
        platformDocument(R"({"id":"bare"})"),
    };
    struct UsageCase
    {
        QString id;
        LibraryUsage::Kind kind;
        QStringList labels;
        QString words;
    };
    const QList<UsageCase> cases {
        // Labels: "name", else "id", else the empty text; exact, case-sensitive ids.
        { u"pdf"_s, LibraryUsage::Kind::skills, { u"Base"_s, u"ops"_s, QString() }, u"Base, ops, "_s },
        { u"notes"_s, LibraryUsage::Kind::skills, { u"Base"_s }, u"Base"_s },
        { u"linear"_s, LibraryUsage::Kind::mcps, { u"Base"_s, u"web"_s }, u"Base, web"_s },
        // A skill id is not looked for among connections, nor the other way round.
        { u"linear"_s, LibraryUsage::Kind::skills, {}, u"Nothing uses it"_s },
        { u"pdf"_s, LibraryUsage::Kind::mcps, {}, u"Nothing uses it"_s },
        { u"pd"_s, LibraryUsage::Kind::skills, {}, u"Nothing uses it"_s },
    };
    for (const UsageCase &row : cases) {
        SCOPED_TRACE(row.id.toStdString());
        const QStringList labels = LibraryUsage::profiles(row.id, documents, row.kind);
        EXPECT_EQ(labels, row.labels);
        EXPECT_EQ(LibraryUsage::words(labels), row.words);
    }
    EXPECT_TRUE(LibraryUsage::profiles(u"pdf"_s, {}, LibraryUsage::Kind::skills).isEmpty());
}
