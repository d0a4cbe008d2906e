#pragma once

#include <QStringView>

#include <array>
#include <concepts>
#include <cstddef>
#include <optional>
#include <type_traits>
#include <utility>

namespace quenby {

// The words an enumeration read from the platform is written with, kept once as data.
// A row pairs a case with its word, the raw text the platform sends for it; a type that also
// tabulates other facts per case may use its own row struct, as long as the row names the
// case `value` and the word `raw`.
template<typename Case> struct Word
{
    Case value;
    QStringView raw;
};

template<typename Case, std::size_t N> using WordTable = std::array<Word<Case>, N>;

// A row of facts per case, its case named `value`.
template<typename Row>
concept CaseRow = requires(const Row &row)
{
    row.value;
};

template<typename Row>
concept WordRow = CaseRow<Row> && requires(const Row &row)
{
    {
        row.raw
        } -> std::convertible_to<QStringView>;
};

template<WordRow Row> using CaseOfRow = std::remove_cvref_t<decltype(std::declval<const Row &>().value)>;

// The case of the first row whose word equals `word` exactly (letter case included); absent
// when no row has that word. What an unmatched word becomes is each type's own rule.
template<WordRow Row, std::size_t N>
[[nodiscard]] std::optional<CaseOfRow<Row>> caseOf(const std::array<Row, N> &table, QStringView word)
{
    for (const Row &row : table) {
        if (row.raw == word)
            return row.value;
    }
    return std::nullopt;
}

// The word of the first row for `value`; absent when the table has no row for it.
template<WordRow Row, std::size_t N>
[[nodiscard]] constexpr std::optional<QStringView> wordOf(const std::array<Row, N> &table, CaseOfRow<Row> value)
{
    for (const Row &row : table) {
        if (row.value == value)
            return row.raw;
    }
    return std::nullopt;
}

// Whether row i holds the case whose value is i, so a case can index the table directly.
// Meant for a static_assert next to a table that is read that way; the rows need no word.
template<CaseRow Row, std::size_t N> [[nodiscard]] constexpr bool listsCasesInOrder(const std::array<Row, N> &table)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (static_cast<std::size_t>(table[i].value) != i)
            return false;
    }
    return true;
}

} // namespace quenby
