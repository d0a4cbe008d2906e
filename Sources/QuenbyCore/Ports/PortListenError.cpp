/*
 * Pairs one fixed failure code with user text that ends in the stored message.
 */
#include "PortListenError.h"

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

PortListenError::PortListenError(QString message)
    : m_message(std::move(message))
{ }

QString PortListenError::code() const
{
    return u"listen_failed"_s;
}

QString PortListenError::userText() const
{
    // The message is appended unaltered, so an empty one leaves a bare colon.
    return u"Larkwell couldn’t open a local port for this page: "_s + m_message;
}

} // namespace quenby
