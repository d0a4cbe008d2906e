/*
 * Maps a network error from Qt to a code and to a sentence for the person. Both switch on the
 * stored error alone, so the message never reaches either text.
 */
#include "TransportError.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

TransportError::TransportError(QNetworkReply::NetworkError error, QString message)
    : m_error(error)
    , m_message(std::move(message))
{ }

QString TransportError::code() const
{
    switch (m_error) {
    case QNetworkReply::TimeoutError:
        return u"network_timeout"_s;
    case QNetworkReply::SslHandshakeFailedError:
        return u"network_tls"_s;
    case QNetworkReply::OperationCanceledError:
        return u"network_cancelled"_s;
    default:
        return u"network_unreachable"_s;
    }
}

// A cancelled request has its own code but no sentence: it takes the default one, as a refused
// connection does.
QString TransportError::userText() const
{
    switch (m_error) {
    case QNetworkReply::TimeoutError:
        return u"The connection timed out. Check your connection and try again."_s;
    case QNetworkReply::SslHandshakeFailedError:
        return u"A secure connection couldn't be made. Check your network, then try again."_s;
    default:
        return u"Larkwell couldn't connect. Check your connection and try again."_s;
    }
}

} // namespace quenby
