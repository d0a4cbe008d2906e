/*
 * Builds the client's failures and gives each a stable name for logs. A failure carries a status
 * number and a sentence, and sometimes a name of its own, which then wins over the one derived
 * from the number.
 */
#include "SFTPError.h"

#include "Pods/SFTP/SFTPWords.h"

#include <array>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

SFTPError::SFTPError(quint32 statusCode, QString message)
    : m_statusCode(statusCode)
    , m_message(std::move(message))
{ }

SFTPError::SFTPError(quint32 statusCode, QString message, QString code)
    : m_statusCode(statusCode)
    , m_message(std::move(message))
    , m_code(std::move(code))
{ }

SFTPError SFTPError::closed()
{
    return SFTPError(7, u"The connection to the pod closed."_s);
}

// Shares status 4 with ordinary failures, so without its own name `code()` would call it
// "sftp_failure".
SFTPError SFTPError::listingTooLong()
{
    return SFTPError(4, SFTPWords::listingTooLong(), u"sftp_listing_too_long"_s);
}

QString SFTPError::code() const
{
    if (!m_code.isEmpty())
        return m_code;
    // Version 3 names its status codes 0 to 8; a server may send any other number.
    static const std::array<QString, 9> names {
        u"sftp_ok"_s,
        u"sftp_eof"_s,
        u"sftp_no_such_file"_s,
        u"sftp_permission_denied"_s,
        u"sftp_failure"_s,
        u"sftp_bad_message"_s,
        u"sftp_no_connection"_s,
        u"sftp_connection_lost"_s,
        u"sftp_op_unsupported"_s,
    };
    // The index is checked because the number may come from the server: 8 gives
    // "sftp_op_unsupported", 9 falls back to "sftp_status".
    return m_statusCode < names.size() ? names[m_statusCode] : u"sftp_status"_s;
}

} // namespace quenby
