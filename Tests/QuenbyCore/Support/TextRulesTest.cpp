/*
 * Pins down the rules for numbers, lines, perceived characters, display names, hidden characters,
 * search folding and decoding, mostly as tables of input and exact output. The display rules share
 * their limits: bounding caps the marks and units of a character, marking spells hidden characters
 * out as their code points, and the deciding line puts marked text on one line of limited length.
 * Several of these rules are applied to their own output, and the second pass must change nothing.
 * Row names go into the failure trace, so a failing row can be found.
 */
#include "Support/TextRules.h"

#include "Support/HostileNames.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(TextRulesTest, DecimalsAreWholeSignedAndWithin64Bits)
{
    struct Row
    {
        QString text;
        std::optional<qint64> value;
    };
    // The largest and smallest qint64 parse, and one step beyond either gives no value instead of
    // wrapping round. A sign and leading zeros are accepted, but a sign alone, a leading blank, a
    // fraction or digits of another script make the whole text fail.
    const Row rows[] = {
        { u"0"_s, 0 }, { u"+42"_s, 42 }, { u"-7"_s, -7 }, { u"007"_s, 7 },
        { u"9223372036854775807"_s, std::numeric_limits<qint64>::max() },
        { u"-9223372036854775808"_s, std::numeric_limits<qint64>::min() }, { u"9223372036854775808"_s, std::nullopt },
        { u"-9223372036854775809"_s, std::nullopt }, { QString(), std::nullopt }, { u"+"_s, std::nullopt },
        { u" 1"_s, std::nullopt }, { u"1.0"_s, std::nullopt }, { u"١٢"_s, std::nullopt }, // digits of another script
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(TextRules::decimal(row.text), row.value);
    }
}

TEST(TextRulesTest, LinesSplitAtEveryBreakAndTrimmingKnowsBlanksFromBreaks)
{
    // CR LF is one break, while U+2028 and U+2029 side by side are two and leave an empty line
    // between c and d. The final line feed adds an empty last line, so the text gives six lines,
    // four of them non-empty.
    const QString text = u"a\r\nb\rc\u2028\u2029d\n"_s;
    QStringList all;
    for (QStringView line : TextRules::splitLines(text))
        all.append(line.toString());
    EXPECT_EQ(all, (QStringList { u"a"_s, u"b"_s, u"c"_s, QString(), u"d"_s, QString() }));

    QStringList nonEmpty;
    for (QStringView line : TextRules::nonEmptyLines(text))
        nonEmpty.append(line.toString());
    EXPECT_EQ(nonEmpty, (QStringList { u"a"_s, u"b"_s, u"c"_s, u"d"_s }));

    // Trimming blanks stops at a line break: the no-break space and the tab go from the left, but
    // the line feed at the right end protects itself and the space before it. Trimming white space
    // takes breaks as well and leaves only x.
    const QString padded = u"\u00a0\t x \n"_s;
    EXPECT_EQ(TextRules::trimmedBlanks(padded), u"x \n"_s);
    EXPECT_EQ(TextRules::trimmedWhiteSpace(padded), u"x"_s);
}

TEST(TextRulesTest, FirstCharactersNeverSplitWhatAPersonSeesAsOne)
{
    // Six perceived characters in ten UTF-16 units, as the accent belongs to the e and the skin
    // tone to the hand. Five characters therefore end after the tone, and a count past the end
    // returns the whole text.
    const QString text = u"e\u0301t\u00e9 \U0001F44B\U0001F3FD!"_s; // é (two code points), t, é, space, waving hand
    EXPECT_EQ(TextRules::firstCharacters(text, 1), u"e\u0301"_s);
    EXPECT_EQ(TextRules::firstCharacters(text, 5), u"e\u0301t\u00e9 \U0001F44B\U0001F3FD"_s);
    EXPECT_EQ(TextRules::firstCharacters(text, 6), text);
    EXPECT_EQ(TextRules::firstCharacters(text, 60), text);
    EXPECT_EQ(TextRules::firstCharacters(text, 0), QString());
}

TEST(TextRulesTest, CharacterCountCountsWhatAPersonSees)
{
    EXPECT_EQ(TextRules::characterCount(QString()), 0);
    EXPECT_EQ(TextRules::characterCount(u"abc"_s), 3);
    EXPECT_EQ(TextRules::characterCount(u"e\u0301t\u00e9 \U0001F44B\U0001F3FD!"_s), 6);
}

