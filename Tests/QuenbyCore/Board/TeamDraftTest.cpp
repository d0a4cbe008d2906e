#include "Board/TeamDraft.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(TeamDraftTest, NumberedTakesTheFirstFreeNumberFromTwo)
{
    struct Case
    {
        QString name;
        QSet<QString> taken;
        QString expected;
    };
    const QList<Case> cases {
        { u"Builder"_s, {}, u"Builder"_s },
        { u"Builder"_s, { u"Builder"_s }, u"Builder 2"_s },
        { u"Builder"_s, { u"Builder"_s, u"Builder 2"_s }, u"Builder 3"_s },
        // A gap is filled before going higher.
        { u"Builder"_s, { u"Builder"_s, u"Builder 3"_s }, u"Builder 2"_s },
        // Exact and case-sensitive, never trimmed.
        { u"builder"_s, { u"Builder"_s }, u"builder"_s },
        { u"Builder "_s, { u"Builder"_s }, u"Builder "_s },
        { u""_s, { u""_s }, u" 2"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(TeamDraft::numbered(c.name, c.taken), c.expected);
    }
}
