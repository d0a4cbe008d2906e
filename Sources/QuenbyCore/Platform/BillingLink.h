#pragma once

#include <QUrl>

#include <optional>

namespace quenby {

// Where on the web billing page to land; none means the billing page itself.
enum class BillingLink { buyCredits, plans };

namespace BillingLinks {

// The absolute address of the billing page under `base`, or none when the reference does
// not form an address. Makes no request.
[[nodiscard]] std::optional<QUrl> url(std::optional<BillingLink> link, const QUrl &base);

} // namespace BillingLinks
} // namespace quenby
