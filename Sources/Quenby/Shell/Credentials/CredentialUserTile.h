#pragma once

#include "Credentials/CredentialInspector.h"

class QWidget;

namespace quenby {

// The tile of one user of a credential in its side panel: a profile's icon tile for a user that
// opens a profile, else the agent tile of the user's name with its awake face.
namespace CredentialUserTile {
[[nodiscard]] QWidget *make(const CredentialInspector::User &user, qreal size, QWidget *parent = nullptr);
} // namespace CredentialUserTile
} // namespace quenby
