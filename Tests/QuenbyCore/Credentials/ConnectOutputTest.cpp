#include "Credentials/ConnectOutput.h"

#include <QDebug>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

constexpr char outputTokenPrefix[] = "sk-ant-oat01-";

ConnectOutput outputOf(const QByteArray &bytes)
{
    ConnectOutput output;
    output.append(bytes);
    return output;
}

// Token characters only, cycling through the letters from `first`.
QByteArray tokenBody(int length, char first = 'a')
{
    const char base = first >= 'a' ? 'a' : 'A';
    QByteArray body;
    for (int i = 0; i < length; ++i)
        body.append(char(base + (first - base + i) % 26));
    return body;
}

TEST(ConnectOutputTest, ControlSequencesBecomeMarkersOrVanish)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
        QString marked;
        QString text;
    } cases[] = {
        { "colour change", "\x1B[1mA", u"\uE000A"_s, u"A"_s },
        { "cursor movement", "\x1B[2KA", u"\uE001A"_s, u"A"_s },
        { "long colour parameters", "x\x1B[38;5;208my", u"x\uE000y"_s, u"xy"_s },
        { "private cursor mode", "\x1B[?25lz", u"\uE001z"_s, u"z"_s },
        { "title ended by BEL", "a\x1B]0;title\x07" "b", u"ab"_s, u"ab"_s },
        { "title ended by ESC backslash", "a\x1B]0;title\x1B\\b", u"ab"_s, u"ab"_s },
        { "unfinished command dropped", "a\x1B]8;;https://claude.ai/x", u"a"_s, u"a"_s },
        { "charset selection", "\x1B(Bq", u"Bq"_s, u"Bq"_s },
        { "escape last", "end\x1B", u"end"_s, u"end"_s },
        { "sequence without final", "end\x1B[12;3", u"end"_s, u"end"_s },
        { "controls outside sequences stay", "a\r\n\tb\x07", u"a\r\n\tb\x07"_s, u"a\r\n\tb\x07"_s },
        { "broken UTF-8", "a\xFF" "b", u"a\uFFFDb"_s, u"a\uFFFDb"_s },
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        const ConnectOutput output = outputOf(entry.bytes);
        EXPECT_EQ(output.marked(), entry.marked);
        EXPECT_EQ(output.text(), entry.text);
    }
}

TEST(ConnectOutputTest, BufferIsCutToItsLastPartOnlyPastTheBound)
{
    ConnectOutput output;
    output.append(QByteArray(ConnectOutput::boundBytes - 1, 'a'));
    output.append("b");
    EXPECT_EQ(output.raw().size(), ConnectOutput::boundBytes);

    // The byte that crosses the bound leaves the tail; a two-byte character cut at the new
    // start reads as U+FFFD.
    ConnectOutput cut;
    QByteArray bytes(ConnectOutput::boundBytes - ConnectOutput::keptBytes, 'x');
    bytes.append("\xC3\xA9"); // é: its first byte is the last one dropped
    bytes.append(QByteArray(ConnectOutput::keptBytes - 2, 'y'));
    ASSERT_EQ(bytes.size(), ConnectOutput::boundBytes);
    cut.append(bytes);
    EXPECT_EQ(cut.raw().size(), ConnectOutput::boundBytes);
    cut.append("z");
    EXPECT_EQ(cut.raw().size(), ConnectOutput::keptBytes);
    EXPECT_TRUE(cut.raw().endsWith("yz"));
    EXPECT_EQ(cut.text().front(), QChar(0xFFFD));
    EXPECT_EQ(cut.text().size(), ConnectOutput::keptBytes);
}

TEST(ConnectOutputTest, AddressIsTheLastOneOnASignInHost)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
        std::optional<QString> url;
    } cases[] = {
        { "later of two", "https://claude.ai/oauth?a=1 then https://console.anthropic.com/x?b=2\r\n",
            u"https://console.anthropic.com/x?b=2"_s },
        { "other host after them passed over",
            "https://claude.ai/a https://auth.openai.com/b https://example.com/c\r\n", u"https://auth.openai.com/b"_s },
        { "subdomain taken", "go to https://login.Claude.com/start now", u"https://login.Claude.com/start"_s },
        { "entry after other letters refused", "https://evilclaude.ai/start", std::nullopt },
        { "lookalike suffix refused", "https://claude.ai.example.com/start", std::nullopt },
        { "http refused", "http://claude.ai/start", std::nullopt },
        { "ends at a quote", "\"https://platform.claude.com/a'b\"", u"https://platform.claude.com/a"_s },
        { "colour inside drops out of the text",
            "\x1B[4mhttps://claude.ai/oauth/\x1B[0mauthorize?code=1\x1B[0m\r\n",
            u"https://claude.ai/oauth/authorize?code=1"_s },
        { "hyperlink target alone not read", "\x1B]8;;https://claude.ai/hidden\x1B\\Open\x1B]8;;\x1B\\", std::nullopt },
        { "hyperlink text read", "\x1B]8;;https://example.com/\x07https://claude.ai/shown\x1B]8;;\x07",
            u"https://claude.ai/shown"_s },
        { "no address", "Welcome\r\n", std::nullopt },
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        const std::optional<QUrl> url = outputOf(entry.bytes).url();
        ASSERT_EQ(url.has_value(), entry.url.has_value());
        if (url) {
            EXPECT_EQ(url->toString(), QUrl(*entry.url).toString());
            }
    }
    EXPECT_TRUE(ConnectOutput::isPageHost(u"CONSOLE.ANTHROPIC.COM"));
    EXPECT_FALSE(ConnectOutput::isPageHost(u"openai.com"));
}

