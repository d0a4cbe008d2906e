#include "Credentials/ConnectOutput.h"

#include <QDebug>
#include <QList>
#include <QTextBoundaryFinder>

#include <gtest/gtest.h>

#include <random>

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

// The token reading as it was first written: every prefix's candidate read from its start.
// Too slow for long output, but plainly right, so the one-pass reading is held to its answers.
namespace connectOutputReference {

bool isTokenCharacter(QStringView character)
{
    if (character.size() != 1)
        return false;
    const char16_t c = character.front().unicode();
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-';
}

bool isLineBreak(QStringView character)
{
    if (character.isEmpty())
        return false;
    const char16_t c = character.front().unicode();
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isMarker(QStringView character)
{
    return character.size() == 1
        && (character.front() == QChar(ConnectOutput::styleMarker)
            || character.front() == QChar(ConnectOutput::controlMarker));
}

std::optional<QString> candidate(const QList<QStringView> &characters, qsizetype from)
{
    const qsizetype count = characters.size();
    QString token = ConnectOutput::tokenPrefix();
    qsizetype j = from;
    for (;;) {
        while (j < count && isTokenCharacter(characters[j])) {
            token += characters[j];
            ++j;
        }
        if (j == count)
            return std::nullopt;
        if (!isMarker(characters[j]) && !isLineBreak(characters[j]))
            return std::nullopt;
        qsizetype k = j;
        bool styled = false;
        while (k < count && isMarker(characters[k])) {
            styled = styled || characters[k].front() == QChar(ConnectOutput::styleMarker);
            ++k;
        }
        if (k == count || !isLineBreak(characters[k]))
            return styled ? std::optional<QString>(token) : std::nullopt;
        qsizetype m = k + 1;
        QString line;
        bool ended = false;
        bool onlyToken = true;
        for (; m < count; ++m) {
            if (isLineBreak(characters[m])) {
                ended = true;
                break;
            }
            if (isMarker(characters[m]))
                continue;
            onlyToken = onlyToken && isTokenCharacter(characters[m]);
            line += characters[m];
        }
        if (!ended || line.isEmpty() || !onlyToken)
            return token;
        token += line;
        j = m;
    }
}

std::optional<QString> claudeToken(const ConnectOutput &output)
{
    const QString text = output.marked();
    QList<QStringView> characters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        characters.append(QStringView(text).sliced(start, finder.position() - start));
        start = finder.position();
    }
    const QString prefix = ConnectOutput::tokenPrefix();
    const qsizetype prefixLength = prefix.size();
    std::optional<QString> result;
    qsizetype i = 0;
    while (i + prefixLength <= characters.size()) {
        bool equal = true;
        for (qsizetype p = 0; p < prefixLength && equal; ++p)
            equal = characters[i + p].size() == 1 && characters[i + p].front() == prefix[p];
        if (!equal) {
            ++i;
            continue;
        }
        std::optional<QString> found = candidate(characters, i + prefixLength);
        if (found && found->size() >= prefixLength + 40)
            result = std::move(found);
        i += prefixLength;
    }
    return result;
}

} // namespace connectOutputReference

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
        { "title ended by BEL",
            "a\x1B]0;title\x07"
            "b",
            u"ab"_s, u"ab"_s },
        { "title ended by ESC backslash", "a\x1B]0;title\x1B\\b", u"ab"_s, u"ab"_s },
        { "unfinished command dropped", "a\x1B]8;;https://claude.ai/x", u"a"_s, u"a"_s },
        { "charset selection", "\x1B(Bq", u"Bq"_s, u"Bq"_s },
        { "escape last", "end\x1B", u"end"_s, u"end"_s },
        { "sequence without final", "end\x1B[12;3", u"end"_s, u"end"_s },
        { "controls outside sequences stay", "a\r\n\tb\x07", u"a\r\n\tb\x07"_s, u"a\r\n\tb\x07"_s },
        { "broken UTF-8",
            "a\xFF"
            "b",
            u"a\uFFFDb"_s, u"a\uFFFDb"_s },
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
        { "colour inside drops out of the text", "\x1B[4mhttps://claude.ai/oauth/\x1B[0mauthorize?code=1\x1B[0m\r\n",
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
        { "continuation with another character ends before it", full + "\r\nabc def\r\n", full },
        { "continuation with markers left out",
            p + tokenBody(30) + "\x1B[0m\r\n\x1B[1m" + tokenBody(12, 'A') + "\x1B[0m\r\n",
            p + tokenBody(30) + tokenBody(12, 'A') },
        { "continuation not yet ended", full + "\r\nabc", full },
        { "short first line joined", p + tokenBody(20) + "\r\n" + tokenBody(25, 'B') + "\r\n",
            p + tokenBody(20) + tokenBody(25, 'B') },
        { "later of two tokens", full + "\r\n\r\n" + p + tokenBody(44, 'c') + "\x1B[0m\r\n\r\n",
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

TEST(ConnectOutputTest, TokenReadingGivesWhatReadingEachCandidateFromItsStartGives)
{
    const QByteArray p = outputTokenPrefix;
    const QByteArray reset = "\x1B[0m";
    const QByteArray move = "\x1B[2K";
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        { "prefixes only", p.repeated(40) },
        { "prefixes then a colour reset", p.repeated(40) + reset },
        { "prefixes then a line break", p.repeated(40) + "\r\n" },
        { "prefixes then a cursor move and a line break", p.repeated(40) + move + "\r\nStore" },
        { "prefix written twice before the body", p + p + tokenBody(40) + reset },
        { "a token holding another prefix", p + tokenBody(40) + p + tokenBody(40) + reset },
        { "a token holding a prefix too close to its end", p + tokenBody(40) + p + tokenBody(39) + reset },
        { "half a prefix before a whole one", "sk-ant-" + p + tokenBody(41) + reset },
        { "prefix cut by the end of the chunk", p + tokenBody(44) + reset + "\r\n" + p.left(7) },
        { "candidate cut by the end of the chunk", p + tokenBody(44) + reset + "\r\n" + p + tokenBody(20) },
        { "wrapped candidate cut by the end of the chunk", p + tokenBody(30) + "\r\n" + tokenBody(20, 'A') },
        { "three tokens, the last one short",
            p + tokenBody(41) + reset + " " + p + tokenBody(42, 'b') + reset + " " + p + tokenBody(12) + reset },
        { "three tokens, the middle one unfinished",
            p + tokenBody(41) + reset + " " + p + tokenBody(42, 'b') + " " + p + tokenBody(43, 'c') + reset },
        { "prefixes in the wrapped lines",
            p + tokenBody(20) + "\r\n" + p + tokenBody(30, 'A') + "\r\n" + p + tokenBody(5) + reset + "\r\n\r\n" },
        { "wrapped lines with markers inside them",
            QByteArray(p + "ab" + reset + "cd" + move + "\r\n").repeated(12) + "done\r\n" },
        { "many one-character wrapped lines", p + tokenBody(3) + QByteArray("\r\nx").repeated(60) + "\r\n" },
        { "wrapped line with a space ends the token", p + tokenBody(41) + "\r\n" + p + " x\r\n" },
        { "a combining mark joins the last character", p + tokenBody(41) + "\xCC\x81" + reset },
        { "a combining mark inside the prefix", "sk-ant-\xCC\x81oat01-" + tokenBody(41) + reset },
        { "line separators and a lone carriage return",
            p + tokenBody(41) + "\xE2\x80\xA8" + tokenBody(10) + "\r" + p + tokenBody(45) + "\n" },
        { "markers only after the run", p + tokenBody(50) + move + move + reset },
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        const ConnectOutput output = outputOf(entry.bytes);
        EXPECT_EQ(output.claudeToken(), connectOutputReference::claudeToken(output));
    }

    // Fixed-seed mixtures of the same pieces, so orders nobody thought of are held to it too.
    const QList<QByteArray> pieces = { p, p, p, "sk-ant-", tokenBody(1), tokenBody(13, 'K'), tokenBody(40, 'd'), "-",
        reset, move, "\x1B]0;title\x07", "\r\n", "\n", "\r", " ", "\xCC\x81", "\xC3\xA9", "\xE2\x80\xA8" };
    std::mt19937 random(20240611);
    std::uniform_int_distribution<qsizetype> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(1, 40);
    int found = 0;
    for (int round = 0; round < 4000; ++round) {
        QByteArray bytes;
        for (int n = length(random); n > 0; --n)
            bytes += pieces[pick(random)];
        SCOPED_TRACE(bytes.toPercentEncoding().toStdString());
        const ConnectOutput output = outputOf(bytes);
        const std::optional<QString> expected = connectOutputReference::claudeToken(output);
        found += expected.has_value();
        ASSERT_EQ(output.claudeToken(), expected);
    }
    // The mixtures must often hold a token, or they would hold the reading to nothing.
    EXPECT_GT(found, 400);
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
