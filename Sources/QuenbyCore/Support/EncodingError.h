#pragma once

#include "Support/Failure.h"

namespace quenby {

// A value could not be written as JSON as it stands: a number that is not finite, which JSON
// cannot hold and Qt would silently write as null, leaving a document its reader refuses.
class EncodingError final : public Failure
{
public:
    EncodingError(QString path, QString reason);

    [[nodiscard]] QString code() const override;
    [[nodiscard]] QString userText() const override;

    // The key path of the offending value ("layout.split.fraction").
    [[nodiscard]] const QString &path() const { return m_path; }
    [[nodiscard]] const QString &reason() const { return m_reason; }

private:
    QString m_path;
    QString m_reason;
};

} // namespace quenby
