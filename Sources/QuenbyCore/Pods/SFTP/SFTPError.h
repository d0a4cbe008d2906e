#pragma once

#include "Support/Failure.h"

#include <QString>
#include <QtGlobal>

namespace quenby {

// The one failure of every SFTP operation: a status code of the protocol (version 3 numbers;
// the client reuses 2, 4, 7 and 8 for failures of its own) and the sentence shown to people.
class SFTPError final : public Failure
{
public:
    SFTPError(quint32 statusCode, QString message);

    // The connection to the server ended or broke (the protocol's connection-lost code).
    [[nodiscard]] static SFTPError closed();

    // The protocol's number; `code()` is its snake_case name, for logs and the shared views.
    [[nodiscard]] quint32 statusCode() const { return m_statusCode; }
    [[nodiscard]] const QString &message() const { return m_message; }
    [[nodiscard]] QString description() const { return m_message; }

    [[nodiscard]] QString code() const override;
    [[nodiscard]] QString userText() const override { return m_message; }

    friend bool operator==(const SFTPError &a, const SFTPError &b)
    {
        return a.m_statusCode == b.m_statusCode && a.m_message == b.m_message;
    }

private:
    quint32 m_statusCode;
    QString m_message;
};

} // namespace quenby
