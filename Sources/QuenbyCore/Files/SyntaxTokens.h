#pragma once

#include <QList>
#include <QStringView>

#include <array>

namespace quenby {

// Colours source text in the Files tab: a small line tokenizer that knows comments,
// strings, numbers and words by local rules and lets everything else through as plain.
// Tokens are spans over the caller's text, so a large file costs no string per token.
namespace SyntaxTokens {

enum class Language { cLike, hash, json, plain };

enum class Kind { plain, keyword, string, number, comment, function, type };

inline constexpr std::array<Kind, 7> allKinds {
    Kind::plain, Kind::keyword, Kind::string, Kind::number, Kind::comment, Kind::function, Kind::type,
};

// One token of a line: `length` UTF-16 units from `offset`, both counted from the line's start.
struct Token
{
    qsizetype offset = 0;
    qsizetype length = 0;
    Kind kind = Kind::plain;

    [[nodiscard]] QStringView text(QStringView line) const { return line.mid(offset, length); }
    friend bool operator==(const Token &, const Token &) = default;
};

// What one line hands to the next.
struct State
{
    bool inBlockComment = false;
    friend bool operator==(const State &, const State &) = default;
};

// The tokens of one line of a whole text, with where the line sits in that text.
struct LineTokens
{
    qsizetype start = 0;
    qsizetype length = 0;
    QList<Token> tokens;
    friend bool operator==(const LineTokens &, const LineTokens &) = default;
};

// The tokenizing rules for a file, from its path or name.
[[nodiscard]] Language language(QStringView path);

// The tokens of one line (no line feed in it); `state` is read and updated in place.
// The tokens cover the line exactly, in order.
[[nodiscard]] QList<Token> line(QStringView text, Language language, State &state);

// Every line of a whole text, split at each line feed, through one shared state.
[[nodiscard]] QList<LineTokens> lines(QStringView text, QStringView path);

} // namespace SyntaxTokens
} // namespace quenby
