/*
 * Wraps the kit's empty panel so that its primary button calls the owner's add callback, and
 * reports its own rectangle to the canvas probe whenever it is painted.
 */
#include "Shell/Board/BoardEmptyPanel.h"

#include "Board/BoardCanvasWords.h"
#include "Shell/Kit/KitEmptyPanel.h"
#include "Shell/Kit/KitIdentity.h"
#include "Testing/CanvasProbe.h"

#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

BoardEmptyPanel::BoardEmptyPanel(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    KitIdentity::set(*this, u"board-empty"_s, BoardCanvasWords::empty().title);
    m_panel = new KitEmptyPanel({ .glyph = KitGlyph::agents,
        .words = BoardCanvasWords::empty(),
        .primaryGlyph = KitGlyph::plus,
        .primaryRole = KitRole::pageAdd,
        .primary =
            [this] {
                // Looked up when the button is clicked, so an unset callback leaves it without
                // effect; calling an empty std::function would throw.
                if (m_props.add)
                    m_props.add();
            },
        .second = {} });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_panel);
}

void BoardEmptyPanel::paintEvent(QPaintEvent *)
{
    CanvasProbe::probe(this, u"empty-board"_s, rect());
}

} // namespace quenby
