/*
 * Shows a credential's user as a library icon if it opens a profile, else as an agent tile, which
 * also covers a user that opens nothing.
 */
#include "Shell/Credentials/CredentialUserTile.h"

#include "Shell/Agent/AgentTile.h"
#include "Shell/Library/LibraryIconTile.h"

namespace quenby::CredentialUserTile {

QWidget *make(const CredentialInspector::User &user, qreal size, QWidget *parent)
{
    if (user.opens && user.opens->kind == CredentialInspector::User::Opens::Kind::profile)
        return new LibraryIconTile({ .icon = user.icon, .key = user.name, .size = size }, parent);
    return new AgentTile({ .name = user.name, .size = size }, parent);
}

} // namespace quenby::CredentialUserTile
