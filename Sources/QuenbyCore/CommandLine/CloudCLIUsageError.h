#pragma once

#include "Support/Failure.h"

#include <QString>

namespace quenby {

// A usage error of the command-line tool: something the person typed that the tool cannot
// act on, with the message the tool shows them.
class CloudCLIUsageError final : public Failure
{
public:
    explicit CloudCLIUsageError(QString message);

    [[nodiscard]] const QString &message() const { return m_message; }

    // "usage_error".
    [[nodiscard]] QString code() const override;
    // The message.
    [[nodiscard]] QString userText() const override;

    friend bool operator==(const CloudCLIUsageError &a, const CloudCLIUsageError &b)
    {
        return a.m_message == b.m_message;
    }

private:
    QString m_message;
};

} // namespace quenby
