#pragma once

#include "Pods/CloudSessionRecord.h"

#include <QJsonObject>
#include <QList>

namespace quenby {

// One listing of pods. An entry that cannot be read as a pod record is left out and
// counted, so one odd pod never hides the others; the caller decides whether to mention it.
struct CloudPodList
{
    QList<CloudSessionRecord> pods;
    // Entries of the answer that could not be read; computed, never read from the JSON.
    qsizetype skipped = 0;

    // Throws DecodingError only when "pods" is missing, null or not an array.
    [[nodiscard]] static CloudPodList decode(const QJsonObject &object);

    friend bool operator==(const CloudPodList &, const CloudPodList &) = default;
};

} // namespace quenby
