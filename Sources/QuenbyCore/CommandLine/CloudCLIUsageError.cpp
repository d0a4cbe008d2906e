/*
 * Holds one message under a fixed code and returns the text given at construction unchanged as
 * user text.
 */
#include "CloudCLIUsageError.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

CloudCLIUsageError::CloudCLIUsageError(QString message)
    : m_message(std::move(message))
{ }

QString CloudCLIUsageError::code() const
{
    return u"usage_error"_s;
}

QString CloudCLIUsageError::userText() const
{
    return m_message;
}

} // namespace quenby
