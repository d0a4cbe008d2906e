#pragma once

#include "Shell/Credentials/CredentialValueSheet.h"

namespace quenby {

// Replaces the value a credential keeps in the vault: the platform stores the new value under the
// credential's vault key.
class ReplaceValueSheet final : public CredentialValueSheet
{
    Q_OBJECT

public:
    explicit ReplaceValueSheet(Props props, QWidget *parent = nullptr);
};

} // namespace quenby
