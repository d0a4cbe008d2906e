/*
 * Sorts a chosen file's bytes into unreadable, empty, too long or usable text, and words the
 * messages for these outcomes. The checks in read run in a fixed order and the first that applies
 * decides.
 */
#include "InstructionsFile.h"

#include "Support/EnglishNumber.h"
#include "Support/TextRules.h"

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace quenby::InstructionsFile {
Read read(QByteArrayView bytes, bool readable)
{
    if (!readable)
        return Read::unreadable();
    std::optional<QString> text = TextRules::strictUtf8(bytes);
    if (!text)
        return Read::unreadable();
    // Trimming serves only this test, so a file of blanks counts as empty while usable text keeps
    // its outer white space.
    if (TextRules::trimmedWhiteSpace(*text).isEmpty())
        return Read::empty();
    const qsizetype count = TextRules::characterCount(*text);
    // Exactly 200000 characters still pass; 200001 give TooLong with that count.
    if (count > limit)
        return Read::tooLong(count);
    return Read::text(std::move(*text));
}

QString replaceQuestion(const QString &name)
{
    return u"Replace what's written with "_s + name + u'?';
}

QString tooLong(const QString &name, qsizetype count)
{
    return name + u" is "_s + EnglishNumber::grouped(count) + u" characters. Instructions can be "_s
        + EnglishNumber::grouped(limit) + u" at most."_s;
}

QString unreadable(const QString &name)
{
    return u"Larkwell couldn't read "_s + name + u" as text."_s;
}

QString empty(const QString &name)
{
    return name + u" is empty."_s;
}

} // namespace quenby::InstructionsFile