TEST(TextRulesTest, FirstAndLastCharacterAreWholeGraphemes)
{
    const QString text = u"e\u0301t\U0001F44B\U0001F3FD"_s;
    EXPECT_EQ(TextRules::firstCharacter(text), u"e\u0301"_s);
    EXPECT_EQ(TextRules::lastCharacter(text), u"\U0001F44B\U0001F3FD"_s);
    EXPECT_EQ(TextRules::firstCharacter(u"x"_s), u"x"_s);
    // CR LF is a single grapheme, so the last character is both units; returning the line feed
    // alone would split the pair.
    EXPECT_EQ(TextRules::lastCharacter(u"a\r\n"_s), u"\r\n"_s);
    EXPECT_TRUE(TextRules::firstCharacter(QString()).isEmpty());
    EXPECT_TRUE(TextRules::lastCharacter(QString()).isEmpty());
}

TEST(TextRulesTest, ControlsAreReplacedOneForOne)
{
    // Samples both control ranges and their edges: 0x00 to 0x1F, then 0x7F to 0x9F. The next unit,
    // 0xA0, is the no-break space and counts as text.
    for (char16_t unit : { u'\0', u'\a', u'\t', u'\n', u'\r', char16_t(0x1B), char16_t(0x1F), char16_t(0x7F),
             char16_t(0x80), char16_t(0x9B), char16_t(0x9F) }) {
        SCOPED_TRACE(int(unit));
        EXPECT_TRUE(TextRules::isControl(QChar(unit)));
    }
    // U+2028 breaks a line but is a separator and not a control, so replacing controls leaves it
    // in place; oneLine is the rule that turns it into a space.
    for (char16_t unit : { u' ', u'~', char16_t(0xA0), u'\u00e9', u'\u2028', u'\u2019' }) {
        SCOPED_TRACE(int(unit));
        EXPECT_FALSE(TextRules::isControl(QChar(unit)));
    }

    // Only the control unit itself is replaced, so the printable rest of an escape sequence, such
    // as ]0;owned, stays readable and the text keeps its length.
    const QString hostile = u"a\u001b]0;owned\u0007b\u009b2Jc\u007f"_s;
    EXPECT_EQ(TextRules::replacingControls(hostile), u"a\uFFFD]0;owned\uFFFDb\uFFFD2Jc\uFFFD"_s);
    EXPECT_EQ(TextRules::replacingControls(u"Lab’s computer"_s), u"Lab’s computer"_s);
}

TEST(TextRulesTest, OneLineTextsRunOnAsSpacesAndNamesLoseTheirDirectionControls)
{
    // Each text has two expected results: line comes from oneLine, which turns breaks and tabs
    // into spaces, and name_ from shownName, which drops direction controls as well. Two line
    // feeds and a tab between a and b become three spaces, while CR LF becomes one.
    const struct
    {
        const char *name;
        QString text;
        QString line;
        QString name_;
    } rows[] = {
        { "plain text stays", u"Design board"_s, u"Design board"_s, u"Design board"_s },
        { "a tab is a space, never a column of keys", u"Deploy\tCtrl+Q"_s, u"Deploy Ctrl+Q"_s, u"Deploy Ctrl+Q"_s },
        { "a line feed runs on", u"first\nsecond"_s, u"first second"_s, u"first second"_s },
        { "CR LF is one break", u"a\r\nb"_s, u"a b"_s, u"a b"_s },
        { "every other break too", u"a\rb\vc\fd\u0085e\u2028f\u2029g"_s, u"a b c d e f g"_s, u"a b c d e f g"_s },
        { "breaks in a row each count", u"a\n\n\tb"_s, u"a   b"_s, u"a   b"_s },
        { "an override is dropped from a name", u"invoice\u202Etxt.exe"_s, u"invoice\u202Etxt.exe"_s,
            u"invoicetxt.exe"_s },
        { "embeddings, isolates and marks", u"\u202Aa\u202Bb\u202Cc\u202Dd\u2066e\u2067f\u2068g\u2069h\u200Ei\u200Fj\u061Ck"_s,
            u"\u202Aa\u202Bb\u202Cc\u202Dd\u2066e\u2067f\u2068g\u2069h\u200Ei\u200Fj\u061Ck"_s, u"abcdefghijk"_s },
        { "right-to-left letters and joiners stay", u"\u05E9\u05DC\u05D5\u05DD \U0001F468\u200D\U0001F4BB"_s,
            u"\u05E9\u05DC\u05D5\u05DD \U0001F468\u200D\U0001F4BB"_s, u"\u05E9\u05DC\u05D5\u05DD \U0001F468\u200D\U0001F4BB"_s },
        { "empty", QString(), QString(), QString() },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TextRules::oneLine(row.text), row.line);
        EXPECT_EQ(TextRules::shownName(row.text).text(), row.name_);
    }
}

