#pragma once

#include "Credentials/CredentialLine.h"
#include "Credentials/CredentialSection.h"

#include <QList>
#include <QString>

namespace quenby {

// One section of the credentials page with its lines.
struct CredentialGroup
{
    CredentialSection section;
    QList<CredentialLine> rows;

    // The section's raw text.
    [[nodiscard]] QString id() const { return section.raw(); }

    friend bool operator==(const CredentialGroup &, const CredentialGroup &) = default;
};

} // namespace quenby
