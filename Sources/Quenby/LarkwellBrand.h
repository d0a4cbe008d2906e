#pragma once

#include <QString>

namespace quenby {

// The product's name and facts as the application shows them.
namespace LarkwellBrand {

// This build's version text.
[[nodiscard]] QString version();

// The product's web site, a setting shown in the About panel and in update sentences.
inline constexpr QStringView webHost = u"larkwell.app";

// The product's public release history, a setting opened from the Updates settings page.
inline constexpr QStringView releaseHistory = u"https://larkwell.app/releases";

} // namespace LarkwellBrand
} // namespace quenby
