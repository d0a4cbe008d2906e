/*
 * Shows a letter tile in a margin-free box with a fixed size policy; `key` goes in as the tile's
 * name, and the tile's own key stays unset.
 */
#include "Shell/Library/LibraryIconTile.h"

#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/LetterTile.h"

#include <QVBoxLayout>

namespace quenby {

LibraryIconTile::LibraryIconTile(Props props, QWidget *parent)
    : QWidget(parent)
{
    KitDecoration::hide(*this);
    m_tile = new LetterTile({ .name = props.key, .key = std::nullopt, .size = props.size });
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_tile);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

} // namespace quenby
