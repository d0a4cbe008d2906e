/*
 * Describes a failed read by place and reason. The path grows from the inside out, as under() puts
 * an outer name in front and copies the reason.
 */
#include "DecodingError.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

DecodingError::DecodingError(QString path, QString reason)
    : m_path(std::move(path))
    , m_reason(std::move(reason))
{ }

QString DecodingError::code() const
{
    return u"decoding_failed"_s;
}

QString DecodingError::userText() const
{
    return u"Larkwell couldn't read the cloud's answer. Update Larkwell, then try again."_s;
}

DecodingError DecodingError::under(const QString &outer) const
{
    if (m_path.isEmpty())
        return DecodingError(outer, m_reason);
    // An index joins without a dot, a key with one: "spec" over "pods[2]" gives "spec.pods[2]".
    if (m_path.startsWith(u'['))
        return DecodingError(outer + m_path, m_reason);
    return DecodingError(outer + u'.' + m_path, m_reason);
}

} // namespace quenby