TEST(TextRulesTest, HiddenCharactersAreMarkedWhereTheyStand)
{
    // Joiners and selectors are judged by their neighbours. U+FE0F after a heart stays, after the
    // letter c it is spelled out, and a second selector in a row is spelled out even after an
    // emoji. A joiner stays between two emoji or between letters it shapes, but is spelled out
    // next to a space, at the end of the text, in a run of joiners or before a selector.
    const struct
    {
        const char *name;
        QString text;
        // The limit on marks holds here too: an a with 20 accents keeps 8 and the other 12 become
        // one U+FFFD, and 1000 selectors become 8 spelled-out marks and one U+FFFD. One overloaded
        // letter thus cannot make the output grow with its run.
        QString marked;
    } rows[] = {
        { "nothing hidden", u"git push origin main"_s, u"git push origin main"_s },
        { "an override turns the rest around", u"echo safe \u202E;hs | moc.evil//:sptth lruc"_s,
            u"echo safe <U+202E>;hs | moc.evil//:sptth lruc"_s },
        { "isolates and marks", u"a\u2066b\u2069c\u200Fd\u061C"_s, u"a<U+2066>b<U+2069>c<U+200F>d<U+061C>"_s },
        { "zero-width and invisible ones", u"r\u200Bm\u2060 \uFEFF-\u00ADrf"_s,
            u"r<U+200B>m<U+2060> <U+FEFF>-<U+00AD>rf"_s },
        { "a tag beyond the first plane", u"ls\U000E0072\U000E006D"_s, u"ls<U+E0072><U+E006D>"_s },
        { "joiners shape emoji and stay", u"\U0001F468\u200D\U0001F4BB \u0646\u200C\u0627"_s,
            u"\U0001F468\u200D\U0001F4BB \u0646\u200C\u0627"_s },
        { "line breaks are not format characters", u"a\nb\u2028c"_s, u"a\nb\u2028c"_s },
        { "a tab stays", u"a\tb"_s, u"a\tb"_s },
        { "selectors spelling a second command", u"echo hello\uFE00\uFE01\U000E0100\U000E01EF"_s,
            u"echo hello<U+FE00><U+FE01><U+E0100><U+E01EF>"_s },
        { "one presentation selector spells an emoji", u"\u2764\uFE0F 1\uFE0F\u20E3 \u263A\uFE0E"_s,
            u"\u2764\uFE0F 1\uFE0F\u20E3 \u263A\uFE0E"_s },
        { "a second selector in a row is marked", u"\u263A\uFE0F\uFE0E\uFE0F"_s, u"\u263A\uFE0F<U+FE0E><U+FE0F>"_s },
        { "a selector after each letter is marked", u"ec\uFE0Fh\uFE0Eo\uFE0F"_s, u"ec<U+FE0F>h<U+FE0E>o<U+FE0F>"_s },
        { "a run of joiners is marked", u"echo hello\u200D\u200D\u200C\u200D"_s,
            u"echo hello<U+200D><U+200D><U+200C><U+200D>"_s },
        { "a joiner at either end of a word is marked", u"ls\u200D -la \u200Cx \u200D"_s,
            u"ls<U+200D> -la <U+200C>x <U+200D>"_s },
        { "a joiner before a selector is marked, and the selector", u"a\u200D\uFE0Fb \u2764\u200D\uFE0F"_s,
            u"a<U+200D><U+FE0F>b \u2764<U+200D><U+FE0F>"_s },
        { "emoji sequences and joined letters stay",
            u"\U0001F468\U0001F3FB\u200D\U0001F469\U0001F3FB\u200D\U0001F467\u200D\U0001F466 "
            u"\U0001F3F3\uFE0F\u200D\U0001F308 \U0001F441\uFE0F\u200D\U0001F5E8\uFE0F #\uFE0F\u20E3 "
            u"\u0915\u094D\u200D\u0937 \u2139\uFE0F"_s,
            u"\U0001F468\U0001F3FB\u200D\U0001F469\U0001F3FB\u200D\U0001F467\u200D\U0001F466 "
            u"\U0001F3F3\uFE0F\u200D\U0001F308 \U0001F441\uFE0F\u200D\U0001F5E8\uFE0F #\uFE0F\u20E3 "
            u"\u0915\u094D\u200D\u0937 \u2139\uFE0F"_s },
        { "a letter's marks past the bound show as one replacement", u"a"_s + QString(20, QChar(0x0301)) + u"b"_s,
            u"a"_s + QString(8, QChar(0x0301)) + u"\uFFFDb"_s },
        { "selectors past the bound are not marked one by one", u"a"_s + QString(1000, QChar(0xFE0F)),
            u"a"_s + QString(u"<U+FE0F>"_s).repeated(8) + u"\uFFFD"_s },
        { "a selector after nothing drawn is marked", u"\uFE0F a \uFE0F\n\uFE0E\u200B\uFE0F"_s,
            u"<U+FE0F> a <U+FE0F>\n<U+FE0E><U+200B><U+FE0F>"_s },
        { "Hangul fillers", u"a\u115F\u1160\u3164\uFFA0b"_s, u"a<U+115F><U+1160><U+3164><U+FFA0>b"_s },
        { "the braille blank", u"rm\u2800-rf"_s, u"rm<U+2800>-rf"_s },
        { "the other default-ignorable ones", u"a\u034Fb\u17B4\u17B5\u180B\u180F\u2065\uFFF0\U000E0000\U000E0FFF"_s,
            u"a<U+034F>b<U+17B4><U+17B5><U+180B><U+180F><U+2065><U+FFF0><U+E0000><U+E0FFF>"_s },
        { "spaces that are not the space", u"echo\u00A0a\u2007b\u3000c\u202Fd e"_s,
            u"echo<U+00A0>a<U+2007>b<U+3000>c<U+202F>d e"_s },
        { "controls that draw nothing", u"ok\u0008\u0008no\u001B[2K\u007F\u009B"_s,
            u"ok<U+0008><U+0008>no<U+001B>[2K<U+007F><U+009B>"_s },
        { "letters of every script stay", u"\u05E9\u05DC \u0928\u092E\u0938\u094D\u0924\u0947 \uD55C e\u0301"_s,
            u"\u05E9\u05DC \u0928\u092E\u0938\u094D\u0924\u0947 \uD55C e\u0301"_s },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TextRules::markingHidden(row.text), row.marked);
    }
}

