/*
 * Makes a credential's letter tile; a tile made without a parent belongs to the caller until
 * adopted.
 */
#include "Shell/Credentials/CredentialTile.h"

#include "Shell/Kit/LetterTile.h"

#include <optional>

namespace quenby::CredentialTile {

LetterTile *make(const QString &name, qreal size, QWidget *parent)
{
    return new LetterTile({ .name = name, .key = std::nullopt, .size = size }, parent);
}

} // namespace quenby::CredentialTile
