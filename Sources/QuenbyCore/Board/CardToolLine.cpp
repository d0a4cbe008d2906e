/*
 * Splits a summary in two passes: the first double space cuts off the aside, then the first single
 * space in what remains parts verb from subject. "Edit main.cpp  +3 -1" yields "Edit", "main.cpp"
 * and a count aside, unless the status is "failed".
 */
#include "CardToolLine.h"

#include "Support/WholeMatch.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Spaces and tabs only: a line break inside a summary is kept.
QString trimmed(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text[start] == u' ' || text[start] == u'\t'))
        ++start;
    while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.sliced(start, end - start).toString();
}

} // namespace

CardToolLine CardToolLine::of(const QString &line, const QString &status)
{
    static const WholeMatch countPattern(u"[+\\-−]\\d+(\\s+[+\\-−]\\d+)?"_s);

    // Trimmed before the search, so leading spaces are not taken for the gap before an aside.
    const QString whole = trimmed(line);
    CardToolLine result;
    QString head = whole;
    const qsizetype gap = whole.indexOf(u"  "_s);
    if (gap >= 0) {
        head = whole.first(gap);
        const QString aside = trimmed(QStringView(whole).sliced(gap + 2));
        if (!aside.isEmpty()) {
            result.aside = aside;
            // Tested before the count pattern, so a failed call showing "+3 -1" is still marked
            // failed.
            if (status == u"failed"_s)
                result.asideKind = AsideKind::failed;
            else if (countPattern.matches(aside))
                result.asideKind = AsideKind::count;
            else
                result.asideKind = AsideKind::result;
        }
    }
    const qsizetype space = head.indexOf(u' ');
    // A lone word is the subject, and verb stays unset.
    if (space < 0) {
        result.subject = head;
    } else {
        result.verb = head.first(space);
        result.subject = trimmed(QStringView(head).sliced(space + 1));
    }
    return result;
}

} // namespace quenby