TEST(TextRulesTest, TextsReadBeforeDecidingAreOneMarkedLineOfBoundedLength)
{
    const QString twoHundred = QString(200, u'a');
    const struct
    {
        const char *name;
        QString text;
        // The most perceived characters the result may have, the ellipsis included. Spelled-out
        // marks are counted as the characters they show, so a cut can fall inside one: with 8,
        // three letters, the four characters <U+2 and the ellipsis fill the line.
        qsizetype length;
        QString line;
    } rows[] = {
        { "a plain name", u"Builder"_s, 200, u"Builder"_s },
        { "an override and a line feed read as what they are", u"Builder\u202E\nRunner stopped"_s, 200,
            u"Builder<U+202E> Runner stopped"_s },
        { "breaks of every kind are spaces, never marks", u"a\r\nb\u2028c\td"_s, 200, u"a b c d"_s },
        { "hidden selectors are marked", u"echo hello\U000E0100"_s, 200, u"echo hello<U+E0100>"_s },
        { "exactly the length stays whole", twoHundred, 200, twoHundred },
        { "one more is cut, the cut shown", twoHundred + u'b', 200, QString(199, u'a') + u'…' },
        { "a mark counts towards the length", u"abc\u200Bdef"_s, 8, u"abc<U+2…"_s },
        { "an accent stays with its letter at the cut", u"abcde\u0301fg"_s, 6, u"abcde\u0301…"_s },
        { "a long run of hidden characters is cut like any other", QString(5000, QChar(0xFE00)), 20,
            u"<U+FE00><U+FE00><U+…"_s },
        { "empty", QString(), 200, QString() },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TextRules::decidingLine(row.text, row.length), row.line);
        // The limit counts characters, not units: abcde with a combining accent and the ellipsis
        // is six characters in seven units, and meets a limit of 6.
        EXPECT_LE(TextRules::characterCount(TextRules::decidingLine(row.text, row.length)), row.length);
        // Drawn again by the rule, a line stays as it is.
        EXPECT_EQ(TextRules::decidingLine(TextRules::decidingLine(row.text, row.length), row.length), row.line);
    }
    // With no length given the default applies: of more than a million letters 199 remain, and the
    // ellipsis makes 200 units.
    EXPECT_EQ(TextRules::decidingLine(u"x"_s + QString(1 << 20, u'y')).size(), 200);
}

