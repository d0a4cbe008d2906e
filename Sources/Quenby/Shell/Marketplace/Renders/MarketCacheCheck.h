#pragma once

#include "Shell/Marketplace/Store/CatalogSource.h"
#include "Shell/Marketplace/Store/SkillCatalogLoader.h"

#include <QByteArray>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace quenby {

class Clock;

// "--check-market-cache FILE": that the marketplace store serves the Connections and Skills
// pages as they expect. Each page reads the catalog the first time it opens and nothing when
// opened again; reading ahead fills both storefronts; an answer asked twice within five
// minutes is read once, a stale one shows at once while it is read again behind it; asks made
// while a read is out share it; a storefront read ahead tells its watchers when its first part
// and when the whole of it lands; a large icon is kept at a tile's size. The pages show in an
// invisible window over sample catalogs seen through counting fakes; nothing reaches the
// platform.
namespace MarketCacheCheck {

// The store the answers-by-key steps ask, over the check's hand-moved clock.
class TestStore
{
public:
    using Read = std::function<QCoro::Task<std::optional<int>>()>;

    virtual ~TestStore() = default;
    [[nodiscard]] virtual QCoro::Task<std::optional<int>> value(QString key, Read read) = 0;
    [[nodiscard]] virtual quint64 generation() const = 0;
};

struct Inputs
{
    // Makes the store of the answers-by-key steps; empty makes the marketplace store.
    std::function<std::unique_ptr<TestStore>(std::shared_ptr<Clock>)> store;
    // What the pages' counted reads answer; none answers the marketplace samples.
    std::optional<CatalogSource> catalog;
    std::optional<SkillCatalogLoader> skills;
};

// The marketplace store behind the test store interface.
[[nodiscard]] std::unique_ptr<TestStore> marketStore(std::shared_ptr<Clock> clock);

// A 1024 × 1024 pixel PNG of a teal disc filling the square.
[[nodiscard]] QByteArray bigIcon();

// Runs the check, writes its report to `report` and answers its verdict; a report that cannot
// be written changes nothing of the answer.
bool run(const QString &report, const Inputs &inputs = {});

} // namespace MarketCacheCheck
} // namespace quenby
