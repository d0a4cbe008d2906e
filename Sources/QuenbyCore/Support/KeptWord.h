#pragma once

#include "Support/WordTable.h"

#include <QString>

namespace quenby {

// A word read from the platform or the daemon, kept as it came: its case when the table
// knows the word, `unknown` otherwise, and the word itself to show or write back. `Words`
// gives the cases (`enum Case`, with `unknown` for any other word) and their table
// (`words`); its cases read as the word type's own (`State::running`).
template<typename Words> class KeptWord : public Words
{
public:
    using Case = typename Words::Case;

    // Never fails: exact, case-sensitive matching; any other word makes `unknown` with it.
    explicit KeptWord(const QString &word)
        : m_case(caseOf(Words::words, word).value_or(Words::unknown))
        , m_raw(word)
    { }

    [[nodiscard]] Case value() const { return m_case; }
    // The word as read; for an unknown case, the word it was read from.
    [[nodiscard]] const QString &raw() const { return m_raw; }

    friend bool operator==(const KeptWord &a, const KeptWord &b) { return a.m_case == b.m_case && a.m_raw == b.m_raw; }
    friend bool operator==(const KeptWord &word, Case value) { return word.m_case == value; }

private:
    Case m_case;
    QString m_raw;
};

} // namespace quenby
