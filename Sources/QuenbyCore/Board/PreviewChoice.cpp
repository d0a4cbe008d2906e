/*
 * Chooses the port a web preview opens, builds the loopback URL for it, and decides which links
 * belong to that preview. port() picks from the listening ports, address() words the result for
 * display, and url() turns a forwarded port and a typed path into a QUrl through splitOnce and
 * encodedKeeping. opensOutside(), stays() and path() work the other way and read a finished QUrl.
 * No state is kept between calls.
 */
#include "PreviewChoice.h"

#include "Pods/CloudForwardedPort.h"
#include "Support/HexDigit.h"

#include <QByteArray>
#include <QStringList>
#include <QUrl>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby::PreviewChoice {
namespace {

// RFC 3986 pchar without the percent escapes, which are kept as typed.
constexpr QByteArrayView kPreviewPathKeep = "-._~!$&'()*+,;=:@/%";
constexpr QByteArrayView kPreviewQueryKeep = "-._~!$&'()*+,;=:@/?%";

// Escapes already written stay as they are; a "%" that starts no escape is itself escaped,
// so the result is always a well-formed piece of a URL.
QString encodedKeeping(const QString &text, QByteArrayView keep)
{
    // The text is encoded one UTF-8 byte at a time, so "é" comes out as "%C3%A9". A "#" is in
    // neither keep list and turns into "%23", so typed text cannot start a fragment.
    const QByteArray bytes = text.toUtf8();
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c == '%') {
            // A "%" counts as an escape only with two hex digits behind it: "%2F" passes
            // unchanged, "50%" becomes "50%25" and "%zz" becomes "%25zz".
            const bool escape = i + 2 < bytes.size() && hexDigitValue(bytes.at(i + 1)) >= 0
                && hexDigitValue(bytes.at(i + 2)) >= 0;
            out += escape ? "%" : "%25";
            continue;
        }
        out += QByteArray(1, c).toPercentEncoding(keep.toByteArray());
    }
    return QString::fromLatin1(out);
}

// At most two pieces around the first separator, empty pieces left out.
QStringList splitOnce(const QString &text, QChar separator)
{
    const qsizetype mark = text.indexOf(separator);
    const QStringList cut = mark < 0 ? QStringList { text }
                                     : QStringList { text.left(mark), text.mid(mark + 1) };
    QStringList pieces;
    for (const QString &piece : cut) {
        if (!piece.isEmpty())
            pieces.append(piece);
    }
    return pieces;
}

} // namespace

std::optional<int> port(std::optional<int> asked, const QList<int> &listening)
{
    if (listening.isEmpty())
        return std::nullopt;
    if (asked && listening.contains(*asked))
        return asked;
    // The order of `usual` decides, not the order of `listening`: with 8080 and 5173 listening the
    // answer is 5173. With only 9100 and 9050 listening no usual port fits, and the smallest,
    // 9050, is returned.
    for (const int candidate : usual) {
        if (listening.contains(candidate))
            return candidate;
    }
    return *std::min_element(listening.cbegin(), listening.cend());
}

QString address(std::optional<int> port, const std::optional<QString> &path)
{
    if (!port)
        return u"localhost"_s;
    QString text = u"localhost:"_s + QString::number(*port);
    if (!path || path->isEmpty() || *path == u"/"_s)
        return text;
    if (path->startsWith(u'/'))
        return text + *path;
    return text + u'/' + *path;
}

std::optional<QUrl> url(const CloudForwardedPort &port, const std::optional<QString> &path)
{
    const QString scheme = port.scheme.toLower();
    if ((scheme != u"http"_s && scheme != u"https"_s) || port.local < 1 || port.local > 65535)
        return std::nullopt;
    const QString text = path.value_or(u"/"_s);
    const QStringList pieces = splitOnce(text, u'?');
    QString pathPiece = pieces.value(0);
    const QString queryPiece = pieces.value(1);
    // QUrl treats a URL with a host and a path without a leading slash as invalid, so "docs"
    // becomes "/docs" here.
    if (pathPiece.isEmpty())
        pathPiece = u"/"_s;
    else if (!pathPiece.startsWith(u'/'))
        pathPiece.prepend(u'/');

    QUrl result;
    result.setScheme(scheme);
    result.setHost(u"127.0.0.1"_s);
    result.setPort(port.local);
    result.setPath(encodedKeeping(pathPiece, kPreviewPathKeep), QUrl::StrictMode);
    if (!queryPiece.isEmpty())
        result.setQuery(encodedKeeping(queryPiece, kPreviewQueryKeep), QUrl::StrictMode);
    // A path that reads as an authority would take the page off this forward.
    if (!result.isValid() || result.host() != u"127.0.0.1"_s || result.port() != port.local)
        return std::nullopt;
    return result;
}

bool opensOutside(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == u"http"_s || scheme == u"https"_s;
}

bool stays(const QUrl &url, const CloudForwardedPort &port)
{
    const QString host = url.host().toLower();
    // Another port on loopback is another server, so the port must match too. A loopback link that
    // names no port reports -1 and does not stay, even when its scheme's default port equals
    // port.local.
    if (host == u"127.0.0.1"_s || host == u"localhost"_s)
        return url.port() != -1 && url.port() == port.local;
    return url.scheme() == u"about"_s;
}

QString path(const QUrl &url)
{
    // Reading the encoded form keeps escapes such as "%2F" apart from a real slash, so the text
    // can go back into url(), which leaves written escapes alone.
    QString text = url.path(QUrl::FullyEncoded);
    if (text.isEmpty())
        text = u"/"_s;
    if (url.hasQuery())
        text += u'?' + url.query(QUrl::FullyEncoded);
    return text;
}

} // namespace quenby::PreviewChoice
