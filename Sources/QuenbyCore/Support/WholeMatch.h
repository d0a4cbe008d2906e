#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringView>

namespace quenby {

// A pattern that must match the whole text. QRegularExpression's "$" also matches before a
// final line feed, so "agt-0123...\n" would pass a "^...$" check; this anchors the pattern
// at both true ends instead. Write the pattern without "^" and "$".
class WholeMatch
{
public:
    explicit WholeMatch(const QString &pattern)
        : m_expression(QRegularExpression::anchoredPattern(pattern))
    { }

    [[nodiscard]] bool matches(QStringView text) const { return m_expression.match(text).hasMatch(); }

private:
    QRegularExpression m_expression;
};

} // namespace quenby
