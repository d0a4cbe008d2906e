#pragma once

#include "Pods/CloudLoginOffer.h"
#include "Pods/CloudSessionRecord.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace quenby {

// The rules around the login files running pods offer to keep: which offer to put before the
// person next, what to say with it, the identifier an answer is remembered under, and how a
// save went. The caller keeps the sets of dismissed and answered identifiers and does the
// saving and dismissing through the cloud client.
namespace CloudLogins {

// An offer and the pod that made it.
struct Prompt
{
    CloudSessionRecord pod;
    CloudLoginOffer offer;

    friend bool operator==(const Prompt &, const Prompt &) = default;
};

// The pod's id in upper case, "/", and the path: one offer of one pod.
[[nodiscard]] QString answer(const CloudSessionRecord &pod, const QString &path);
// The first recognised offer of the first pod running in the cloud that is neither being
// answered (a login request for its path is pending) nor in `dismissed`.
[[nodiscard]] std::optional<Prompt> prompt(const QList<CloudSessionRecord> &pods, const QSet<QString> &dismissed);
// The explanation shown with an offer.
[[nodiscard]] QString detail(const CloudSessionRecord &pod, const CloudLoginOffer &offer);
// How the person's own save of a login ended, once it has ended: nothing for a result that
// is not a save, not one of `answered`, still pending, or of an outcome not known.
[[nodiscard]] std::optional<QString> result(const CloudSessionRecord &pod, const QSet<QString> &answered);

} // namespace CloudLogins
} // namespace quenby
