#include "Agentd/PairingFlow.h"

#include <QList>
#include <QString>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(PairingFlowTest, FittedRemovesControlsTrimsAndKeepsWhatFitsInEightyUnits)
{
    const QString letters79(79, u'a');
    const QString letters80(80, u'b');
    // U+1F600 takes two UTF-16 units; "e" with a combining acute is one character of two units.
    const QString wide = u"\U0001F600"_s;
    const QString accented = u"e\u0301"_s;
    struct Case
    {
        const char *name;
        QString text;
        QString fitted;
    };
    const QList<Case> cases {
        { "plain", u"Ada’s Workstation"_s, u"Ada’s Workstation"_s },
        { "controls go before trimming", u"  My\tMac\n  "_s, u"MyMac"_s },
        { "controls anywhere", u"\u0001St\u007Fu\u009Fdio\r"_s, u"Studio"_s },
        { "inner blanks stay", u"  Ada  Lab "_s, u"Ada  Lab"_s },
        { "other white space trimmed", u"\u00A0\u2003Lab\u2028\u3000"_s, u"Lab"_s },
        { "empty", QString(), u"Computer"_s },
        { "blanks and controls only", u" \t\n\r \u0000 "_s, u"Computer"_s },
        { "exactly eighty", letters80, letters80 },
        { "longer than eighty", letters80 + u"cd"_s, letters80 },
        { "a wide character that no longer fits is skipped", letters79 + wide + u"x"_s, letters79 + u"x"_s },
        { "a character is never split", letters79 + accented + u"y"_s, letters79 + u"y"_s },
        { "a wide character that fits", u"a"_s.repeated(78) + wide + u"z"_s, u"a"_s.repeated(78) + wide },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString fitted = PairingFlow::fitted(c.text);
        EXPECT_EQ(fitted, c.fitted);
        EXPECT_LE(fitted.size(), PairingFlow::fittedLimit);
    }
}

} // namespace
