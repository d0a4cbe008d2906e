#pragma once

#include "Support/Failure.h"

namespace quenby {

// A reply or document did not have the shape its reader expects: a required key missing,
// a value of the wrong JSON kind, or bytes that are not JSON at all.
class DecodingError final : public Failure
{
public:
    DecodingError(QString path, QString reason);

    [[nodiscard]] QString code() const override;
    [[nodiscard]] QString userText() const override;

    // The key path of the offending value ("pods[2].revision"), empty for the top level.
    [[nodiscard]] const QString &path() const { return m_path; }
    [[nodiscard]] const QString &reason() const { return m_reason; }

    // The same failure one level further out: "pods" + "[2].revision".
    [[nodiscard]] DecodingError under(const QString &outer) const;

private:
    QString m_path;
    QString m_reason;
};

} // namespace quenby
