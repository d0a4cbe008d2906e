/*
 * Turns the daemon's decoded status answer into an AgentdStatus value. The top-level fromJSON
 * takes the answer apart member by member and passes the pairing and image objects to their own
 * fromJSON. Each part is read independently, so a missing or malformed one doesn't stop the others
 * from being filled in.
 */
#include "AgentdStatus.h"

#include "Support/JsonMembers.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

AgentdStatus::Pairing AgentdStatus::Pairing::fromJSON(const JSONValue::Object &object)
{
    // The object is wrapped as a JSONValue again because the member readers take one.
    const JSONValue json(object);
    Pairing pairing;
    pairing.state = keptWordMember<State>(json, u"state"_s);
    pairing.device = stringMember(json, u"device"_s);
    pairing.origin = stringMember(json, u"origin"_s);
    pairing.refused = keptWordMember<Refused>(json, u"refused"_s);
    pairing.since = epochMillisecondsMember(json, u"since"_s);
    return pairing;
}

AgentdStatus::Image AgentdStatus::Image::fromJSON(const JSONValue::Object &object)
{
    const JSONValue json(object);
    Image image;
    image.state = keptWordMember<State>(json, u"state"_s);
    image.ready = stringMember(json, u"ready"_s);
    image.want = stringMember(json, u"want"_s);
    image.bytes = wholeMember(json, u"bytes"_s);
    image.total = wholeMember(json, u"total"_s);
    image.code = stringMember(json, u"code"_s);
    image.needBytes = wholeMember(json, u"needBytes"_s);
    return image;
}

std::optional<AgentdStatus> AgentdStatus::fromJSON(const std::optional<JSONValue> &json)
{
    // Only an answer that is absent or not an object gives no status; an empty object still gives
    // one, with its parts left as constructed.
    if (!json || !json->object())
        return std::nullopt;
    const JSONValue &answer = *json;
    AgentdStatus status;

    // The part is set whenever its member is an object, even an empty one, so its presence doesn't
    // prove that the values inside were found.
    if (const std::optional<JSONValue> part = answer.member(u"agentd"_s); part && part->object())
        status.agentd = Agentd { stringMember(*part, u"version"_s), stringMember(*part, u"build"_s) };

    if (const std::optional<JSONValue> part = answer.member(u"guest"_s); part && part->object())
        status.guest = Guest { wholeMember(*part, u"version"_s), stringMember(*part, u"initrd"_s) };

    if (const std::optional<JSONValue> part = answer.member(u"hardware"_s); part && part->object()) {
        status.hardware = Hardware { stringMember(*part, u"arch"_s), booleanMember(*part, u"virtualization"_s),
            booleanMember(*part, u"saveRestore"_s) };
    }

    if (const std::optional<JSONValue::Object> part = objectMember(answer, u"pairing"_s))
        status.pairing = Pairing::fromJSON(*part);

    if (const std::optional<JSONValue::Object> part = objectMember(answer, u"image"_s))
        status.image = Image::fromJSON(*part);

    if (const std::optional<JSONValue> part = answer.member(u"disk"_s); part && part->object()) {
        status.disk = Disk { wholeMember(*part, u"freeBytes"_s), wholeMember(*part, u"totalBytes"_s),
            wholeMember(*part, u"floorBytes"_s), booleanMember(*part, u"low"_s) };
    }

    if (const std::optional<JSONValue> part = answer.member(u"units"_s); part && part->object()) {
        // The values are matched by position: swapping two of these same-typed counts would still
        // compile and mix up the numbers.
        status.units = Units { wholeMember(*part, u"total"_s), wholeMember(*part, u"running"_s),
            wholeMember(*part, u"paused"_s), wholeMember(*part, u"saved"_s) };
    }

    status.store = keptWordMember<Store>(answer, u"store"_s);

    // The daemon may report zero or, from a bad count, less; either means nothing waits.
    const std::optional<qint64> hostAsks = wholeMember(answer, u"hostAsks"_s);
    // A count of 3 is stored, while 0 or -1 leaves the field just as a missing member does.
    if (hostAsks && *hostAsks >= 1)
        status.hostAsks = hostAsks;

    return status;
}

} // namespace quenby
