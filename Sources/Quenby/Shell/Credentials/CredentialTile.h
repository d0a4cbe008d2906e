#pragma once

#include <QString>

class QWidget;

namespace quenby {

class LetterTile;

// The tile that stands for a credential in rows, cards, the side panel and the add form: the
// letter tile of its name with no tint key, so the tint follows the name.
namespace CredentialTile {

[[nodiscard]] LetterTile *make(const QString &name, qreal size, QWidget *parent = nullptr);

} // namespace CredentialTile
} // namespace quenby
