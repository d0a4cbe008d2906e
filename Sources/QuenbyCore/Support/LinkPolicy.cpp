#include "LinkPolicy.h"

#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby::LinkPolicy {

bool isWeb(const QUrl &address)
{
    if (!address.isValid() || address.host().isEmpty())
        return false;
    // QUrl keeps schemes in lower case, so "HTTPS:" reads as "https".
    const QString scheme = address.scheme();
    return scheme == u"http"_s || scheme == u"https"_s;
}

bool isMail(const QUrl &address)
{
    return address.isValid() && address.scheme() == u"mailto"_s && address.host().isEmpty()
        && !address.path().trimmed().isEmpty();
}

namespace {

bool holdsControlCharacter(const QString &text)
{
    return std::any_of(
        text.cbegin(), text.cend(), [](QChar character) { return character.category() == QChar::Other_Control; });
}

} // namespace

std::optional<QUrl> mailLink(const QUrl &address)
{
    if (!isMail(address))
        return std::nullopt;
    // A "?" among the recipients would read as the start of the fields to a mail program
    // that decodes before it splits; a line break (or any control character) would end the
    // "To" line and start a header of the link's choosing, such as a hidden "Bcc".
    const QString recipients = address.path(QUrl::FullyDecoded);
    if (recipients.contains(u'?') || holdsControlCharacter(recipients))
        return std::nullopt;

    // Field names are compared decoded and in lower case, so "%61ttachment" or "Attachment"
    // is dropped like "attachment". A subject or body given twice keeps its first value;
    // every cc is kept.
    const QUrlQuery given(address);
    QList<std::pair<QString, QString>> kept;
    const auto has = [&kept](const QString &field) {
        return std::any_of(kept.cbegin(), kept.cend(), [&field](const auto &item) { return item.first == field; });
    };
    for (const auto &[name, value] : given.queryItems(QUrl::FullyDecoded)) {
        const QString field = name.trimmed().toLower();
        if ((field == u"cc"_s && !value.contains(u'?') && !holdsControlCharacter(value))
            || ((field == u"subject"_s || field == u"body"_s) && !has(field)))
            kept.append({ field, value });
    }

    QUrl rebuilt;
    rebuilt.setScheme(u"mailto"_s);
    rebuilt.setPath(recipients, QUrl::DecodedMode);
    if (!kept.isEmpty()) {
        // Values travel fully encoded, so an "&", "=" or "#" inside one stays inside it.
        QStringList fields;
        for (const auto &[field, value] : kept)
            fields.append(field + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(value, "@,")));
        rebuilt.setQuery(fields.join(u'&'), QUrl::StrictMode);
    }
    if (!isMail(rebuilt))
        return std::nullopt;
    return rebuilt;
}

std::optional<QUrl> openable(const QUrl &address)
{
    if (isWeb(address))
        return address;
    return mailLink(address);
}

} // namespace quenby::LinkPolicy
