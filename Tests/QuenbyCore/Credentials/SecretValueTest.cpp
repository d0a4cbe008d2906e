/*
 * Checks that a secret loses its line breaks both as plain text and through a binding. The binding
 * wraps a getter and a setter: a write is cleaned before it is stored, and a read is cleaned on
 * its way out. Reading must not store the cleaned text.
 */
#include "Credentials/SecretValue.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(SecretValueTest, OneLineRemovesEveryLineBreakAndNothingElse)
{
    // Breaks are removed without a space in their place, so the parts join: "sk-abc\r\ndef\n"
    // gives "sk-abcdef". The last row guards against removing too much: a no-break space and a
    // character of two UTF-16 units must survive.
    const struct
    {
        const char *name;
        QString text;
        QString expected;
    } cases[] = {
        { "CR LF inside and LF at the end", u"sk-abc\r\ndef\n"_s, u"sk-abcdef"_s },
        { "spaces and tabs stay", u" sk abc\tdef "_s, u" sk abc\tdef "_s },
        { "line separator", u"one\u2028two"_s, u"onetwo"_s },
        { "paragraph separator, next line, VT, FF", u"a\u2029b\u0085c\vd\fe"_s, u"abcde"_s },
        { "only breaks", u"\n\r\n"_s, QString() },
        { "empty", QString(), QString() },
        { "other characters stay", u"t\u00e9\u00a0\U0001F511"_s, u"t\u00e9\u00a0\U0001F511"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SecretValue::oneLine(c.text), c.expected);
    }
}

// The shape of a two-way text binding: a getter and a setter, made from both.
struct SecretTestBinding
{
    std::function<QString()> get;
    std::function<void(const QString &)> set;

    [[nodiscard]] QString value() const { return get(); }
    void write(const QString &text) const { set(text); }
};

TEST(SecretValueTest, BindingStoresEveryWriteOnOneLine)
{
    const struct
    {
        const char *name;
        QString written;
        QString stored;
    } cases[] = {
        { "a pasted text ending in a line break", u"abc\r\n"_s, u"abc"_s },
        { "only line breaks", u"\n\r\n\u2028"_s, QString() },
        { "a CR LF pair goes as a whole", u"ab\r\ncd"_s, u"abcd"_s },
        { "without line breaks, unchanged, spaces kept", u" sk-abc def "_s, u" sk-abc def "_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from another text shows a write that never arrives, even in the row that
        // expects an empty result.
        QString stored = u"before"_s;
        // One write must reach the wrapped setter once, however many line breaks the text holds.
        int writes = 0;
        const SecretTestBinding secret = SecretValue::binding(SecretTestBinding { [&stored] { return stored; },
            [&stored, &writes](const QString &text) {
                stored = text;
                ++writes;
            } });
        secret.write(c.written);
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(writes, 1);
        EXPECT_EQ(secret.value(), c.stored);
    }
}

TEST(SecretValueTest, BindingReadsAStoredTextWithoutItsLineBreaksAndLeavesItStored)
{
    QString stored = u"tok\nen\n"_s;
    // The getter and setter share one variable by reference, so a read that wrote back would show
    // up in it.
    const SecretTestBinding secret = SecretValue::binding(
        SecretTestBinding { [&stored] { return stored; }, [&stored](const QString &text) { stored = text; } });
    EXPECT_EQ(secret.value(), u"token"_s);
    // Reading writes nothing back: the stored text keeps its breaks until the next write.
    EXPECT_EQ(stored, u"tok\nen\n"_s);
}

} // namespace
