#pragma once

#include <QString>

#include <utility>

namespace quenby {

class ShownName;

namespace TextRules {
[[nodiscard]] ShownName shownName(const QString &text);
} // namespace TextRules

// A name or title from elsewhere as the text rule lets a view show it (TextRules::shownName):
// one line, no direction controls, each character and the whole within their bounds. Only the
// rule makes one, so a view whose props take it cannot be handed a raw text by mistake; an
// empty one is the empty text.
class ShownName
{
public:
    ShownName() = default;

    [[nodiscard]] const QString &text() const { return m_text; }
    [[nodiscard]] bool isEmpty() const { return m_text.isEmpty(); }

    friend bool operator==(const ShownName &, const ShownName &) = default;

private:
    explicit ShownName(QString text)
        : m_text(std::move(text))
    { }

    friend ShownName TextRules::shownName(const QString &text);

    QString m_text;
};

} // namespace quenby
