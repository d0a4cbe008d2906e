#include "Marketplace.h"

#include "Support/WordTable.h"

namespace quenby::Marketplace {
namespace {

constexpr WordTable<Tab, 2> kMarketplaceTabWords { {
    { Tab::explore, u"explore" },
    { Tab::library, u"library" },
} };

static_assert(listsCasesInOrder(kMarketplaceTabWords));

} // namespace

QString raw(Tab tab)
{
    return kMarketplaceTabWords[static_cast<size_t>(tab)].raw.toString();
}

std::optional<Tab> tabFromRaw(const QString &raw)
{
    return caseOf(kMarketplaceTabWords, raw);
}

} // namespace quenby::Marketplace
