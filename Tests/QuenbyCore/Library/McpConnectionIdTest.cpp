/*
 * Runs a table of connection ids through the percent-escaping of McpConnectionId and checks that
 * canTravel agrees with whether an escaped form exists at all.
 */
#include "Library/McpConnectionId.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(McpConnectionIdTest, EscapesEverythingButUnreservedCharacters)
{
    struct Case
    {
        QString id;
        // Null marks an id with no escaped form: the empty one, a lone "." or "..", and an
        // unpaired surrogate, which UTF-8 cannot encode.
        std::optional<QString> escaped;
    };
    const Case cases[] = {
        { u"github"_s, u"github"_s },
        { u"a-b_c.d~e"_s, u"a-b_c.d~e"_s },
        { u"a/b"_s, u"a%2Fb"_s },
        { u"x%2F.."_s, u"x%252F.."_s },
        { u"../x"_s, u"..%2Fx"_s },
        { u"..."_s, u"..."_s },
        { u"a b?c#d&e=f;g"_s, u"a%20b%3Fc%23d%26e%3Df%3Bg"_s },
        { u"caf\u00e9"_s, u"caf%C3%A9"_s },
        { u"a\\b"_s, u"a%5Cb"_s },
        { QString(), std::nullopt },
        { u"."_s, std::nullopt },
        { u".."_s, std::nullopt },
        { QString(QChar(0xD800)), std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        EXPECT_EQ(McpConnectionId::escaped(c.id), c.escaped);
        EXPECT_EQ(McpConnectionId::canTravel(c.id), c.escaped.has_value());
    }
}