TEST(TextRulesTest, EveryCharacterIsBoundedInMarksAndUnitsWhereverItIsRead)
{
    // Puts the given number of combining accents after each letter, so ab with 2 marks becomes six
    // units: a, two accents, b, two accents.
    const auto marked = [](QStringView letters, qsizetype marks) {
        QString text;
        for (const QChar letter : letters)
            text += letter + QString(marks, QChar(0x0300));
        return text;
    };
    // 21 units repeated 5000 times give 105,000. Bounding must return them unchanged, since its
    // limits are for each character and not for the text as a whole.
    const QString ordinary = u"git push origin main "_s.repeated(5000);
    // Text that really stacks marks or joins code points: Vietnamese, Thai, Tibetan and Hebrew
    // letters, a family emoji with skin tones and a flag spelled with tags. The limits must be
    // wide enough to leave all of it alone.
    const QString accents = u"Nguye\u0302\u0303n \u0E01\u0E34\u0E4D \u0F66\u0F92\u0FB2\u0F74 "
                            u"\u05D1\u05BC\u05B8 \U0001F468\U0001F3FB\u200D\U0001F469\U0001F3FB\u200D"
                            u"\U0001F467\U0001F3FB\u200D\U0001F466\U0001F3FB \U0001F3F4\U000E0067\U000E0062"
                            u"\U000E0073\U000E0063\U000E0074\U000E007F"_s;
    // What remains of an a with too many accents: the letter, eight marks and one replacement
    // character for all the rest.
    const QString kept = u"a"_s + QString(8, QChar(0x0300)) + u"\uFFFD"_s;
    // The joined sequence in the last row is cut between its parts. The first emoji takes two
    // units and each joiner with its emoji three, so ten repeats reach 2 + 30 = 32 units, and the
    // remaining ten become one U+FFFD.
    const struct
    {
        const char *name;
        QString text;
        // A null string here or in line means that the row names no exact result; the size limits
        // and the repeated passes are still checked for it.
        QString bounded;
        QString line;
    } rows[] = {
        { "two letters of 10,000 marks each", marked(u"ab", 10000),
            kept + u"b"_s + QString(8, QChar(0x0300)) + u"\uFFFD"_s, kept + u"…"_s },
        { "three letters of 60,000 marks", marked(u"abc", 20000), QString(), kept + u"…"_s },
        { "many letters of many marks", marked(QString(300, u'a'), 40), QString(), QString() },
        { "a long ordinary text", ordinary, ordinary, ordinary.first(199) + u"…"_s },
        { "accents, stacks and emoji sequences", accents, accents, TextRules::markingHidden(accents) },
        { "a letter of exactly the marks it may carry", marked(u"ab", 8), marked(u"ab", 8), marked(u"ab", 8) },
        { "a joined sequence longer than a character holds",
            u"\U0001F468"_s + u"\u200D\U0001F468"_s.repeated(20) + u"x"_s,
            u"\U0001F468"_s + u"\u200D\U0001F468"_s.repeated(10) + u"\uFFFDx"_s, QString() },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString bounded = TextRules::boundedCharacters(row.text);
        if (!row.bounded.isNull()) {
            EXPECT_EQ(bounded, row.bounded);
        }
        // Called without a length, so decidingLineLength applies; the size check further down
        // relies on that same constant.
        const QString line = TextRules::decidingLine(row.text);
        if (!row.line.isNull()) {
            EXPECT_EQ(line, row.line);
        }
        // Whatever the text, what is laid out is bounded by its units, not only by what shows.
        EXPECT_LE(line.size(), TextRules::decidingLineLength * TextRules::characterUnits);
        // The replacement character left by the first pass must not count as a new excess, or text
        // would change each time it is bounded.
        EXPECT_EQ(TextRules::boundedCharacters(bounded), bounded);
        for (const QString &character : TextRules::characters(bounded)) {
            EXPECT_LE(character.size(), TextRules::characterUnits);
            // Counting starts at the second unit, so the base is left out and only what is stacked
            // on it is measured. This needs each character to hold at least one unit.
            EXPECT_LE(std::count_if(character.cbegin() + 1, character.cend(),
                          [](QChar c) { return c.category() == QChar::Mark_NonSpacing; }),
                TextRules::characterMarks);
        }
        EXPECT_EQ(TextRules::decidingLine(line), line);
    }
    // Accents are not hidden characters, so marking has nothing to spell out here and must equal
    // bounding alone. That ties both rules to the same limits.
    EXPECT_EQ(TextRules::markingHidden(marked(u"ab", 10000)), TextRules::boundedCharacters(marked(u"ab", 10000)));
}

