#include "PlatformNotice.h"

#include "Cloud/CloudWords.h"
#include "Pods/CloudTimestamp.h"
#include "Support/JsonMembers.h"

#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// The codes of a folder the computer no longer trusts: the agent waits until the person says
// the folder at that path is the right one.
constexpr std::array<QStringView, 2> noticeCodesAskingToConfirm {
    u"folder_missing_paused",
    u"folder_replaced_paused",
};

} // namespace

std::optional<PlatformNotice> PlatformNotice::fromJSON(const std::optional<JSONValue> &json)
{
    if (!json || !json->object())
        return std::nullopt;
    const std::optional<QString> code = stringMember(*json, u"code"_s);
    if (!code || code->isEmpty())
        return std::nullopt;
    return PlatformNotice {
        *code,
        stringMember(*json, u"path"_s),
        stringMember(*json, u"to"_s),
        CloudTimestamp::parse(stringMember(*json, u"at"_s)),
    };
}

QList<PlatformNotice> PlatformNotice::list(const std::optional<JSONValue> &json)
{
    QList<PlatformNotice> notices;
    if (!json)
        return notices;
    const std::optional<JSONValue::Array> elements = json->array();
    if (!elements)
        return notices;
    for (const JSONValue &element : *elements) {
        if (std::optional<PlatformNotice> notice = fromJSON(element))
            notices.append(std::move(*notice));
    }
    return notices;
}

QString PlatformNotice::sentence() const
{
    // The vocabulary answers every code it has no words for with its general sentence, which
    // says nothing about a folder.
    const QString words = CloudWords::sentence(code);
    if (words == CloudWords::defaultSentence())
        return fallback.toString();
    return words;
}

bool PlatformNotice::asksToConfirm() const
{
    return std::ranges::find(noticeCodesAskingToConfirm, QStringView(code)) != noticeCodesAskingToConfirm.end();
}

} // namespace quenby
