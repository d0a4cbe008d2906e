/*
 * Converts one import finding to a JSON object and back, leaving out the line number when there is
 * none.
 */
#include "ImportFinding.h"

#include "Support/JsonRead.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

QJsonObject ImportFinding::encode() const
{
    QJsonObject object{{u"file"_s, file}, {u"detail"_s, detail}};
    if (line)
        object.insert(u"line"_s, *line);
    return object;
}

ImportFinding ImportFinding::decode(const QJsonObject &object)
{
    // Values are given by position and must follow the struct's field order.
    return ImportFinding{
        JsonRead::requiredString(object, u"file"_s),
        JsonRead::optionalInteger(object, u"line"_s),
        JsonRead::requiredString(object, u"detail"_s),
    };
}

} // namespace quenby
