/*
 * Keeps the path and reason for whoever catches it, while the code and the sentence shown are
 * fixed and name neither.
 */
#include "EncodingError.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

EncodingError::EncodingError(QString path, QString reason)
    : m_path(std::move(path))
    , m_reason(std::move(reason))
{ }

QString EncodingError::code() const
{
    return u"encoding_failed"_s;
}

QString EncodingError::userText() const
{
    return u"The data couldn’t be written because it isn’t in the correct format."_s;
}

} // namespace quenby
