#pragma once

#include "Support/Failure.h"

#include <QNetworkReply>

namespace quenby {

// The network itself failed: no connection, a time-out, a TLS failure. Carries Qt's own
// error so callers can tell them apart.
class TransportError final : public Failure
{
public:
    TransportError(QNetworkReply::NetworkError error, QString message);

    [[nodiscard]] QString code() const override;
    [[nodiscard]] QString userText() const override;

    [[nodiscard]] QNetworkReply::NetworkError error() const { return m_error; }
    [[nodiscard]] const QString &message() const { return m_message; }
    [[nodiscard]] bool isTimeout() const { return m_error == QNetworkReply::TimeoutError; }

private:
    QNetworkReply::NetworkError m_error;
    QString m_message;
};

} // namespace quenby
