/*
 * Reads the folder an agent's work started from, checking each level before going into it, so that
 * a base without a device or a folder id is refused whole.
 */
#include "PlatformLocalBase.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

std::optional<PlatformLocalBase> PlatformLocalBase::fromJSON(const std::optional<JSONValue> &json)
{
    if (!json || !json->object())
        return std::nullopt;
    const std::optional<JSONValue> device = json->member(u"device"_s);
    if (!device || !device->string())
        return std::nullopt;
    const std::optional<JSONValue> folder = json->member(u"folder"_s);
    if (!folder || !folder->object())
        return std::nullopt;
    const std::optional<JSONValue> id = folder->member(u"id"_s);
    if (!id || !id->string())
        return std::nullopt;
    // A folder whose access is not stated is not taken as writable.
    const std::optional<JSONValue> readOnly = folder->member(u"readOnly"_s);
    // Only an explicit false makes the folder writable: a missing member gives true, and so does
    // one that boolean() cannot read.
    const bool isReadOnly = readOnly ? readOnly->boolean().value_or(true) : true;
    return PlatformLocalBase { *device->string(), { *id->string(), isReadOnly } };
}

} // namespace quenby
