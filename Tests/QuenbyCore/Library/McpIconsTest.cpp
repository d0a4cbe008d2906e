/*
 * Checks that McpIcons::name gives back a name only when a server's source is an object marked
 * official whose name and version are both text, and nothing for the other sources in the table.
 */
#include "Library/McpIcons.h"

#include "Library/PlatformMcp.h"

#include "Support/JsonText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

TEST(McpIconsTest, OnlyAnOfficialRegistrySourceNamesTheIcon)
{
    struct Case
    {
        std::optional<QByteArray> source;
        std::optional<QString> name;
    };
    for (const Case &c : {
             Case { R"({"registry":"official","name":"io.github.acme/weather","version":"1.0.0"})",
                 u"io.github.acme/weather"_s },
             Case { std::nullopt, std::nullopt },
             Case { R"({"kind":"own"})", std::nullopt },
             Case { R"({"registry":"other","name":"a/b","version":"1"})", std::nullopt },
             Case { R"({"registry":"official","name":"a/b","version":1})", std::nullopt },
             Case { R"({"registry":"official","version":"1"})", std::nullopt },
             Case { R"("official")", std::nullopt },
         }) {
        SCOPED_TRACE(c.source.value_or("(none)").toStdString());
        PlatformMcp server(u"weather"_s, u"Weather"_s,
            PlatformMcp::Run::remote(u"https://acme.example/mcp"_s, u"streamable-http"_s), {}, {}, {}, std::nullopt,
            std::nullopt);
        // The source goes in as raw JSON, so the table can hold shapes such as a bare string or a
        // numeric version. Without a source the field is left off, not set to null.
        if (c.source)
            server.setUnknown(u"source"_s, json(*c.source));
        EXPECT_EQ(McpIcons::name(server), c.name);
    }
}

} // namespace
