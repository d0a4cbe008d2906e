/*
 * Checks how accessibility text offsets, counted in characters, turn into QString positions, and
 * what a connection answers when its bus cannot be reached. Neither test needs a running bus.
 */
#include "Dictation/Insertion/AtSpiConnection.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(AtSpiConnectionTest, CharacterOffsetsBecomeUtf16UnitsClampedToTheText)
{
    struct Case
    {
        const char *name;
        QString text;
        qint64 offset;
        qsizetype units;
    };
    // The emoji is one character but two UTF-16 units, so offset 2 in the emoji text gives 2 + 1 =
    // 3. The lone surrogate has no low half after it, so it must not swallow the letter that
    // follows.
    const Case cases[] = {
        { "plain text", u"hello"_s, 3, 3 },
        { "start", u"hello"_s, 0, 0 },
        { "after an emoji, two units for one character", u"\U0001F600ab"_s, 1, 2 },
        { "past an emoji and a letter", u"\U0001F600ab"_s, 2, 3 },
        { "end", u"\U0001F600ab"_s, 3, 4 },
        { "beyond the end", u"ab"_s, 9, 2 },
        { "negative", u"ab"_s, -1, 0 },
        { "a lone high surrogate counts as one", QString(QChar(0xD800)) + u"a"_s, 1, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AtSpiConnection::utf16Offset(c.text, c.offset), c.units);
    }
}

TEST(AtSpiConnectionTest, WithoutAnAccessibilityBusEveryReadingIsEmpty)
{
    // An address nothing listens on: the connection fails and readings answer nothing at once.
    AtSpiConnection connection(u"unix:path=/nonexistent/larkwell-no-bus"_s);
    EXPECT_FALSE(connection.open());
    EXPECT_FALSE(connection.isOpen());
    // The name and path are well formed, so the empty answers come from the closed connection and
    // not from a malformed element.
    const AccessibleElement element { u":1.1"_s, u"/org/a11y/atspi/accessible/1"_s };
    EXPECT_EQ(connection.focusedElement(1234), std::nullopt);
    EXPECT_EQ(connection.readValue(element), std::nullopt);
    const FieldReading field = connection.readField(element);
    EXPECT_FALSE(field.secure);
    EXPECT_EQ(field.value, std::nullopt);
    EXPECT_EQ(field.selection, std::nullopt);
}

} // namespace
} // namespace quenby