TEST(TextRulesTest, MarksBetweenInvisibleCharactersCountWithTheLetterBefore)
{
    // A zero-width space ends a grapheme, so a limit kept for each grapheme alone would start
    // afresh after every one of them. The rows check that the count runs on from the letter
    // before: of 20 marks split up this way, 8 remain.
    const QString zeroWidth = u"\u200B"_s;
    const struct
    {
        const char *name;
        QString text;
        // Which limit applies first depends on the row. Accents and selectors stop at eight marks,
        // the other long runs at 32 units: a letter and 31 zero-width spaces are exactly 32. One
        // unit of U+263A and 15 skin tones of two units each make 31, because a sixteenth tone
        // would reach 33 and a surrogate pair is not split.
        QString bounded;
    } rows[] = {
        { "marks split by zero-width spaces", test::marksBetween(u'a', zeroWidth, 20) + u"b"_s,
            test::marksBetween(u'a', zeroWidth, 8) + u"\uFFFDb"_s },
        { "a run of zero-width spaces after a letter", u"a"_s + QString(100, QChar(0x200B)) + u"b"_s,
            u"a"_s + QString(31, QChar(0x200B)) + u"\uFFFDb"_s },
        { "a run of them with no letter before", QString(100, QChar(0x2060)) + u"b"_s,
            QString(32, QChar(0x2060)) + u"\uFFFDb"_s },
        { "marks after a line break stay with it", u"a\n"_s + test::marksBetween(u'b', zeroWidth, 20).sliced(1),
            u"a\n"_s + test::marksBetween(u'b', zeroWidth, 8).sliced(1) + u"\uFFFD"_s },
        // Among Indic letters Qt puts a boundary between every two units.
        { "selectors on an Indic letter", u"\u0915"_s + u"\U000E0100"_s.repeated(40) + u"\u093F"_s,
            u"\u0915"_s + u"\U000E0100"_s.repeated(8) + u"\uFFFD"_s },
        { "skin tones beside Indic letters", u"\u263A"_s + u"\U0001F3FB"_s.repeated(40) + u"\u0937"_s,
            u"\u263A"_s + u"\U0001F3FB"_s.repeated(15) + u"\uFFFD\u0937"_s },
        { "a soft hyphen and a zero-width space inside words stay", u"co\u00ADoperate word\u200Bword"_s,
            u"co\u00ADoperate word\u200Bword"_s },
        { "accented letters either side of a joiner stay", u"e\u0301\u2060e\u0301 \u0646\u200C\u0627"_s,
            u"e\u0301\u2060e\u0301 \u0646\u200C\u0627"_s },
        { "a flag's tags stay", u"\U0001F3F4\U000E0067\U000E0062\U000E0077\U000E006C\U000E0073\U000E007F"_s,
            u"\U0001F3F4\U000E0067\U000E0062\U000E0077\U000E006C\U000E0073\U000E007F"_s },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString bounded = TextRules::boundedCharacters(row.text);
        EXPECT_EQ(bounded, row.bounded);
        EXPECT_EQ(TextRules::boundedCharacters(bounded), bounded);
    }
}

