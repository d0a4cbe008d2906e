/*
 * Reads the upload's answer; the overload for bytes parses them and hands the object to the other,
 * which takes the reference.
 */
#include "FeedbackReceipt.h"

#include "Support/JsonRead.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

FeedbackReceipt FeedbackReceipt::decode(const QJsonObject &object)
{
    return FeedbackReceipt { JsonRead::requiredString(object, u"reference"_s) };
}

FeedbackReceipt FeedbackReceipt::decode(const QByteArray &json)
{
    return decode(JsonRead::object(json));
}

} // namespace quenby
