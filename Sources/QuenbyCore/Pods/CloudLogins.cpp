/*
 * Picks the next sign-in offer to show and words the messages about it. Offers and results are
 * matched to the caller's sets through answer(), and a pending request on the same path holds back
 * both.
 */
#include "CloudLogins.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby::CloudLogins {
namespace {

bool hasPendingRequest(const CloudSessionRecord &pod, const QString &path)
{
    // A pod without a request list counts as one with no requests.
    const QList<CloudLoginRequest> requests = pod.loginRequests.value_or(QList<CloudLoginRequest>());
    return std::any_of(
        requests.begin(), requests.end(), [&path](const CloudLoginRequest &request) { return request.path == path; });
}

} // namespace

QString answer(const CloudSessionRecord &pod, const QString &path)
{
    // The sets given to prompt() and result() must hold strings in exactly this form, since
    // lookups there are by exact match. Only the id is upper-cased; the path keeps its case.
    return pod.id.toString(QUuid::WithoutBraces).toUpper() + u'/' + path;
}

std::optional<Prompt> prompt(const QList<CloudSessionRecord> &pods, const QSet<QString> &dismissed)
{
    for (const CloudSessionRecord &pod : pods) {
        if (pod.phase != CloudPhase::cloud)
            continue;
        for (const CloudLoginOffer &offer : pod.logins.value_or(QList<CloudLoginOffer>())) {
            // `known` is optional, so comparing with true skips an offer where it is false and one
            // where it is absent.
            if (offer.known == true && !hasPendingRequest(pod, offer.path)
                && !dismissed.contains(answer(pod, offer.path)))
                return Prompt { pod, offer };
        }
    }
    return std::nullopt;
}

QString detail(const CloudSessionRecord &pod, const CloudLoginOffer &offer)
{
    return pod.project + u" signed in at "_s + offer.path + u". Saving keeps it as "_s + offer.key
        + u", so new pods that use it start signed in."_s;
}

std::optional<QString> result(const CloudSessionRecord &pod, const QSet<QString> &answered)
{
    if (!pod.loginResult || pod.loginResult->action != u"save"_s)
        return std::nullopt;
    const CloudLoginResult &saved = *pod.loginResult;
    // A new request on the same path hides the earlier result while it is pending.
    if (!answered.contains(answer(pod, saved.path)) || hasPendingRequest(pod, saved.path))
        return std::nullopt;
    if (saved.outcome == u"saved"_s)
        return u"Saved the login from "_s + pod.project + u" as "_s + saved.key.value_or(u"a key"_s) + u'.';
    if (saved.outcome == u"failed"_s)
        return u"Couldn\u2019t save the login from "_s + pod.project + u'.';
    return std::nullopt;
}

} // namespace quenby::CloudLogins
