/*
 * Calls a refusal final only if its code is "agent_unavailable" and its reason is in a fixed list;
 * with any other code the reason is irrelevant.
 */
#include "ConversationRefusal.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

bool ConversationRefusal::isFinal() const
{
    static const QStringList finalReasons = {
        u"not_started"_s,
        u"created"_s,
        u"failed"_s,
        u"terminated"_s,
        u"archived"_s,
        u"profile_invalid"_s,
    };
    return code == u"agent_unavailable"_s && finalReasons.contains(reason.value_or(QString()));
}

} // namespace quenby
