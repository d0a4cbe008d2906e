#include "LabelCase.h"

#include <QList>
#include <QTextBoundaryFinder>

namespace quenby {
namespace {

bool labelHasLetter(const QString &text)
{
    for (const char32_t scalar : text.toUcs4()) {
        if (QChar::isLetter(scalar))
            return true;
    }
    return false;
}

} // namespace

QString labelCase(const QString &text)
{
    if (!labelHasLetter(text) || text != text.toUpper())
        return text;
    // The first character as a person sees it, so an accent stays with its letter.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype first = finder.toNextBoundary();
    if (first <= 0)
        return text;
    return text.first(first) + text.sliced(first).toLower();
}

} // namespace quenby
