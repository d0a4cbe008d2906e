/*
 * Reads a share from JSON, writes it back and words its headline. Decoding a QJsonValue first
 * demands an object and then takes the same path as decoding an object, with From handling the
 * nested sharer in both directions. A failing read throws, so a caller gets no half-filled share.
 */
#include "CloudIncomingShare.h"

#include "Support/JsonRead.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

CloudIncomingShare::From CloudIncomingShare::From::decode(const QJsonObject &object)
{
    return From { JsonRead::optionalString(object, u"name"_s), JsonRead::optionalString(object, u"email"_s) };
}

QJsonObject CloudIncomingShare::From::encode() const
{
    QJsonObject object;
    // Presence decides, not content: an empty name is still written, while an absent one leaves no
    // key.
    if (name)
        object.insert(u"name"_s, *name);
    if (email)
        object.insert(u"email"_s, *email);
    return object;
}

QString CloudIncomingShare::headline() const
{
    QString sharer = u"Someone"_s;
    if (from.name && !from.name->isEmpty())
        sharer = *from.name;
    else if (from.email)
        sharer = *from.email;
    // With no name, e-mail or title this reads "Someone shared an agent with you".
    return sharer + u" shared "_s + title.value_or(u"an agent"_s) + u" with you"_s;
}

CloudIncomingShare CloudIncomingShare::decode(const QJsonObject &object)
{
    CloudIncomingShare share;
    share.id = JsonRead::requiredUuid(object, u"id"_s);
    const QJsonObject from = JsonRead::requiredObject(object, u"from"_s);
    share.from = JsonRead::nested(u"from"_s, [&] { return From::decode(from); });
    share.title = JsonRead::optionalString(object, u"title"_s);
    share.description = JsonRead::optionalString(object, u"description"_s);
    return share;
}

CloudIncomingShare CloudIncomingShare::decode(const QJsonValue &value)
{
    return decode(JsonRead::object(value, QString()));
}

QJsonObject CloudIncomingShare::encode() const
{
    // "from" is written even when it is an empty object, because decode refuses a share without
    // that key.
    QJsonObject object {
        { u"id"_s, id.toString(QUuid::WithoutBraces).toUpper() },
        { u"from"_s, from.encode() },
    };
    if (title)
        object.insert(u"title"_s, *title);
    if (description)
        object.insert(u"description"_s, *description);
    return object;
}

} // namespace quenby
