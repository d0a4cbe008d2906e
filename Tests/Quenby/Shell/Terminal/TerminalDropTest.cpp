#include "Shell/Terminal/TerminalDrop.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(TerminalDropTest, PathsAreQuotedAsWords)
{
    EXPECT_EQ(TerminalDrop::paths({ u"/tmp/it's here.txt"_s }), u"'/tmp/it'\\''s here.txt' "_s);
    EXPECT_EQ(TerminalDrop::paths({ u"/a b"_s, u"/c$(x)"_s }), u"'/a b' '/c$(x)' "_s);
}

// A name holding a control character would act on the terminal inside the quotes: ^C ends the
// line being typed, ESC starts a sequence, CR runs what came before.
TEST(TerminalDropTest, PathsWithControlCharactersAreLeftOut)
{
    const QList<QString> crafted {
        u"/tmp/a\u0003rm -rf ~\r"_s,
        u"/tmp/b\u001b[201~x"_s,
        u"/tmp/c\rtouch owned\r"_s,
        u"/tmp/d\nls"_s,
        u"/tmp/e\u007f"_s,
        u"/tmp/f\u009b1m"_s,
        u"/tmp/g\tx"_s,
    };
    for (const QString &path : crafted) {
        EXPECT_EQ(TerminalDrop::paths({ path }), QString()) << path.toStdString();
        EXPECT_EQ(TerminalDrop::paths({ u"/ok"_s, path }), u"'/ok' "_s) << path.toStdString();
    }
    EXPECT_EQ(TerminalDrop::paths({}), QString());
}

TEST(TerminalDropTest, TextBecomesOneLineWithoutControls)
{
    EXPECT_EQ(TerminalDrop::text(u"one\ntwo\tthree\r\n\u0003x\u001b\u009by"_s), u"one two three xy"_s);
    EXPECT_EQ(TerminalDrop::text(u"plain"_s), u"plain"_s);
}

} // namespace
} // namespace quenby
