/*
 * Decides whether a text is a strict semantic version: three numbers, an optional pre-release
 * after a hyphen and an optional build after a plus sign. isStrict() cuts the text from the back,
 * build first and pre-release next, and checks each part with the small predicates above it; what
 * is left must be exactly the three numbers.
 */
#include "ToolVersion.h"

#include <QString>
#include <QStringView>

namespace quenby::ToolVersion {
namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isIdentifierCharacter(QChar c)
{
    return isAsciiDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'-';
}

// True for an empty text, so callers rule that out first.
bool allDigits(QStringView text)
{
    for (const QChar c : text) {
        if (!isAsciiDigit(c))
            return false;
    }
    return true;
}

// A number of the version core, or a numeric pre-release identifier: "0" or no leading zero.
bool isNumber(QStringView text)
{
    return !text.isEmpty() && allDigits(text) && (text.size() == 1 || text.front() != u'0');
}

bool isIdentifier(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (!isIdentifierCharacter(c))
            return false;
    }
    return true;
}

// Dot-separated identifiers; pre-release ones of digits alone may not start with "0".
bool isIdentifierList(QStringView text, bool preRelease)
{
    qsizetype start = 0;
    while (true) {
        const qsizetype dot = text.indexOf(u'.', start);
        const QStringView identifier = text.mid(start, dot < 0 ? text.size() - start : dot - start);
        // Also refuses two dots in a row and a dot at either end, which leave an empty identifier.
        if (!isIdentifier(identifier))
            return false;
        // So 1.0.0-01 is refused, while 1.0.0-0a and 1.0.0+01 pass.
        if (preRelease && allDigits(identifier) && !isNumber(identifier))
            return false;
        if (dot < 0)
            return true;
        start = dot + 1;
    }
}

} // namespace

bool isStrict(const QString &text)
{
    if (text.isEmpty() || text.size() > maximumLength)
        return false;

    const QStringView whole(text);
    // Build identifiers may hold "-", so the build part is cut off first.
    const qsizetype plus = whole.indexOf(u'+');
    const QStringView beforeBuild = plus < 0 ? whole : whole.first(plus);
    if (plus >= 0 && !isIdentifierList(whole.sliced(plus + 1), false))
        return false;

    // The first hyphen divides; later ones belong to the pre-release.
    const qsizetype dash = beforeBuild.indexOf(u'-');
    const QStringView core = dash < 0 ? beforeBuild : beforeBuild.first(dash);
    if (dash >= 0 && !isIdentifierList(beforeBuild.sliced(dash + 1), true))
        return false;

    const qsizetype firstDot = core.indexOf(u'.');
    if (firstDot < 0)
        return false;
    const qsizetype secondDot = core.indexOf(u'.', firstDot + 1);
    if (secondDot < 0)
        return false;
    return isNumber(core.first(firstDot)) && isNumber(core.sliced(firstDot + 1, secondDot - firstDot - 1))
        && isNumber(core.sliced(secondDot + 1));
}

} // namespace quenby::ToolVersion
