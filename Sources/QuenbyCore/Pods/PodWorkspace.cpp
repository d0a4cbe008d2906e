/*
 * Converts a pod workspace to and from JSON and hashes it by id.
 */
#include "PodWorkspace.h"

#include "Support/JsonRead.h"

#include <QHashFunctions>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

PodWorkspace PodWorkspace::decode(const QJsonObject &object)
{
    PodWorkspace workspace;
    workspace.id = JsonRead::requiredUuid(object, u"id"_s);
    workspace.name = JsonRead::requiredString(object, u"name"_s);
    // Missing or null counts as 0, the place the list gives a workspace that names none.
    workspace.position = JsonRead::optionalInteger(object, u"position"_s).value_or(0);
    const auto layout = object.constFind(u"layout"_s);
    // Tests for the key, not its value: a null layout still goes to the canvas decoder, while a
    // missing key leaves the optional empty.
    if (layout != object.constEnd())
        workspace.layout = CanvasLayout::fromJSON(JSONValue::fromQJsonValue(*layout));
    return workspace;
}

QJsonObject PodWorkspace::encode() const
{
    QJsonObject object { { u"id"_s, id.toString(QUuid::WithoutBraces).toUpper() }, { u"name"_s, name },
        { u"position"_s, position } };
    if (layout)
        object.insert(u"layout"_s, layout->json().toQJsonValue());
    return object;
}

// Equality compares all fields, so a renamed workspace hashes alike yet compares unequal, and a
// set can hold both.
size_t qHash(const PodWorkspace &workspace, size_t seed) noexcept
{
    return qHash(workspace.id, seed);
}

} // namespace quenby
