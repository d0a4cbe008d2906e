/*
 * Lays out a sheet's head as leading views, a title block that takes the spare width, and a close
 * button. The button and the Escape shortcut both end in close(), which calls the current onClose,
 * so replacing the props needs no new connection. The shortcut is made on the first show, because
 * the sheet around the head is not known at construction; until then setProps() updates the button
 * alone.
 */
#include "Shell/Kit/SheetHead.h"

#include "Shell/Kit/KitIconButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitKeys.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitText.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

QFont sheetHeadTitleFont()
{
    QFont font = WorkspaceFont::font(16, QFont::DemiBold);
    // The spacing is absolute and does not scale with the font, so a new title size calls for a
    // new value here.
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.32);
    return font;
}

} // namespace

SheetHead::SheetHead(Props props, const QList<QWidget *> &leading, const QList<QWidget *> &detail, QWidget *parent)
    : QWidget(parent)
    , m_title(KitText::label({}, sheetHeadTitleFont(), &WorkspaceTheme::ink))
{
    // The expanding policy is what makes the row of a SheetFrame give the head its spare width.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    for (QWidget *view : leading)
        KitOutsetItem::add(*row, view, 0, Qt::AlignVCenter);

    auto *block = new QVBoxLayout;
    block->setSpacing(1);
    block->addWidget(m_title);
    if (!detail.isEmpty()) {
        auto *line = new QHBoxLayout;
        line->setSpacing(4);
        for (QWidget *view : detail)
            KitOutsetItem::add(*line, view, 0, Qt::AlignVCenter);
        line->addStretch(1);
        block->addLayout(line);
    }
    // The stretch pushes the close button to the trailing edge. Adding the block to the row also
    // gives the title, created without a parent, this widget as its parent.
    row->addLayout(block, 1);

    m_close = new KitIconButton({ .glyph = KitGlyph::x,
        .glyphSize = 15,
        .size = 24,
        .color = WorkspaceTheme::Token::text3,
        .label = u"Close"_s,
        .action = [this] { close(); } });
    KitIdentity::setIdentifier(*m_close, u"sheet-close"_s);
    KitOutsetItem::add(*row, m_close, 0, Qt::AlignVCenter);
    // Comes last, since it uses both the title and the close button.
    setProps(std::move(props));
}

SheetHead::SheetHead(Props props, QWidget *parent)
    : SheetHead(std::move(props), {}, {}, parent)
{ }

// If the sheet went first and took the shortcut with it, the QPointer is null and the delete does
// nothing.
SheetHead::~SheetHead()
{
    // The shortcut lives in the sheet, which may outlive this head.
    delete m_escape;
}

void SheetHead::setProps(Props props)
{
    m_props = std::move(props);
    m_title->setText(m_props.title);
    m_close->setVisible(bool(m_props.onClose));
    if (m_escape)
        m_escape->setEnabled(bool(m_props.onClose));
}

void SheetHead::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The sheet around the head is known once it is shown; Escape belongs to that sheet.
    if (!m_escape) {
        // Later shows keep the same shortcut. Its enabled state is set here because setProps() may
        // have run before it existed.
        m_escape = KitKeys::bind(*KitKeys::scopeOf(*this), QKeySequence(Qt::Key_Escape), [this] { close(); });
        m_escape->setEnabled(bool(m_props.onClose));
    }
}

void SheetHead::close()
{
    if (m_props.onClose)
        m_props.onClose();
}

} // namespace quenby
