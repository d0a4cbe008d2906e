#include "Board/CardToolLine.h"

#include <QList>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(CardToolLineTest, SplitsVerbSubjectAndAside)
{
    using Kind = CardToolLine::AsideKind;
    struct Case
    {
        QString line;
        QString status;
        CardToolLine expected;
    };
    const QList<Case> cases {
        { u"Edit src/app.ts  +12 −3"_s, u"done"_s, { u"Edit"_s, u"src/app.ts"_s, u"+12 −3"_s, Kind::count } },
        { u"  Edit src/app.ts  -4 \t"_s, u"done"_s, { u"Edit"_s, u"src/app.ts"_s, u"-4"_s, Kind::count } },
        { u"Run npm test  3 passed"_s, u"done"_s, { u"Run"_s, u"npm test"_s, u"3 passed"_s, Kind::result } },
        { u"Run npm test  +3"_s, u"failed"_s, { u"Run"_s, u"npm test"_s, u"+3"_s, Kind::failed } },
        { u"Read   "_s, u"done"_s, { std::nullopt, u"Read"_s, std::nullopt, std::nullopt } },
        { u"Read file  \t "_s, u"failed"_s, { u"Read"_s, u"file"_s, std::nullopt, std::nullopt } },
        { u"Search"_s, u"done"_s, { std::nullopt, u"Search"_s, std::nullopt, std::nullopt } },
        { u"Edit a  +1\n"_s, u"done"_s, { u"Edit"_s, u"a"_s, u"+1\n"_s, Kind::result } },
        { u"Edit a  +1 +2 +3"_s, u"done"_s, { u"Edit"_s, u"a"_s, u"+1 +2 +3"_s, Kind::result } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(CardToolLine::of(c.line, c.status), c.expected);
    }
}
