#include "LoginItemError.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

LoginItemError::LoginItemError(QString detail)
    : m_detail(std::move(detail))
{ }

QString LoginItemError::code() const
{
    return u"login_item_failed"_s;
}

QString LoginItemError::userText() const
{
    const QString sentence = u"Larkwell couldn't change Larkwell Agents in Startup Applications."_s;
    return m_detail.isEmpty() ? sentence : sentence + u'\n' + m_detail;
}

} // namespace quenby
