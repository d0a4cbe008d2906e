#include "Failure.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

const char *Failure::what() const noexcept
{
    try {
        if (m_what.isEmpty())
            m_what = code().toUtf8();
    } catch (...) {
        return "failure";
    }
    return m_what.constData();
}

QString CancelledError::code() const
{
    return u"cancelled"_s;
}

QString CancelledError::userText() const
{
    return u"The operation was cancelled."_s;
}

} // namespace quenby