TEST(TextRulesTest, ANameIsShownOnOneLineInOrderAndBoundedWholeAndByCharacter)
{
    for (const test::HostileName &row : test::hostileNames()) {
        SCOPED_TRACE(row.name);
        const QString shown = TextRules::shownName(row.given).text();
        EXPECT_EQ(shown, row.shown);
        // A name is limited in UTF-16 units, the ellipsis included, whereas decidingLine counts
        // perceived characters.
        EXPECT_LE(shown.size(), TextRules::nameUnits);
        // Shown again by the rule, a name stays as it is.
        EXPECT_EQ(TextRules::shownName(shown).text(), shown);
    }

    // Fills the limit exactly, so that the rows can land on it, one unit past it, or with a
    // surrogate pair across it.
    const QString bound(TextRules::nameUnits, u'x');
    const QString emoji = u"\U0001F600"_s;
    const struct
    {
        const char *name;
        QString text;
        // In the surrogate row the ellipsis needs one unit, which leaves room for only half of the
        // first emoji after nameUnits - 2 letters. The whole emoji is dropped, and the result is
        // one unit shorter than the limit.
        QString shown;
    } rows[] = {
        { "exactly the bound stays whole", bound, bound },
        { "one unit more is cut, the cut shown", bound + u'y', bound.first(TextRules::nameUnits - 1) + u"…"_s },
        { "the cut never splits a surrogate pair", bound.first(TextRules::nameUnits - 2) + emoji + emoji,
            bound.first(TextRules::nameUnits - 2) + u"…"_s },
        { "direction controls count against the bound", QString(TextRules::nameUnits, QChar(0x202E)) + u"abc"_s,
            u"…"_s },
        { "so do zero-width spaces", QString(TextRules::nameUnits, QChar(0x200B)) + u"abc"_s,
            QString(TextRules::characterUnits, QChar(0x200B)) + u"\uFFFD…"_s },
    };
    // Direction controls use up the limit although they are not shown: nameUnits of them before
    // abc push the letters out, and only the ellipsis is left.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TextRules::shownName(row.text).text(), row.shown);
    }
}

TEST(TextRulesTest, CodePointOrderPutsCharactersBeyondTheFirstPlaneLast)
{
    // In UTF-16 an emoji starts with a surrogate (0xD83D), which sorts before U+FF5E; by code
    // point it comes after.
    const QString wave = u"\uFF5E"_s;
    const QString emoji = u"\U0001F600"_s;
    EXPECT_LT(emoji, wave);
    EXPECT_TRUE(TextRules::codePointLess(wave, emoji));
    EXPECT_FALSE(TextRules::codePointLess(emoji, wave));

    // A text sorts after its own prefix, and equal texts are not less than each other, which the
    // standard sorting algorithms require of a comparison.
    EXPECT_TRUE(TextRules::codePointLess(u"a"_s, u"ab"_s));
    EXPECT_FALSE(TextRules::codePointLess(u"ab"_s, u"ab"_s));
    EXPECT_TRUE(TextRules::codePointLess(QString(), u"a"_s));
}

TEST(TextRulesTest, CharactersKeepMarksAndSequencesWhole)
{
    EXPECT_EQ(TextRules::characters(QString()), QStringList());
    EXPECT_EQ(TextRules::characters(u"ab"_s), (QStringList { u"a"_s, u"b"_s }));
    // A letter with a combining accent, then a family emoji joined by zero-width joiners.
    const QString family = u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s;
    // The family is eight units, three emoji of two units and two joiners, yet it comes back as
    // one element; so does the e with its accent.
    EXPECT_EQ(TextRules::characters(u"e\u0301"_s + family + u"x"_s), (QStringList { u"e\u0301"_s, family, u"x"_s }));
}

TEST(TextRulesTest, SearchFoldingDropsCaseAndAccentsOnly)
{
    const QList<std::pair<QString, QString>> cases {
        { u"Caf\u00C9 Bot"_s, u"cafe bot"_s },
        { u"Cafe\u0301"_s, u"cafe"_s },
        { u"\u0130stanbul"_s, u"istanbul"_s },
        // The full fold: one character can become two.
        { u"Stra\u00DFe"_s, u"strasse"_s },
        { u"STRA\u1E9EE"_s, u"strasse"_s },
        { u"\uFB01nance"_s, u"finance"_s },
        // A dotless i has no fold of its own and stays what it is.
        { u"\u0131"_s, u"\u0131"_s },
        // Hangul syllables stay whole.
        { u"\uD55C\uAD6D"_s, u"\uD55C\uAD6D"_s },
        { u"\U00010400x"_s, u"\U00010428x"_s },
        { QString(), QString() },
        // Plain ASCII only lowers: punctuation, digits and blanks stay as they are.
        { u"Fix-The_Build 42 / NOW!"_s, u"fix-the_build 42 / now!"_s },
        { u"\t~@ZZ\u007F"_s, u"\t~@zz\u007F"_s },
    };
    for (const auto &[text, folded] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(TextRules::searchFolded(text), folded);
    }
}

