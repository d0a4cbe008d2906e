// Names and titles from elsewhere through the text rule: a name as a row, a menu or the title
// bar shows it, every character bounded, and a line read before deciding. What each gives is
// checked against the rule's promises: one line where it says so, no direction control in a
// name, each letter within its marks and units, the whole within its bound, and a line read
// before deciding comes back from the rule unchanged.

#include "FuzzInput.h"

#include "Support/TextRules.h"

#include <QChar>

using namespace quenby;

namespace {

// Marks, format characters and the other default-ignorable ones (the hidden characters less the
// controls, the spaces and the braille blank, which each stand as a character of their own).
bool drawsNothing(char32_t scalar)
{
    const QChar::Category category = QChar::category(scalar);
    if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
        || category == QChar::Mark_Enclosing || category == QChar::Other_Format)
        return true;
    return TextRules::isHiddenCharacter(scalar) && category != QChar::Other_Control
        && category != QChar::Separator_Space && scalar != 0x2800;
}

// After each drawn scalar, what follows it drawing nothing stays within what one character
// keeps: its marks, and its units (a cluster that begins with a prefix such as U+0600 may
// follow one that is full, hence twice).
void checkCharactersBounded(const QString &text)
{
    qsizetype marks = 0;
    qsizetype units = 0;
    const QList<uint> scalars = text.toUcs4();
    for (const uint scalar : scalars) {
        const qsizetype width = scalar > 0xFFFF ? 2 : 1;
        if (!drawsNothing(scalar)) {
            marks = 0;
            units = width;
            continue;
        }
        const QChar::Category category = QChar::category(scalar);
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
            || category == QChar::Mark_Enclosing)
            ++marks;
        units += width;
        FUZZ_CHECK(marks <= TextRules::characterMarks + 1);
        FUZZ_CHECK(units <= 2 * TextRules::characterUnits);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::FuzzInput input(data, size);
    const qsizetype length = 1 + input.below(256);
    const QString text = QString::fromUtf8(input.rest());

    const QString bounded = TextRules::boundedCharacters(text);
    checkCharactersBounded(bounded);

    const QString shown = TextRules::shownName(text).text();
    FUZZ_CHECK(shown.size() <= TextRules::nameUnits);
    for (const QChar c : shown)
        FUZZ_CHECK(!TextRules::isLineBreak(c) && c != u'\t' && !TextRules::isDirectionControl(c.unicode()));
    checkCharactersBounded(shown);
    // Drawn again by the rule, a name keeps within the bound however it was cut.
    FUZZ_CHECK(TextRules::shownName(shown).text().size() <= shown.size());

    const QString line = TextRules::decidingLine(text, length);
    FUZZ_CHECK(TextRules::characterCount(line) <= length);
    for (const QChar c : line)
        FUZZ_CHECK(!TextRules::isLineBreak(c));
    FUZZ_CHECK(TextRules::decidingLine(line, length) == line);
    (void)TextRules::markingHidden(text);
    return 0;
}
