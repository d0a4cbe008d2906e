#pragma once

#include "Account/Renders/AccountMenuSample.h"

#include <QImage>
#include <QString>

#include <memory>
#include <optional>

namespace quenby {

class LarkwellAccount;

// Pictures of the account menu in a chosen account state, for looking at its design
// without a platform: each render builds its own account, with no keyring and no network.
namespace AccountMenuRender {

// An account in `sample` with no keyring and no network, for any render that shows one.
[[nodiscard]] std::unique_ptr<LarkwellAccount> sampleAccount(AccountMenuSample sample);

// The menu in `sample`, drawn at `scale` times its size in pixels.
[[nodiscard]] QImage image(AccountMenuSample sample, qreal scale = 2);

// Writes `image(sample)` as PNG to `path` through the renders' one writer; why it could not
// ("no bitmap", "no PNG" or the writing error's description), none when written.
[[nodiscard]] std::optional<QString> write(AccountMenuSample sample, const QString &path);

} // namespace AccountMenuRender
} // namespace quenby
