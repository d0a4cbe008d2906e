#include "PosixError.h"

#include <cerrno>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

PosixError::PosixError(int errorNumber)
    : m_errorNumber(errorNumber > 0 && strerrorname_np(errorNumber) ? errorNumber : EIO)
{ }

QString PosixError::code() const
{
    return u"posix_error"_s;
}

QString PosixError::userText() const
{
    // strerrordesc_np is neither localised nor shared between threads, unlike strerror.
    return u"The operation couldn’t be completed. (POSIX error %1 - %2)"_s.arg(m_errorNumber)
        .arg(QString::fromUtf8(strerrordesc_np(m_errorNumber)));
}

} // namespace quenby
