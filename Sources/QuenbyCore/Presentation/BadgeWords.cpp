#include "BadgeWords.h"

#include "Support/TextRules.h"

#include <QStringList>

namespace quenby::BadgeWords {
namespace {

// More than one letter, and casing to capitals changes nothing while casing down does. A
// single letter ("A") or a code with one letter ("A1") is not a word in capitals.
bool badgeWrittenInCapitals(const QString &label)
{
    qsizetype letters = 0;
    for (const char32_t scalar : label.toUcs4()) {
        if (QChar::isLetter(scalar))
            ++letters;
    }
    return letters > 1 && label == label.toUpper() && label != label.toLower();
}

} // namespace

QString shown(const QString &label)
{
    // The first character as a person sees it, so an accent stays with its letter.
    const QStringList characters = TextRules::characters(label);
    if (characters.isEmpty())
        return {};
    const QString rest = label.sliced(characters.first().size());
    return characters.first().toUpper() + (badgeWrittenInCapitals(label) ? rest.toLower() : rest);
}

} // namespace quenby::BadgeWords