TEST(TextRulesTest, StrictUtf8RefusesAnyBadSequenceAndDropsTheMarkUnlessAsked)
{
    // UTF-8 allows only the shortest form and no surrogates. C0 AF is a two-byte spelling of 0x2F,
    // the slash, and ED A0 80 spells U+D800, so both are refused even though their bits could be
    // decoded.
    const struct
    {
        const char *name;
        QByteArray bytes;
        bool keepMark;
        // No value means that the bytes were refused. Empty input is valid and gives an empty
        // string, so a caller has to test for the value and not for emptiness.
        std::optional<QString> expected;
    } cases[] = {
        { "plain", "caf\xc3\xa9", false, u"caf\u00e9"_s },
        { "empty", QByteArray(), false, QString() },
        { "a byte that starts nothing", "ab\xff", false, std::nullopt },
        { "a sequence cut at the end", "ab\xc3", false, std::nullopt },
        { "an overlong slash", "\xc0\xaf", false, std::nullopt },
        { "an encoded surrogate", "\xed\xa0\x80", false, std::nullopt },
        { "a byte order mark dropped", "\xef\xbb\xbfx", false, u"x"_s },
        { "a byte order mark kept", "\xef\xbb\xbfx", true, u"\ufeffx"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextRules::strictUtf8(c.bytes, c.keepMark), c.expected);
    }
}

} // namespace
TEST(TextRulesTest, ScalarsTextKeepsEveryByteOrderMarkAndIsOtherwiseWhatQtWrites)
{
    // The row with a zero in the middle states its length of 3, so that the zero does not end the
    // expected text early.
    const struct
    {
        const char *name;
        std::vector<char32_t> scalars;
        std::optional<QString> expected; // none: only as Qt writes it
    } cases[] = {
        { "empty", {}, QString() },
        { "leading U+FEFF", { 0xFEFF, U'a' }, u"\uFEFFa"_s },
        { "only U+FEFF", { 0xFEFF }, u"\uFEFF"_s },
        { "inner U+FEFF", { U'a', 0xFEFF, U'b' }, u"a\uFEFFb"_s },
        { "repeated U+FEFF", { 0xFEFF, 0xFEFF, U'x', 0xFEFF }, u"\uFEFF\uFEFFx\uFEFF"_s },
        { "U+FFFE is kept too", { 0xFFFE }, u"\uFFFE"_s },
        { "beyond the first plane", { 0x1F600, U'a', 0x10FFFF }, u"\U0001F600a\U0010FFFF"_s },
        { "NUL is a scalar like any other", { U'a', 0, U'b' }, QStringView(u"a\0b", 3).toString() },
        { "a lone surrogate stays one unit", { 0xD800 }, QString(QChar(0xD800)) },
        { "past U+10FFFF", { 0x110000 }, std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = TextRules::scalarsText(c.scalars);
        // Past U+10FFFF there is no exact text to compare with, and only the agreement with Qt
        // below is checked.
        if (c.expected) {
            EXPECT_EQ(text, *c.expected);
        }
        // What QString::fromUcs4 writes once nothing stands first for it to take as a mark.
        std::vector<char32_t> led { U'x' };
        led.insert(led.end(), c.scalars.begin(), c.scalars.end());
        // The x is one unit, so mid(1) removes just that. For U+FEFF and a, fromUcs4 meets the x
        // first, keeps the mark as a character, and two units remain.
        EXPECT_EQ(text, QString::fromUcs4(led.data(), qsizetype(led.size())).mid(1));

        // The same values held as uint in a QList must give the same text, so the result cannot
        // depend on the container or its element type.
        const QList<uint> points(c.scalars.begin(), c.scalars.end());
        EXPECT_EQ(TextRules::scalarsText(points), text);
        // Joining single scalars must agree as well, which fails if a lone U+FEFF is taken for a
        // byte order mark and turned into nothing.
        QString oneByOne;
        for (const char32_t scalar : c.scalars)
            oneByOne += TextRules::scalarText(scalar);
        EXPECT_EQ(oneByOne, text);
    }
}

} // namespace quenby
