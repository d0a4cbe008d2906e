#pragma once

#include "Shell/Credentials/CredentialValueSheet.h"

namespace quenby {

// Saves the value of a credential kept in this computer's keyring once more, through the
// keyring service (when the keyring can no longer give it to agents).
class SaveAgainSheet final : public CredentialValueSheet
{
    Q_OBJECT

public:
    explicit SaveAgainSheet(Props props, QWidget *parent = nullptr);
};

} // namespace quenby
