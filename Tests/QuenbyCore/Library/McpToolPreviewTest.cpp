/*
 * Checks the step from a connection draft to the request for a tool preview: address, transport
 * and headers, or nothing when the request cannot be made. Both tests start from one complete
 * remote draft, so each refused case differs from it in a single respect.
 */
#include "Library/McpToolPreview.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

McpDraft remoteDraft()
{
    McpDraft draft(u"Linear"_s, McpDraft::Kind::remote);
    draft.url = u"https://mcp.linear.app/mcp"_s;
    draft.transport = u"streamable-http"_s;
    // X-Team is given twice on purpose: the header map holds one value for a name, and the later
    // row must win.
    draft.inputs = { McpDraft::InputRow(u"X-Team"_s, false, u"core"_s),
        McpDraft::InputRow(u"Authorization"_s, true, u"Bearer abc"_s),
        McpDraft::InputRow(u"X-Team"_s, false, u"later"_s) };
    return draft;
}

} // namespace

TEST(McpToolPreviewTest, RemoteWayWithEveryRequiredValueGivesTheRequest)
{
    // Required values are only tested for content and do not show up in the request.
    const std::optional<McpToolPreview> preview
        = McpToolPreview::of(McpDraft::Kind::remote, { u" token "_s, u"x"_s }, remoteDraft());
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->url, u"https://mcp.linear.app/mcp"_s);
    EXPECT_EQ(preview->transport, u"streamable-http"_s);
    const QMap<QString, QString> headers { { u"X-Team"_s, u"later"_s }, { u"Authorization"_s, u"Bearer abc"_s } };
    EXPECT_EQ(preview->headers, headers);
}

TEST(McpToolPreviewTest, GivesNoneWithoutWhatTheRequestNeeds)
{
    McpDraft noAddress = remoteDraft();
    noAddress.url.clear();
    struct Case
    {
        const char *name;
        McpDraft::Kind way;
        QStringList required;
        McpDraft draft;
    };
    const Case cases[] = {
        { "npm way", McpDraft::Kind::npm, {}, remoteDraft() },
        { "pypi way", McpDraft::Kind::pypi, {}, remoteDraft() },
        { "required value of blanks", McpDraft::Kind::remote, { u"x"_s, u" \t"_s }, remoteDraft() },
        { "required value of line breaks", McpDraft::Kind::remote, { u"\n\r\u2028"_s }, remoteDraft() },
        { "required value empty", McpDraft::Kind::remote, { QString() }, remoteDraft() },
        { "no address", McpDraft::Kind::remote, {}, noAddress },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(McpToolPreview::of(c.way, c.required, c.draft), std::nullopt);
    }
}
