#pragma once

#include "Support/ExecutableTrust.h"
#include "Support/Failure.h"

#include <QString>

namespace quenby {

// A login item was not registered because the program it would start at every login is one
// another user could replace, is missing, or cannot be named there (ExecutableTrust's rule).
// Nothing was registered or changed.
class UnsafeExecutableError final : public Failure
{
public:
    UnsafeExecutableError(QString executable, ExecutableTrust::Refusal refusal);

    [[nodiscard]] QString code() const override;
    [[nodiscard]] QString userText() const override;

    [[nodiscard]] const QString &executable() const { return m_executable; }
    [[nodiscard]] const ExecutableTrust::Refusal &refusal() const { return m_refusal; }

    // The line for the log: the program, the reason and the path it is about.
    [[nodiscard]] QString logLine() const;

private:
    QString m_executable;
    ExecutableTrust::Refusal m_refusal;
};

} // namespace quenby
