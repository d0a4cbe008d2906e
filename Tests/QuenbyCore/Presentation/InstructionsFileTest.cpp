/*
 * Checks how InstructionsFile::read() sorts the bytes of a file into text, empty, unreadable or
 * too long, and how the messages about files are worded. A leading byte order mark is dropped and
 * does not count; other text that passes is kept untrimmed. Length is counted in characters as a
 * person sees them, blanks included.
 */
#include "Presentation/InstructionsFile.h"

#include <QByteArray>
#include <QLocale>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using Read = InstructionsFile::Read;

TEST(InstructionsFileTest, BytesBecomeTextOnlyWhenReadableNonEmptyUtf8WithinTheLimit)
{
    const QByteArray atLimit(InstructionsFile::limit, 'a');
    const QByteArray overLimit = atLimit + 'a';
    // Each "e" with its combining accent is one character as a person counts them, though
    // it takes two UTF-16 units and three bytes.
    QByteArray accented;
    // Gives 200,000 visible characters in 400,000 UTF-16 units and 600,000 bytes, so a limit
    // measured in either of those would wrongly refuse it.
    for (qsizetype i = 0; i < InstructionsFile::limit; ++i)
        accented += "e\xcc\x81";
    // A hex escape takes in every hex digit that follows it, so a letter from a to f straight
    // after one of these escapes would change the byte. The blanks row goes beyond ASCII with a
    // no-break space (C2 A0) and a line separator (E2 80 A8). The cut-off row has two bytes of a
    // three-byte sequence.
    const struct
    {
        const char *what;
        QByteArray bytes;
        bool readable;
        Read read;
    } cases[] = {
        { "plain text, kept untrimmed", "  Be brief.\n", true, Read::text(u"  Be brief.\n"_s) },
        { "a byte order mark is dropped", "\xef\xbb\xbfHello", true, Read::text(u"Hello"_s) },
        { "a later U+FEFF is text", "Hi\xef\xbb\xbf", true, Read::text(u"Hi\uFEFF"_s) },
        { "not reachable", "Hello", false, Read::unreadable() },
        { "not UTF-8", "caf\xe9", true, Read::unreadable() },
        { "a cut-off sequence", "ok \xe2\x82", true, Read::unreadable() },
        { "nothing at all", "", true, Read::empty() },
        { "blanks and line breaks only", " \t\r\n\xc2\xa0\xe2\x80\xa8\n", true, Read::empty() },
        { "only a byte order mark", "\xef\xbb\xbf", true, Read::empty() },
        { "exactly the limit", atLimit, true, Read::text(QString::fromLatin1(atLimit)) },
        { "one over the limit", overLimit, true, Read::tooLong(200001) },
        { "the limit in accented letters", accented, true, Read::text(QString::fromUtf8(accented)) },
        { "one over, counted with the blanks", "\n" + atLimit, true, Read::tooLong(200001) },
        { "the mark does not count", "\xef\xbb\xbf" + atLimit, true, Read::text(QString::fromLatin1(atLimit)) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Comparing inside EXPECT_TRUE keeps a failure to the trace label instead of printing
        // values that can hold 200,000 characters.
        EXPECT_TRUE(InstructionsFile::read(c.bytes, c.readable) == c.read);
    }
}

TEST(InstructionsFileTest, MessagesNameTheFileAndGroupNumbersTheAmericanWay)
{
    // The person's own locale would write 250.000; the messages never follow it.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const struct
    {
        QString shown;
        QString expected;
    } cases[] = {
        { InstructionsFile::tooLong(u"notes.md"_s, 250000),
            u"notes.md is 250,000 characters. Instructions can be 200,000 at most."_s },
        { InstructionsFile::tooLong(u"big.txt"_s, 1234567),
            u"big.txt is 1,234,567 characters. Instructions can be 200,000 at most."_s },
        { InstructionsFile::replaceQuestion(u"CLAUDE.md"_s), u"Replace what's written with CLAUDE.md?"_s },
        { InstructionsFile::unreadable(u"logo.png"_s), u"Larkwell couldn't read logo.png as text."_s },
        { InstructionsFile::empty(u"blank.txt"_s), u"blank.txt is empty."_s },
        { InstructionsFile::choose.toString(), u"Choose a file\u2026"_s },
        { InstructionsFile::panelMessage.toString(),
            u"Choose a text file. Its text becomes this profile's instructions."_s },
        { InstructionsFile::keep.toString(), u"Keep what's written"_s },
    };
    // The messages were built while the table was being filled, with German as the default, so the
    // old locale can return before the comparisons. Setting German after the table would leave the
    // grouping untested.
    QLocale::setDefault(before);
    for (const auto &c : cases)
        EXPECT_EQ(c.shown, c.expected);
}

} // namespace
