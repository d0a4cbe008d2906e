/*
 * Checks the syntax tokenizer against hand-written results, first line by line and then for whole
 * texts. Most cases go through syntaxTokenize, which cuts one line, checks that the tokens cover
 * it without gaps, and turns them into pairs of kind and text that can be compared and printed. A
 * State is passed by reference and remembers an open block comment, so lines that belong together
 * must share one State in order, and unrelated lines need a fresh one. Whole texts go to
 * SyntaxTokens::lines, which splits them, carries the comment over and takes the language from the
 * path.
 */
#include "Files/SyntaxTokens.h"

#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <utility>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using SyntaxTokens::Kind;
using SyntaxTokens::Language;

namespace {

using SyntaxPieces = QList<std::pair<Kind, QString>>;

// Tokens are only positions within a line, so `text` must be the very line they were cut from;
// with a longer text around it, the offsets would pick out the wrong characters. The pieces hold
// strings of their own.
SyntaxPieces syntaxPiecesOf(const QString &text, const QList<SyntaxTokens::Token> &tokens)
{
    SyntaxPieces pieces;
    for (const SyntaxTokens::Token &token : tokens)
        pieces.append({ token.kind, token.text(text).toString() });
    return pieces;
}

// `state` is both read and updated: pass in what the previous line left behind. The coverage
// checks run on every call, so a case tests them without asking.
SyntaxPieces syntaxTokenize(const QString &text, Language language, SyntaxTokens::State &state)
{
    const QList<SyntaxTokens::Token> tokens = SyntaxTokens::line(text, language, state);
    // The tokens always cover the line exactly, in order.
    qsizetype at = 0;
    // `at` is where the next token has to start, so a gap, an overlap or a swapped pair fails
    // here. For "a#b c" the tokens are 0+1 and 1+4, and `at` goes 0, 1, 5, which is the size of
    // the line.
    for (const SyntaxTokens::Token &token : tokens) {
        EXPECT_EQ(token.offset, at);
        at += token.length;
    }
    // Catches a tail that no token covers, which the loop can't see. An empty line passes with its
    // single token of length 0.
    EXPECT_EQ(at, text.size());
    return syntaxPiecesOf(text, tokens);
}

// Kinds are printed as their enum numbers, and the quotes around each text keep pieces of blanks
// visible in a failure message.
std::string syntaxDescribe(const SyntaxPieces &pieces)
{
    std::string out;
    for (const auto &[kind, text] : pieces)
        out += std::to_string(int(kind)) + "«" + text.toStdString() + "» ";
    return out;
}

TEST(SyntaxTokensTest, LanguageComesFromTheFileName)
{
    // Only the last part of the path counts, a trailing slash is skipped, and letter case does not
    // matter: "src/App.SWIFT" and "dir/main.cpp/" both find their extension. Some names match
    // without one, such as "Makefile", ".env" or anything shaped like "Dockerfile.dev". An
    // extension needs a name before its dot, so ".py" is plain while ".eslintrc.js" is read as js,
    // and a bare "json" is no extension either.
    const std::pair<QString, Language> cases[] = {
        { u"Makefile"_s, Language::hash },
        { u"dockerfile.prod"_s, Language::hash },
        { u"Dockerfile.dev"_s, Language::hash },
        { u".env"_s, Language::hash },
        { u"src/.env"_s, Language::hash },
        { u"package.json"_s, Language::json },
        { u"config.jsonc"_s, Language::cLike },
        { u"src/App.SWIFT"_s, Language::cLike },
        { u".eslintrc.js"_s, Language::cLike },
        { u"dir/main.cpp/"_s, Language::cLike },
        { u"tools/run.py"_s, Language::hash },
        { u"notes.txt"_s, Language::plain },
        { u"README"_s, Language::plain },
        { u".py"_s, Language::plain },
        { u"json"_s, Language::plain },
        { QString(), Language::plain },
    };
    for (const auto &[path, expected] : cases) {
        // All cases share one EXPECT line, so the trace is what tells which path failed.
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(SyntaxTokens::language(path), expected);
    }
}

TEST(SyntaxTokensTest, LinesAreCutIntoKindsByLocalRules)
{
    struct Case
    {
        // The same characters are cut differently by language: backticks quote a string in cLike
        // but stay plain in hash and json, and a capitalised `True` is a keyword in hash while
        // `Null` in json is not.
        Language language;
        QString line;
        // Pieces have to be listed as long as they get: neighbouring plain characters form one
        // piece, even across words that matched no rule. Strings that touch stay apart, so 'x''y'
        // gives two.
        SyntaxPieces expected;
    };
    // Several rules compete for a word. A keyword wins over a call, so "go  (" is no function, and
    // a call wins over a capitalised type, as in "Name ()". Spaces may stand before the bracket, a
    // tab may not. A capitalised word with a dot before or after it, even across spaces, stays
    // plain, which is why none of the three Foo in "x.Foo Foo. Foo bar" is a type. A number runs
    // on through letters, dots and underscores but stops at a sign, so "1.5e-3" becomes "1.5e",
    // "-" and "3".
    const Case cases[] = {
        { Language::cLike, u"const x: number = foo(1, 'a') // done"_s,
            { { Kind::keyword, u"const"_s }, { Kind::plain, u" x: "_s }, { Kind::type, u"number"_s },
                { Kind::plain, u" = "_s }, { Kind::function, u"foo"_s }, { Kind::plain, u"("_s },
                { Kind::number, u"1"_s }, { Kind::plain, u", "_s }, { Kind::string, u"'a'"_s },
                { Kind::plain, u") "_s }, { Kind::comment, u"// done"_s } } },
        { Language::cLike, u"let v = new Map<String, Item>()"_s,
            { { Kind::keyword, u"let"_s }, { Kind::plain, u" v = "_s }, { Kind::keyword, u"new"_s },
                { Kind::plain, u" "_s }, { Kind::type, u"Map"_s }, { Kind::plain, u"<"_s },
                { Kind::type, u"String"_s }, { Kind::plain, u", "_s }, { Kind::type, u"Item"_s },
                { Kind::plain, u">()"_s } } },
        { Language::hash, u"def run(x):  # note"_s,
            { { Kind::keyword, u"def"_s }, { Kind::plain, u" "_s }, { Kind::function, u"run"_s },
                { Kind::plain, u"(x):  "_s }, { Kind::comment, u"# note"_s } } },
        { Language::json, u"  \"key\": [true, 1.5e-3, null]"_s,
            { { Kind::plain, u"  "_s }, { Kind::string, u"\"key\""_s }, { Kind::plain, u": ["_s },
                { Kind::keyword, u"true"_s }, { Kind::plain, u", "_s }, { Kind::number, u"1.5e"_s },
                { Kind::plain, u"-"_s }, { Kind::number, u"3"_s }, { Kind::plain, u", "_s },
                { Kind::keyword, u"null"_s }, { Kind::plain, u"]"_s } } },
        { Language::hash, u"echo 'x''y'"_s,
            { { Kind::plain, u"echo "_s }, { Kind::string, u"'x'"_s }, { Kind::string, u"'y'"_s } } },
        { Language::hash, u"a `b` c"_s, { { Kind::plain, u"a `b` c"_s } } },
        { Language::json, u"`x`"_s, { { Kind::plain, u"`x`"_s } } },
        { Language::cLike, u"`t${a}`"_s, { { Kind::string, u"`t${a}`"_s } } },
        { Language::hash, u"a#b c"_s, { { Kind::plain, u"a"_s }, { Kind::comment, u"#b c"_s } } },
        { Language::cLike, u"s = \"a\\\"b\" + x"_s,
            { { Kind::plain, u"s = "_s }, { Kind::string, u"\"a\\\"b\""_s }, { Kind::plain, u" + x"_s } } },
        { Language::cLike, u"s = 'never closed"_s,
            { { Kind::plain, u"s = "_s }, { Kind::string, u"'never closed"_s } } },
        { Language::cLike, u"'ends in \\"_s, { { Kind::string, u"'ends in \\"_s } } },
        { Language::cLike, u"1.2.3 0xFF 1_000 x1 _9 $a"_s,
            { { Kind::number, u"1.2.3"_s }, { Kind::plain, u" "_s }, { Kind::number, u"0xFF"_s },
                { Kind::plain, u" "_s }, { Kind::number, u"1_000"_s }, { Kind::plain, u" x1 _9 $a"_s } } },
        { Language::cLike, u"x.Foo Foo. Foo bar : string"_s,
            { { Kind::plain, u"x.Foo Foo. Foo bar : "_s }, { Kind::type, u"string"_s } } },
        { Language::cLike, u"self Self"_s,
            { { Kind::keyword, u"self"_s }, { Kind::plain, u" "_s }, { Kind::keyword, u"Self"_s } } },
        { Language::hash, u"True true"_s,
            { { Kind::keyword, u"True"_s }, { Kind::plain, u" "_s }, { Kind::keyword, u"true"_s } } },
        { Language::json, u"Null"_s, { { Kind::plain, u"Null"_s } } },
        { Language::cLike, u"go  ("_s, { { Kind::keyword, u"go"_s }, { Kind::plain, u"  ("_s } } },
        { Language::cLike, u"call  ("_s, { { Kind::function, u"call"_s }, { Kind::plain, u"  ("_s } } },
        { Language::cLike, u"call\t("_s, { { Kind::plain, u"call\t("_s } } },
        { Language::hash, u"Name ()"_s, { { Kind::function, u"Name"_s }, { Kind::plain, u" ()"_s } } },
        { Language::cLike, u"a: any, b: void"_s,
            { { Kind::plain, u"a: "_s }, { Kind::keyword, u"any"_s }, { Kind::plain, u", b: "_s },
                { Kind::keyword, u"void"_s } } },
        { Language::cLike, u"3px -2"_s,
            { { Kind::number, u"3px"_s }, { Kind::plain, u" -"_s }, { Kind::number, u"2"_s } } },
        // A combining mark makes one character with its letter, and a quote carrying a mark is
        // no quote.
        { Language::cLike, u"Ce\u0301 x"_s, { { Kind::type, u"Ce\u0301"_s }, { Kind::plain, u" x"_s } } },
        { Language::cLike, u"\u00C9t\u00E9"_s, { { Kind::type, u"\u00C9t\u00E9"_s } } },
        { Language::cLike, u"'\u0301x"_s, { { Kind::plain, u"'\u0301x"_s } } },
        { Language::cLike, u"a /\u0301/ b /*\u0301 c"_s, { { Kind::plain, u"a /\u0301/ b /*\u0301 c"_s } } },
        { Language::cLike, u"/* a *\u0301/ b */ c"_s, { { Kind::comment, u"/* a *\u0301/ b */"_s },
            { Kind::plain, u" c"_s } } },
        { Language::cLike, u"a \u2167 \u00BD"_s, { { Kind::plain, u"a "_s }, { Kind::number, u"\u2167"_s },
            { Kind::plain, u" "_s }, { Kind::number, u"\u00BD"_s } } },
        { Language::cLike, u"\u24B6x \u24D0y"_s, { { Kind::type, u"\u24B6x"_s }, { Kind::plain, u" \u24D0y"_s } } },
        { Language::cLike, u"x\u2167 \u2167"_s, { { Kind::plain, u"x\u2167 "_s }, { Kind::number, u"\u2167"_s } } },
        { Language::plain, u"const x = 1 // not code"_s, { { Kind::plain, u"const x = 1 // not code"_s } } },
        { Language::cLike, QString(), { { Kind::plain, QString() } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        // Fresh for each case, so that a comment wrongly left open can't spill into the next one.
        SyntaxTokens::State state;
        const SyntaxPieces got = syntaxTokenize(c.line, c.language, state);
        EXPECT_EQ(got, c.expected) << syntaxDescribe(got);
        // Holds for the whole table because each block comment in it closes on its own line. A
        // line that leaves one open belongs in the next test.
        EXPECT_FALSE(state.inBlockComment);
    }
}

TEST(SyntaxTokensTest, BlockCommentsCarryOverLines)
{
    // One State runs through the next four lines, so their order matters.
    SyntaxTokens::State state;
    EXPECT_EQ(syntaxTokenize(u"a = /* x */ b /* open"_s, Language::cLike, state),
        (SyntaxPieces { { Kind::plain, u"a = "_s }, { Kind::comment, u"/* x */"_s }, { Kind::plain, u" b "_s },
            { Kind::comment, u"/* open"_s } }));
    EXPECT_TRUE(state.inBlockComment);
    // An empty line inside a comment still gives a plain token of length 0, not a comment one, and
    // must not clear the flag.
    EXPECT_EQ(syntaxTokenize(QString(), Language::cLike, state), (SyntaxPieces { { Kind::plain, QString() } }));
    EXPECT_TRUE(state.inBlockComment);
    // Inside the comment neither the slashes nor the quotes mean anything; the line is one piece,
    // leading spaces included.
    EXPECT_EQ(syntaxTokenize(u"  // still \"inside\""_s, Language::cLike, state),
        (SyntaxPieces { { Kind::comment, u"  // still \"inside\""_s } }));
    EXPECT_TRUE(state.inBlockComment);
    // Normal rules resume right after the closing mark. Z and Foo touch a dot, so the rest is one
    // plain piece.
    EXPECT_EQ(syntaxTokenize(u"still */ y.Z + Foo.bar"_s, Language::cLike, state),
        (SyntaxPieces { { Kind::comment, u"still */"_s }, { Kind::plain, u" y.Z + Foo.bar"_s } }));
    EXPECT_FALSE(state.inBlockComment);

    state = {};
    // The star of the opening mark can't also serve the closing one, so these three characters
    // open a comment and leave it open.
    EXPECT_EQ(syntaxTokenize(u"/*/"_s, Language::cLike, state), (SyntaxPieces { { Kind::comment, u"/*/"_s } }));
    EXPECT_TRUE(state.inBlockComment);
    // A flag left set closes in any language but plain.
    EXPECT_EQ(syntaxTokenize(u"x */ #y"_s, Language::hash, state),
        (SyntaxPieces { { Kind::comment, u"x */"_s }, { Kind::plain, u" "_s }, { Kind::comment, u"#y"_s } }));
    EXPECT_FALSE(state.inBlockComment);

    state = {};
    // The shortest closed comment: the closing mark may follow the opening one directly, and the
    // number starts at offset 4.
    EXPECT_EQ(syntaxTokenize(u"/**/1"_s, Language::cLike, state),
        (SyntaxPieces { { Kind::comment, u"/**/"_s }, { Kind::number, u"1"_s } }));
    EXPECT_FALSE(state.inBlockComment);

    // Hash and JSON text never open a block comment.
    state = {};
    EXPECT_EQ(syntaxTokenize(u"/* a"_s, Language::hash, state), (SyntaxPieces { { Kind::plain, u"/* a"_s } }));
    EXPECT_FALSE(state.inBlockComment);
}

TEST(SyntaxTokensTest, WholeTextsSplitAtEveryLineFeed)
{
    // Three line feeds make four lines, starting at 0, 6, 13 and 14. The last two are empty, and
    // the last one starts at the very end of the text.
    const QString text = u"/* a\r\nb */ x\n\n"_s;
    const QList<SyntaxTokens::LineTokens> got = SyntaxTokens::lines(text, u"a.ts"_s);
    ASSERT_EQ(got.size(), 4);
    // The line feed belongs to no line, but a carriage return before it stays in the line.
    EXPECT_EQ(text.sliced(got[0].start, got[0].length), u"/* a\r"_s);
    // Token offsets count from the start of their line, not of the text, so the line has to be cut
    // out before its pieces are read.
    const QString second = text.sliced(got[1].start, got[1].length);
    EXPECT_EQ(syntaxPiecesOf(second, got[1].tokens),
        (SyntaxPieces { { Kind::comment, u"b */"_s }, { Kind::plain, u" x"_s } }));
    EXPECT_EQ(got[2].length, 0);
    EXPECT_EQ(got[3].start, text.size());
    EXPECT_EQ(got[3].tokens, (QList<SyntaxTokens::Token> { { 0, 0, Kind::plain } }));

    // A text without a line feed is one line; the language comes from the path.
    const QList<SyntaxTokens::LineTokens> single = SyntaxTokens::lines(u"# x"_s, u"notes.txt"_s);
    ASSERT_EQ(single.size(), 1);
    // The path makes this plain; in a hash language the same text would be a comment.
    EXPECT_EQ(single[0].tokens, (QList<SyntaxTokens::Token> { { 0, 3, Kind::plain } }));
}

// Large shapes: the results must come out right (time is for benchmarks).
TEST(SyntaxTokensTest, LongLinesAndRunsComeOutWhole)
{
    // Must stay even: the two backslash cases below rely on `size` being an even run and `size +
    // 1` an odd one.
    const qsizetype size = 200'000;
    SyntaxTokens::State state;

    const QString words = u"ab "_s.repeated(size / 3);
    const QList<SyntaxTokens::Token> wordTokens = SyntaxTokens::line(words, Language::cLike, state);
    // 66,666 words and their spaces must merge into a single plain token.
    ASSERT_EQ(wordTokens.size(), 1);
    EXPECT_EQ(wordTokens[0], (SyntaxTokens::Token { 0, words.size(), Kind::plain }));

    const QString backslashes = u"'"_s + QString(size, u'\\') + u"'x"_s;
    // An even run escapes itself pairwise, so the quote after it closes the string.
    EXPECT_EQ(SyntaxTokens::line(backslashes, Language::cLike, state),
        (QList<SyntaxTokens::Token> { { 0, size + 2, Kind::string }, { size + 2, 1, Kind::plain } }));
    // One backslash is left over and escapes the quote, so the string never closes and takes in
    // the final x.
    const QString oddBackslashes = u"'"_s + QString(size + 1, u'\\') + u"'x"_s;
    EXPECT_EQ(SyntaxTokens::line(oddBackslashes, Language::cLike, state),
        (QList<SyntaxTokens::Token> { { 0, oddBackslashes.size(), Kind::string } }));

    const QString spaces = u"Foo"_s + QString(size, u' ') + u"(Bar"_s + QString(size, u' ') + u".x"_s;
    // "Bar" has a "." after its spaces, so it stays plain and joins them.
    EXPECT_EQ(SyntaxTokens::line(spaces, Language::cLike, state),
        (QList<SyntaxTokens::Token> { { 0, 3, Kind::function }, { 3, spaces.size() - 3, Kind::plain } }));
    EXPECT_FALSE(state.inBlockComment);

    // The filler lines hold "* /", which the space keeps from closing the comment, along with
    // quotes and markers that must be ignored.
    QString comment = u"x /* open\n"_s;
    for (int i = 0; i < 20'000; ++i)
        comment += u"still * / inside \" ' // #\n"_s;
    comment += u"end */ y"_s;
    const QList<SyntaxTokens::LineTokens> commentLines = SyntaxTokens::lines(comment, u"a.c"_s);
    // The opening line, 20,000 filler lines and the closing line.
    ASSERT_EQ(commentLines.size(), 20'002);
    for (qsizetype i = 1; i <= 20'000; ++i) {
        // ASSERT stops at the first wrong line instead of reporting thousands, and the streamed
        // index names it.
        ASSERT_EQ(commentLines[i].tokens, (QList<SyntaxTokens::Token> { { 0, commentLines[i].length, Kind::comment } }))
            << i;
    }
    EXPECT_EQ(commentLines.last().tokens,
        (QList<SyntaxTokens::Token> { { 0, 6, Kind::comment }, { 6, 2, Kind::plain } }));

    // A letter carrying a long run of marks is one character, so the digit after it joins the word.
    const QString marked = u"x"_s + QString(size, QChar(0x0301)) + u"1 2"_s;
    EXPECT_EQ(SyntaxTokens::line(marked, Language::cLike, state),
        (QList<SyntaxTokens::Token> { { 0, size + 3, Kind::plain }, { size + 3, 1, Kind::number } }));

    // Each star could begin a closing mark, but no slash ever follows.
    const QString unclosed = u"/*"_s + QString(size, u'*');
    state = {};
    EXPECT_EQ(SyntaxTokens::line(unclosed, Language::cLike, state),
        (QList<SyntaxTokens::Token> { { 0, unclosed.size(), Kind::comment } }));
    EXPECT_TRUE(state.inBlockComment);
}

} // namespace
