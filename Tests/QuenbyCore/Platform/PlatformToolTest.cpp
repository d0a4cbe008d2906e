/*
 * Checks the fixed set of tools against one table holding each tool's raw text, its label and its
 * default decision, then the strictness of parsing and the ordering and hashing of the type.
 */
#include "Platform/PlatformTool.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Row order matters: it must equal the order of allCases(), since both are walked by the same
// index. A new tool needs a row at its own position.
TEST(PlatformToolTest, TableOfCasesInOrder)
{
    struct Row
    {
        PlatformTool tool;
        QString raw;
        QString words;
        PlatformDecision platformDefault;
    };
    const QList<Row> rows {
        { PlatformTool::read, u"filesystem.read"_s, u"Read files"_s, PlatformDecision::allow },
        { PlatformTool::write, u"filesystem.write"_s, u"Edit files"_s, PlatformDecision::allow },
        { PlatformTool::shell, u"shell"_s, u"Run commands"_s, PlatformDecision::ask },
        { PlatformTool::web, u"web"_s, u"Browse the web"_s, PlatformDecision::ask },
        { PlatformTool::mcp, u"mcp"_s, u"Use connections"_s, PlatformDecision::ask },
    };
    // Stops the test on a length mismatch, because the loop would otherwise index allCases() past
    // its end.
    ASSERT_EQ(PlatformTool::allCases().size(), rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Row &row = rows.at(i);
        SCOPED_TRACE(row.raw.toStdString());
        EXPECT_EQ(PlatformTool::allCases().at(i), row.tool);
        EXPECT_EQ(row.tool.raw(), row.raw);
        EXPECT_EQ(row.tool.words(), row.words);
        EXPECT_EQ(row.tool.platformDefault(), row.platformDefault);
        EXPECT_EQ(PlatformTool::fromRaw(row.raw), row.tool);
    }
}

// Parsing takes the exact raw text only: a capital letter, a trailing space or a newline makes it
// no tool, and there is no fallback value.
TEST(PlatformToolTest, UnlistedTextIsNoTool)
{
    for (const QString &text : { u"filesystem"_s, u"Shell"_s, u"shell "_s, u""_s, u"unknown"_s, u"shell\n"_s }) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(PlatformTool::fromRaw(text), std::nullopt);
    }
}

TEST(PlatformToolTest, OrdersAndHashesByCase)
{
    // The first and last rows of the table are compared, so the order follows the cases.
    EXPECT_LT(PlatformTool(PlatformTool::read), PlatformTool(PlatformTool::mcp));
    EXPECT_NE(qHash(PlatformTool(PlatformTool::read)), qHash(PlatformTool(PlatformTool::write)));
    EXPECT_EQ(qHash(PlatformTool(PlatformTool::web)), qHash(PlatformTool(PlatformTool::web)));
}

} // namespace
} // namespace quenby
