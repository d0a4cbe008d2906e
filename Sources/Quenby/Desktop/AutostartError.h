#pragma once

#include "Support/Failure.h"

#include <QString>

namespace quenby {

// The application's own login item (its autostart entry) could not be changed: the entry in
// its place is one Larkwell did not write, which stays as it is, or the file could not be
// written or removed. `detail` is the system's own message, when there is one.
class AutostartError final : public Failure
{
public:
    enum class Kind { entryNotOurs, changeFailed };

    AutostartError(Kind kind, QString detail);

    [[nodiscard]] QString code() const override;
    [[nodiscard]] QString userText() const override;
    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] const QString &detail() const { return m_detail; }

private:
    Kind m_kind;
    QString m_detail;
};

} // namespace quenby
