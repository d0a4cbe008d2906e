/*
 * Finds the share token in pasted text: token tries the trimmed text as a bare token, then as a
 * link, and either way isToken has the last word.
 */
#include "CloudTypeLink.h"

#include <QStringList>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace quenby::CloudTypeLink {

bool isToken(const QString &text)
{
    if (text.size() != 32)
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool allowed = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9')
            || u == u'_' || u == u'-';
        if (!allowed)
            return false;
    }
    return true;
}

std::optional<QString> token(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (isToken(trimmed))
        return trimmed;

    // The scheme must be written exactly in lower case; QUrl would fold "HTTPS" down.
    if (!trimmed.startsWith(u"https:"_s) && !trimmed.startsWith(u"http:"_s))
        return std::nullopt;
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;

    // Empty pieces are skipped, so "/t/<token>/" with a closing slash is accepted too. A query or
    // fragment is not part of the path and does not affect the match, while a further path piece
    // makes the count 3 and is refused.
    const QStringList pieces = url.path(QUrl::FullyDecoded).split(u'/', Qt::SkipEmptyParts);
    if (pieces.size() != 2 || pieces.at(0) != u"t"_s || !isToken(pieces.at(1)))
        return std::nullopt;
    return pieces.at(1);
}

} // namespace quenby::CloudTypeLink
