/*
 * Pins how a typed board name becomes a stored one, using tables of inputs with their expected
 * results. BoardNames::clean is checked for what it strips, where it cuts and when it gives
 * nullopt instead of a name. BoardNames::renamed is then checked against one current name, so its
 * rows tell a real rename from one that changes nothing.
 */
#include "Board/BoardNames.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(BoardNamesTest, CleaningTrimsAndCutsAfterWholeCharacters)
{
    // One short of the limit, so whatever a row appends straddles it: the flag would make 61
    // scalars and goes as a whole, leaving 59 letters.
    const QString letters59(59, u'a');
    // A flag: two scalar values in one character.
    const QString flag = u"\U0001F1EB\U0001F1F7"_s;
    struct Case
    {
        const char *name;
        QString input;
        std::optional<QString> expected;
    };
    // In the row NUL between spaces, the NUL has to go before the trimming: trimming first would
    // stop at it and leave a space in front of x.
    const Case cases[] = {
        { "plain", u"Plans"_s, u"Plans"_s },
        { "trimmed", u" \t Plans \n"_s, u"Plans"_s },
        { "inner space kept", u"Q3  plans"_s, u"Q3  plans"_s },
        { "spaces only", u"   \n\t "_s, std::nullopt },
        { "empty", QString(), std::nullopt },
        { "NUL removed", u"Pl\0ans"_s, u"Plans"_s },
        { "NUL only", QString(3, QChar(u'\0')), std::nullopt },
        { "NUL between spaces", QString(u" "_s + QChar(u'\0') + u" x"_s), u"x"_s },
        { "70 letters", QString(70, u'b'), QString(60, u'b') },
        { "60 letters", QString(60, u'b'), QString(60, u'b') },
        { "two-scalar emoji past 60", letters59 + flag, letters59 },
        { "emoji that fits", QString(58, u'a') + flag + u"z"_s, QString(58, u'a') + flag },
        // One scalar outside the basic plane counts once, not as two UTF-16 units.
        { "astral letter", QString(59, u'a') + u"\U0001F600"_s, QString(59, u'a') + u"\U0001F600"_s },
        // A letter with a combining accent is two scalars and stays whole.
        { "combining accent", letters59 + u"e\u0301"_s, letters59 },
        // The cut can leave a space at the end, which goes too.
        { "space at the cut", QString(50, u'c') + QString(12, u' ') + u"xyz"_s, QString(50, u'c') },
        { "leading spaces do not count", u"   "_s + QString(60, u'd'), QString(60, u'd') },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BoardNames::clean(c.input), c.expected);
    }
    EXPECT_EQ(BoardNames::maximum, 60);
    EXPECT_EQ(BoardNames::untitled, u"Untitled board"_s);
}

TEST(BoardNamesTest, ARenameSavesOnlyACleanNewName)
{
    struct Case
    {
        QString name;
        std::optional<QString> expected;
    };
    // Plans with spaces around it cleans to the current name and gives nullopt, while plans
    // differs in case and counts as new.
    const Case cases[] = {
        { u"  Plans  "_s, std::nullopt },
        { u"Plans"_s, std::nullopt },
        { u"plans"_s, u"plans"_s },
        { u" Roadmap "_s, u"Roadmap"_s },
        { u"   "_s, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(BoardNames::renamed(c.name, u"Plans"_s), c.expected);
    }
}

} // namespace
