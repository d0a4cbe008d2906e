#pragma once

#include "Profiles/ProfileLists.h"
#include "Shell/Models/PlatformModel.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace quenby {

struct McpCatalogEntry;
struct McpCatalogServer;
struct PlatformDocument;

// The platform model's answers and changes for the marketplaces: whether a catalog server's
// key may stay empty, which profiles use a library skill or connection (inherited use
// counted), and making exactly a chosen set of profiles use one.
//
// A change edits each profile that has to change on its own, one after the other: read
// afresh, edited, saved at the version just read. The first failure stops the rest without a
// retry (a clash with another writer included); what was saved before stays, and the model is
// refreshed so the pages show the mixed result.
//
// Changes of one item in one list never overlap. Each is worked out from the model as it
// stands when it starts, so two at once (a tick, then an untick before the first was saved)
// would each save their own idea of the difference, and the first one's save could land
// last. A call made while one runs leaves its wanted set and waits; when the running one has
// refreshed the model, one more run takes the last set left against the refreshed model, and
// everyone who waited, the first caller too, gets the answer of the last run.
class PlatformMarketOperations final : public PlatformModel::Area
{
public:
    explicit PlatformMarketOperations(PlatformModel::Context context);
    ~PlatformMarketOperations() override;

    // Puts the entry's registry name into the model's keyOptional when the catalog says the
    // server works without its key, else takes it out.
    void noteKey(const McpCatalogEntry &entry, const McpCatalogServer &server);

    // The ids of the profiles among `profiles` that use the item: a row of the list resolved
    // along the profile's parents whose entry is `id` and that the profile does not take back.
    [[nodiscard]] static QSet<QString> profilesUsing(
        const QList<PlatformDocument> &profiles, const QString &id, ProfileLists::LibraryList list);

    // Makes exactly the profiles in `wanted` use the item (ids matching no profile are
    // ignored); none on success, else the failure's sentence. Nothing changes in a sample
    // model, and nothing is sent nor refreshed when no profile has to change.
    [[nodiscard]] QCoro::Task<std::optional<QString>> setUse(
        QString id, ProfileLists::LibraryList list, QSet<QString> wanted);

    // Whether a change of the item in that list runs now.
    [[nodiscard]] bool changing(const QString &id, ProfileLists::LibraryList list) const;

    void forgetAccount() override;

    // The runs of one item in one list, one after the other, and their callers' answer.
    struct Chain;

private:
    PlatformModel::Context m_context;
    // The changes under way, by list and item.
    QHash<QString, std::shared_ptr<Chain>> m_chains;
};

} // namespace quenby
