/*
 * Supplies the two constant strings of this failure: a fixed code and a fixed English sentence.
 */
#include "Conversation/ConversationOffline.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

QString ConversationOffline::code() const
{
    return u"conversation_offline"_s;
}

QString ConversationOffline::userText() const
{
    return u"The conversation is not connected."_s;
}

} // namespace quenby
