#include "Runtimes/AgentConversation.h"

#include "Support/JsonRead.h"

#include <QDate>
#include <QTime>

namespace quenby {

using namespace Qt::Literals::StringLiterals;

QDateTime AgentConversation::distantPast()
{
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
}

QJsonObject AgentConversation::encode() const
{
    return QJsonObject { { u"id"_s, id.toString(QUuid::WithoutBraces) }, { u"path"_s, path },
        { u"directory"_s, directory }, { u"modified"_s, static_cast<double>(modified.toMSecsSinceEpoch()) } };
}

AgentConversation AgentConversation::decode(const QJsonObject &object)
{
    return AgentConversation { JsonRead::requiredUuid(object, u"id"_s), JsonRead::requiredString(object, u"path"_s),
        JsonRead::requiredString(object, u"directory"_s),
        QDateTime::fromMSecsSinceEpoch(JsonRead::requiredInteger(object, u"modified"_s), Qt::UTC) };
}

} // namespace quenby
