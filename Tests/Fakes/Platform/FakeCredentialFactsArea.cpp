/*
 * Serves the credential list from the planted entries, joining in the library area's documents at
 * the moment of each request, so a change made in the library shows in the next answer. The
 * setters and the route handler share one mutex, so an answer sees each planted change whole.
 */
#include "FakeCredentialFactsArea.h"

#include "FakeLibraryArea.h"

#include <QJsonDocument>
#include <QMutexLocker>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {

FakeCredentialFactsArea::FakeCredentialFactsArea(FakePlatform &fake)
    : m_fake(fake)
{
    // The library first, so this route is the newer one and answers the list.
    (void)fake.area<FakeLibraryArea>();
    fake.on("GET", u"/v1/platform/credentials"_s, [this](const RecordedRequest &) { return listAnswer(); });
}

void FakeCredentialFactsArea::putFacts(const QString &id, QJsonObject facts)
{
    QMutexLocker guard(&m_lock);
    for (auto &entry : m_entries) {
        if (entry.first == id) {
            entry.second = std::move(facts);
            return;
        }
    }
    m_entries.append({ id, std::move(facts) });
}

void FakeCredentialFactsArea::listExtra(QJsonValue element)
{
    QMutexLocker guard(&m_lock);
    m_extra.append(std::move(element));
}

void FakeCredentialFactsArea::force(std::optional<FakeResponse> answer)
{
    QMutexLocker guard(&m_lock);
    m_forced = std::move(answer);
}

FakeResponse FakeCredentialFactsArea::listAnswer() const
{
    QMutexLocker guard(&m_lock);
    // The forced answer is copied, not used up, so it repeats for every request until force()
    // clears it.
    if (m_forced)
        return *m_forced;
    FakeLibraryArea &library = m_fake.area<FakeLibraryArea>();
    QJsonArray list;
    for (const auto &[id, facts] : m_entries) {
        QJsonObject element = facts;
        // Set after the facts are copied in, so the entry's id wins over an "id" among the facts.
        element.insert(u"id"_s, id);
        if (const auto stored = library.credential(id)) {
            for (const QString &key : { u"kind"_s, u"provider"_s }) {
                // The library's value replaces one from the facts; a key its document lacks leaves
                // the facts' value standing.
                if (stored->document.contains(key))
                    element.insert(key, stored->document.value(key));
            }
        }
        list.append(element);
    }
    for (const QJsonValue &extra : m_extra)
        list.append(extra);
    return FakeResponse::ok(QJsonDocument(QJsonObject { { u"credentials"_s, list } }).toJson(QJsonDocument::Compact));
}

} // namespace quenby::test
