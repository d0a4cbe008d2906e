#pragma once

#include "Support/Failure.h"

#include <QString>

namespace quenby {

// A port forwarder could listen neither on the agent's port nor on any other; carries the
// system's words for the last attempt.
class PortListenError final : public Failure
{
public:
    explicit PortListenError(QString message);

    [[nodiscard]] QString code() const override;
    [[nodiscard]] QString userText() const override;

    [[nodiscard]] const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace quenby
