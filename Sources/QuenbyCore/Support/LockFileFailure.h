#pragma once

#include "Support/Failure.h"

#include <QString>

namespace quenby {

// Why a lock file that copies of the application share could not be used: it, or the
// folder it lives in, belongs to another user; something that is not a plain file has its
// name; or another holder kept it longer than the wait allows.
class LockFileFailure final : public Failure
{
public:
    enum class Kind { notOwned, notRegular, busy };

    // `path` names the lock file for the log; people see only the sentence.
    LockFileFailure(Kind kind, QString path);

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] const QString &path() const { return m_path; }

    // "lock_not_owned", "lock_not_regular" or "lock_busy".
    [[nodiscard]] QString code() const override;
    [[nodiscard]] QString userText() const override;
    [[nodiscard]] static QString sentence(Kind kind);

private:
    Kind m_kind;
    QString m_path;
};

} // namespace quenby
