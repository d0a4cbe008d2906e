#pragma once

#include "Support/Failure.h"

#include <QString>
#include <QtGlobal>

namespace quenby {

// The one failure of every SFTP operation: a status code of the protocol (version 3 numbers;
// the client reuses 2, 4, 5, 7 and 8 for failures of its own) and the sentence shown to people.
class SFTPError final : public Failure
{
public:
    SFTPError(quint32 statusCode, QString message);
    // A failure of the client's own that a log or a view must tell apart from others of its
    // status: `code` names it instead of the status.
    SFTPError(quint32 statusCode, QString message, QString code);

    // The connection to the server ended or broke (the protocol's connection-lost code).
    [[nodiscard]] static SFTPError closed();
    // A listing went on past the entries or rounds the client takes (failure,
    // "sftp_listing_too_long").
    [[nodiscard]] static SFTPError listingTooLong();

    // The protocol's number; `code()` is its snake_case name, for logs and the shared views.
    [[nodiscard]] quint32 statusCode() const { return m_statusCode; }
    [[nodiscard]] const QString &message() const { return m_message; }
    [[nodiscard]] QString description() const { return m_message; }

    [[nodiscard]] QString code() const override;
    [[nodiscard]] QString userText() const override { return m_message; }

    friend bool operator==(const SFTPError &a, const SFTPError &b)
    {
        return a.m_statusCode == b.m_statusCode && a.m_message == b.m_message && a.m_code == b.m_code;
    }

private:
    quint32 m_statusCode;
    QString m_message;
    // Empty when the status names the failure.
    QString m_code;
};

} // namespace quenby
