#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace quenby {

// Where on the web billing page to land; none means the billing page itself.
enum class BillingLink { buyCredits, plans };

namespace BillingLinks {

// The billing page itself, relative to the web origin.
inline constexpr QStringView page = u"billing";

// The link's reference relative to the web origin: "billing?buy=credits" or "billing#plans".
[[nodiscard]] QString path(BillingLink link);

// The absolute address of the billing page under `base`, or none when the reference does
// not form an address. Makes no request.
[[nodiscard]] std::optional<QUrl> url(std::optional<BillingLink> link, const QUrl &base);

} // namespace BillingLinks
} // namespace quenby
