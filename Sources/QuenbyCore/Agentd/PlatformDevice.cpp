#include "PlatformDevice.h"

#include "Agentd/RecordID.h"
#include "Pods/CloudTimestamp.h"
#include "Support/JsonMembers.h"
#include "Support/LenientArray.h"

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// The text elements of an array member in order; anything but an array gives none of them.
QList<QString> deviceTextElements(const JSONValue &object, const QString &key)
{
    QList<QString> texts;
    const std::optional<JSONValue> value = object.member(key);
    const std::optional<JSONValue::Array> elements = value ? value->array() : std::nullopt;
    if (!elements)
        return texts;
    for (const JSONValue &element : *elements) {
        if (std::optional<QString> text = element.string())
            texts.append(std::move(*text));
    }
    return texts;
}

// A share from 0 to 1. A value that is not finite says nothing about progress, so it reads
// as not started rather than being clamped to either end.
double baseDiskProgress(const JSONValue &object)
{
    const std::optional<JSONValue> value = object.member(u"progress"_s);
    const std::optional<double> progress = value ? value->number() : std::nullopt;
    if (!progress || !std::isfinite(*progress))
        return 0;
    return std::clamp(*progress, 0.0, 1.0);
}

} // namespace

std::optional<PlatformDevice::Folder> PlatformDevice::Folder::fromJSON(const std::optional<JSONValue> &json)
{
    if (!json)
        return std::nullopt;
    const std::optional<QString> id = stringMember(*json, u"id"_s);
    if (!id || !RecordID::isFolder(*id))
        return std::nullopt;
    Folder folder;
    folder.id = *id;
    folder.name = stringMember(*json, u"name"_s).value_or(*id);
    // Sharing read-write is the riskier reading, so anything but a plain false keeps the
    // folder read-only.
    folder.readOnlyOnly = booleanMember(*json, u"readOnlyOnly"_s).value_or(true);
    return folder;
}

PlatformDevice::BaseDisk PlatformDevice::BaseDisk::building(QString step, double progress)
{
    return BaseDisk { Case::building, std::move(step), progress };
}

std::optional<PlatformDevice::BaseDisk> PlatformDevice::BaseDisk::fromJSON(const std::optional<JSONValue> &json)
{
    if (!json)
        return std::nullopt;
    const std::optional<QString> state = stringMember(*json, u"state"_s);
    if (!state)
        return std::nullopt;
    if (*state == u"building")
        return building(stringMember(*json, u"step"_s).value_or(QString()), baseDiskProgress(*json));
    if (*state == u"ready")
        return ready();
    if (*state == u"failed")
        return failed();
    return std::nullopt;
}

bool operator==(const PlatformDevice::BaseDisk &a, const PlatformDevice::BaseDisk &b)
{
    if (a.value != b.value)
        return false;
    return a.value != PlatformDevice::BaseDisk::Case::building || (a.step == b.step && a.progress == b.progress);
}

bool PlatformDevice::isID(const QString &text)
{
    return RecordID::isDevice(text);
}

std::optional<PlatformDevice> PlatformDevice::fromJSON(const std::optional<JSONValue> &json)
{
    if (!json)
        return std::nullopt;
    const std::optional<QString> id = stringMember(*json, u"id"_s);
    if (!id || !isID(*id))
        return std::nullopt;

    PlatformDevice device;
    device.id = *id;
    device.name = stringMember(*json, u"name"_s).value_or(fallbackName.toString());
    device.arch = stringMember(*json, u"arch"_s);
    device.os = stringMember(*json, u"os"_s);
    device.osVersion = stringMember(*json, u"osVersion"_s);
    device.agentdVersion = stringMember(*json, u"agentdVersion"_s);
    device.online = booleanMember(*json, u"online"_s).value_or(false);
    device.lastSeen = CloudTimestamp::member(*json, u"lastSeen"_s);
    device.createdAt = CloudTimestamp::member(*json, u"createdAt"_s);

    const JSONValue capabilities(objectMember(*json, u"capabilities"_s).value_or(JSONValue::Object()));
    device.saveRestore = booleanMember(capabilities, u"saveRestore"_s);
    device.cpus = wholeMember(capabilities, u"cpus"_s);
    device.memoryMib = wholeMember(capabilities, u"memoryMib"_s);
    device.freeDiskBytes = wholeMember(capabilities, u"freeDiskBytes"_s);
    if (const std::optional<JSONValue> image = capabilities.member(u"image"_s))
        device.imageDigest = stringMember(*image, u"digest"_s);

    device.folders = lenientArray<Folder>(*json, u"folders"_s);
    device.templates = deviceTextElements(*json, u"templates"_s);
    device.diskLow = booleanMember(*json, u"diskLow"_s).value_or(false);
    device.baseDisk = BaseDisk::fromJSON(json->member(u"baseDisk"_s));
    return device;
}

QList<PlatformDevice> PlatformDevice::list(const JSONValue &answer)
{
    return lenientArray<PlatformDevice>(answer, u"devices"_s);
}

} // namespace quenby
