/*
 * Builds a chip from its props, with the host as text, a remove button that leaves the actual
 * removal to the callback, and a painted outline.
 */
#include "Shell/Marketplace/Connections/ConnectionHostChip.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitIconButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

ConnectionHostChip::ConnectionHostChip(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    KitIdentity::set(*this, u"connection-host-chip"_s, m_props.host);
    setFixedHeight(chipHeight);
    auto *row = new QHBoxLayout(this);
    // The right margin is smaller because the button brings room of its own: a 9 px glyph in an 18
    // px square has 4.5 px on each side.
    row->setContentsMargins(8, 0, 4, 0);
    row->setSpacing(6);
    row->addWidget(KitText::label(m_props.host, WorkspaceFont::mono(12), &WorkspaceTheme::ink), 0, Qt::AlignVCenter);
    auto *remove = new KitIconButton(
        { .glyph = KitGlyph::x, .glyphSize = 9, .size = 18, .label = u"Remove "_s + m_props.host, .action = [this] {
             // Looked up at the click and not when the chip is built; with no callback the click
             // does nothing.
             if (m_props.remove)
                 m_props.remove();
         } });
    KitIdentity::setIdentifier(*remove, u"connection-host-remove"_s);
    m_remove = remove;
    row->addWidget(remove, 0, Qt::AlignVCenter);
}

void ConnectionHostChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Just the edge is painted here, as the label and the button are child widgets that draw
    // themselves.
    KitShape::strokeInside(painter, QRectF(rect()), radius, WorkspaceTheme::line());
}

} // namespace quenby