TEST(ConnectOutputTest, CodeRequestIsReadAcrossAColourChange)
{
    EXPECT_TRUE(outputOf("\x1B[1mPaste\x1B[0m code here > ").asksForCode());
    EXPECT_TRUE(outputOf("Paste code \x1B[2mhere").asksForCode());
    EXPECT_FALSE(outputOf("Paste code\r\nhere").asksForCode());
}

TEST(ConnectOutputTest, TokenIsReadWhereItStandsFinished)
{
    const QByteArray p = outputTokenPrefix;
    const QByteArray body40 = tokenBody(40);
    const QByteArray full = p + body40;
    const struct
    {
        const char *name;
        QByteArray bytes;
        std::optional<QByteArray> token;
    } cases[] = {
        { "prefix and 40 then a line of words", full + "\r\nStore this token somewhere safe.\r\n", full },
        { "prefix and 39", p + tokenBody(39) + "\r\nStore this token\r\n", std::nullopt },
        { "space right after", full + " and more\r\n", std::nullopt },
        { "colour reset then space", full + "\x1B[0m rest", full },
        { "cursor movement then space", full + "\x1B[2K rest", std::nullopt },
        { "at the very end", full, std::nullopt },
        { "colour reset at the very end", full + "\x1B[0m", full },
        { "wrapped over three lines",
            p + tokenBody(20) + "\r\n" + tokenBody(30, 'A') + "\r\n" + tokenBody(10, 'k') + "\r\n\r\nStore this token",
            p + tokenBody(20) + tokenBody(30, 'A') + tokenBody(10, 'k') },
        { "continuation with another character ends before it",
            full + "\r\nabc def\r\n", full },
        { "continuation with markers left out",
            p + tokenBody(30) + "\x1B[0m\r\n\x1B[1m" + tokenBody(12, 'A') + "\x1B[0m\r\n",
            p + tokenBody(30) + tokenBody(12, 'A') },
        { "continuation not yet ended", full + "\r\nabc", full },
        { "short first line joined", p + tokenBody(20) + "\r\n" + tokenBody(25, 'B') + "\r\n", p + tokenBody(20) + tokenBody(25, 'B') },
        { "later of two tokens",
            full + "\r\n\r\n" + p + tokenBody(44, 'c') + "\x1B[0m\r\n\r\n",
            p + tokenBody(44, 'c') },
        { "later incomplete leaves the earlier", full + "\x1B[0m\r\n" + p + tokenBody(45), full },
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        const std::optional<QString> token = outputOf(entry.bytes).claudeToken();
        ASSERT_EQ(token.has_value(), entry.token.has_value());
        if (token) {
            EXPECT_EQ(*token, QString::fromLatin1(*entry.token));
            }
    }
}

TEST(ConnectOutputTest, TokenCompleteNeedsTheStoreSentence)
{
    const QByteArray full = QByteArray(outputTokenPrefix) + tokenBody(50);
    ConnectOutput output;
    output.append(full + "\x1B[0m\r\n");
    EXPECT_TRUE(output.claudeToken().has_value());
    EXPECT_FALSE(output.tokenComplete());
    output.append("\x1B[2mStore\x1B[0m this token securely\r\n");
    EXPECT_TRUE(output.tokenComplete());
    EXPECT_FALSE(outputOf("Store this token").tokenComplete());
}

TEST(ConnectOutputTest, TextFormShowsOnlyTheByteCount)
{
    const QByteArray secret = QByteArray(outputTokenPrefix) + tokenBody(50);
    const ConnectOutput output = outputOf(secret + "\x1B[0m\r\n");
    QString printed;
    QDebug(&printed).nospace() << output;
    EXPECT_EQ(printed, u"ConnectOutput(69 bytes)"_s);
    EXPECT_EQ(output.description(), printed);
}

} // namespace
