/*
 * Reads the platform's answer about credentials into facts and merges them into a list of
 * credentials by id. Reading treats faults at two levels: an answer of the wrong shape yields
 * nothing at all, while a single unusable element is dropped and the rest are kept. The merge
 * overwrites rather than adds, so it should be given only facts from a read that succeeded.
 */
#include "CredentialFacts.h"

#include "Platform/PlatformCredential.h"
#include "Pods/CloudTimestamp.h"
#include "Support/DecodingError.h"
#include "Support/JSONValue.h"
#include "Support/JsonMembers.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

std::optional<QList<PlatformCredentialUse>> factsUses(const JSONValue &element)
{
    const std::optional<JSONValue> member = element.member(u"usedBy"_s);
    const std::optional<JSONValue::Array> uses = member ? member->array() : std::nullopt;
    if (!uses)
        return std::nullopt;
    QList<PlatformCredentialUse> read;
    for (const JSONValue &use : *uses) {
        const std::optional<QString> agent = stringMember(use, u"agent"_s);
        if (!agent)
            continue;
        // A use whose date is missing or does not read is still kept, without a time, so its agent
        // still counts as a user.
        read.append(PlatformCredentialUse { *agent, CloudTimestamp::member(use, u"at"_s) });
    }
    return read;
}

} // namespace

std::optional<QList<CredentialFacts>> CredentialFacts::list(const QByteArray &answer)
{
    JSONValue root;
    try {
        root = JSONValue::fromJSON(answer);
    } catch (const DecodingError &) {
        return std::nullopt;
    }
    const std::optional<JSONValue> member = root.member(u"credentials"_s);
    const std::optional<JSONValue::Array> elements = member ? member->array() : std::nullopt;
    if (!elements)
        return std::nullopt;

    QList<CredentialFacts> facts;
    for (const JSONValue &element : *elements) {
        const std::optional<QString> id = stringMember(element, u"id"_s);
        if (!id)
            continue;
        facts.append(CredentialFacts { *id, CloudTimestamp::member(element, u"expiresAt"_s), factsUses(element) });
    }
    return facts;
}

QList<PlatformCredential> CredentialFacts::apply(
    const QList<CredentialFacts> &facts, QList<PlatformCredential> credentials)
{
    for (PlatformCredential &credential : credentials) {
        const auto found = std::find_if(facts.cbegin(), facts.cend(),
            [&credential](const CredentialFacts &entry) { return entry.id == credential.id; });
        // Both fields are assigned even without a match, so values from an earlier merge do not
        // linger. With facts for "a" and "b" and credentials "b" and "c", "b" takes its entry's
        // values and "c" ends with none.
        credential.expiresAt = found == facts.cend() ? std::nullopt : found->expiresAt;
        credential.usedBy = found == facts.cend() ? std::nullopt : found->usedBy;
    }
    return credentials;
}

} // namespace quenby
