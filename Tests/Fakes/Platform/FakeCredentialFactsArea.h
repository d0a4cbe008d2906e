#pragma once

#include "FakePlatform.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMutex>

#include <optional>

namespace quenby::test {

// The credential list as the platform answers it with the facts of each credential:
//
//   GET /v1/platform/credentials   {"credentials": [{"id", "kind"?, "provider"?,
//                                                    "expiresAt"?, "usedBy"?}, ...]}
//
// The elements are the ones put here, in order. An element whose credential FakeLibraryArea
// holds also carries that document's "kind" and "provider". The area takes the list route
// over from FakeLibraryArea whichever of the two is made first; the library's other routes
// stay its own.
class FakeCredentialFactsArea final : public FakePlatform::Area
{
public:
    explicit FakeCredentialFactsArea(FakePlatform &fake);

    // Adds or replaces (by id) the element of a credential; `facts` holds its "expiresAt" and
    // "usedBy" members exactly as they are to be sent (of any JSON type).
    void putFacts(const QString &id, QJsonObject facts = {});
    // An element listed after the others, exactly as given (for an odd element).
    void listExtra(QJsonValue element);
    // The list answers `answer` instead; none restores normal service.
    void force(std::optional<FakeResponse> answer);

private:
    FakeResponse listAnswer() const;

    FakePlatform &m_fake;
    mutable QMutex m_lock;
    QList<std::pair<QString, QJsonObject>> m_entries;
    QJsonArray m_extra;
    std::optional<FakeResponse> m_forced;
};

} // namespace quenby::test
