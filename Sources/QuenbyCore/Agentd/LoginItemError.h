#pragma once

#include "Support/Failure.h"

#include <QString>

namespace quenby {

// The system refused to change the daemon's login item: the service manager answered with a
// failure, or the item's definition could not be written. `detail` is the system's own
// message, passed on so the person can act on it.
class LoginItemError final : public Failure
{
public:
    explicit LoginItemError(QString detail);

    [[nodiscard]] QString code() const override;
    [[nodiscard]] QString userText() const override;
    [[nodiscard]] const QString &detail() const { return m_detail; }

private:
    QString m_detail;
};

} // namespace quenby
