/*
 * Builds the text shown for a failed platform call from the sentence CloudWords gives for its
 * code, plus the platform's detail when that is not empty.
 */
#include "CloudFailure.h"

#include "Cloud/CloudWords.h"

namespace quenby {

CloudFailure::CloudFailure(QString code, std::optional<QString> detail)
    : m_code(std::move(code))
    , m_detail(std::move(detail))
{ }

QString CloudFailure::sentence() const
{
    return CloudWords::sentence(m_code);
}

QString CloudFailure::userText() const
{
    if (!m_detail || m_detail->isEmpty())
        return sentence();
    return sentence() + u'\n' + *m_detail;
}

} // namespace quenby
