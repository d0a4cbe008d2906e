/*
 * Builds placements and carries them to and from JSON. The three factories set the kind together
 * with the text and folder that belong to it, and the other methods branch on that kind to decide
 * what the text means. fromJSON goes through the same factories, so a parsed placement keeps the
 * same rules as one made in code.
 */
#include "PlatformPlacement.h"

#include "Support/JsonMembers.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// A folder grant: its string "id", and "readOnly" only when it is a JSON boolean, since a
// folder whose access is not stated must not be taken as writable.
std::optional<PlatformPlacement::FolderRef> folderFrom(const std::optional<JSONValue> &json)
{
    if (!json || !json->object())
        return std::nullopt;
    const std::optional<JSONValue> id = json->member(u"id"_s);
    if (!id || !id->string())
        return std::nullopt;
    // Stays true when the flag is missing or is not a boolean, such as the text "false".
    bool readOnly = true;
    if (const std::optional<JSONValue> flag = json->member(u"readOnly"_s); flag && flag->boolean())
        readOnly = *flag->boolean();
    return PlatformPlacement::FolderRef { *id->string(), readOnly };
}

} // namespace

PlatformPlacement PlatformPlacement::local(QString device, std::optional<FolderRef> folder)
{
    PlatformPlacement placement;
    placement.m_kind = Kind::local;
    placement.m_text = std::move(device);
    placement.m_folder = std::move(folder);
    return placement;
}

PlatformPlacement PlatformPlacement::cloud()
{
    // The default member values already describe the cloud, with no text and no folder.
    return PlatformPlacement();
}

PlatformPlacement PlatformPlacement::unknown(QString target)
{
    PlatformPlacement placement;
    placement.m_kind = Kind::unknown;
    placement.m_text = std::move(target);
    return placement;
}

std::optional<QString> PlatformPlacement::device() const
{
    // The text of an unknown placement is a target, not a device, so it must not be handed out
    // here.
    if (m_kind != Kind::local)
        return std::nullopt;
    return m_text;
}

QString PlatformPlacement::target() const
{
    switch (m_kind) {
    case Kind::local:
        return u"local"_s;
    case Kind::cloud:
        return u"cloud"_s;
    case Kind::unknown:
        break;
    }
    return m_text;
}

std::optional<PlatformPlacement> PlatformPlacement::fromJSON(const std::optional<JSONValue> &json)
{
    if (!json || !json->object())
        return std::nullopt;
    const std::optional<QString> target = stringMember(*json, u"target"_s);
    if (!target)
        return std::nullopt;
    if (*target == u"cloud")
        return cloud();
    if (*target == u"local") {
        const std::optional<QString> device = stringMember(*json, u"device"_s);
        if (!device)
            return std::nullopt;
        // A folder that cannot be read does not fail the placement: the result is a local one
        // without a folder.
        return local(*device, folderFrom(json->member(u"folder"_s)));
    }
    // The raw text is kept so that target can still return it, though json will not write it back.
    return unknown(*target);
}

std::optional<JSONValue> PlatformPlacement::json() const
{
    switch (m_kind) {
    case Kind::cloud:
        return JSONValue(JSONValue::Object { { u"target"_s, JSONValue(u"cloud"_s) } });
    case Kind::local: {
        JSONValue::Object object {
            { u"target"_s, JSONValue(u"local"_s) },
            { u"device"_s, JSONValue(m_text) },
        };
        // The key is left out when there is no folder; readOnly is written even when true, so
        // access is stated outright.
        if (m_folder) {
            object.insert(u"folder"_s,
                JSONValue(JSONValue::Object {
                    { u"id"_s, JSONValue(m_folder->id) },
                    { u"readOnly"_s, JSONValue(m_folder->readOnly) },
                }));
        }
        return JSONValue(std::move(object));
    }
    case Kind::unknown:
        break;
    }
    return std::nullopt;
}

} // namespace quenby
