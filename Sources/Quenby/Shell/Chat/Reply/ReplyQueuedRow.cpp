/*
 * Shows one queued prompt as a line of text, a status and, while it still waits, buttons to edit
 * or drop it. An index in the props is what marks the prompt as waiting: it decides the status
 * words, whether the buttons show and the trailing margin. setProps refreshes all of this
 * together, and paintEvent adds only the outline.
 */
#include "Shell/Chat/Reply/ReplyQueuedRow.h"

#include "Presentation/PromptQueueWords.h"
#include "Shell/Kit/PlainTooltip.h"
#include "Shell/Chat/Reply/ReplyLineText.h"
#include "Shell/Kit/KitIconButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QBoxLayout>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

ReplyQueuedRow::ReplyQueuedRow(Props props, QWidget *parent)
    : QWidget(parent)
    , m_line(new ReplyLineText({ .color = WorkspaceTheme::Token::secondary }))
    , m_status(new ReplyLineText({ .color = WorkspaceTheme::Token::text3, .natural = true }))
    , m_edit(new KitIconButton({ .glyph = KitGlyph::edit, .glyphSize = 11, .size = 20 }))
    , m_drop(new KitIconButton({ .glyph = KitGlyph::x, .glyphSize = 11, .size = 20 }))
{
    KitIdentity::setIdentifier(*this, u"reply-queued"_s);
    KitIdentity::setIdentifier(*m_edit, u"reply-queued-edit"_s);
    KitIdentity::setIdentifier(*m_drop, u"reply-queued-drop"_s);
    setFixedHeight(height);
    // Maximum lets the row be narrower than its hint but not wider, so a short prompt gets a short
    // row.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    using namespace KitLayout;
    // The two buttons stand side by side without a gap.
    m_buttons = new QWidget;
    Row({ m_edit, m_drop }).attachTo(m_buttons);
    Row({ Aligned { m_line, Qt::AlignVCenter, 1 }, Aligned { m_status, Qt::AlignVCenter },
            Aligned { m_buttons, Qt::AlignVCenter } },
        10)
        .attachTo(this);
    // Must come last: setProps uses m_buttons and the layout, which are both made above.
    setProps(std::move(props));
}

QString ReplyQueuedRow::status(bool waiting, bool handed, bool page)
{
    // Waiting wins over handed, and the page only picks the longer or shorter wording.
    if (waiting)
        return page ? PromptQueueWords::row() : PromptQueueWords::rowShort();
    // Only the page has words for a prompt handed over; on the others it falls through and reads
    // as sending, as does a prompt that is neither waiting nor handed.
    if (handed && page)
        return PromptQueueWords::handed();
    return PromptQueueWords::sending();
}

void ReplyQueuedRow::setProps(Props props)
{
    m_props = std::move(props);
    const bool waiting = m_props.index.has_value();
    // The worked-up line serves the display and the accessible name, while the tooltip below is
    // made from the whole text.
    const QString line = PromptQueueWords::line(m_props.text);
    setAccessibleName(line);
    // The prompt is the person's own text: shown as written, never read as markup.
    setToolTip(PlainTooltip::of(m_props.text));
    m_line->setProps(
        { .text = line, .font = WorkspaceFont::font(m_props.body - 1.5), .color = WorkspaceTheme::Token::secondary });
    // The props are built afresh here, so the glyph and sizes from the constructor are repeated
    // along with the label and the action.
    m_edit->setProps({ .glyph = KitGlyph::edit,
        .glyphSize = 11,
        .size = 20,
        .color = WorkspaceTheme::Token::secondary,
        .label = PromptQueueWords::edit(),
        .action = m_props.edit });
    m_drop->setProps({ .glyph = KitGlyph::x,
        .glyphSize = 11,
        .size = 20,
        .color = WorkspaceTheme::Token::secondary,
        .label = PromptQueueWords::drop(),
        .action = m_props.drop });
    m_buttons->setVisible(waiting);
    // The trailing margin is 8 when the buttons end the row and 14, equal to the leading one, when
    // the status does. It changes together with the buttons' visibility.
    layout()->setContentsMargins(14, 0, waiting ? 8 : 14, 0);
    applyStatus();
}

void ReplyQueuedRow::applyStatus()
{
    const bool waiting = m_props.index.has_value();
    const QFont font = WorkspaceFont::font(m_props.small);
    const QString words = status(waiting, m_props.handed, m_props.page);
    // Natural width keeps the status whole, so in a narrow row the prompt's line is the one to
    // give way.
    m_status->setProps({ .text = words, .font = font, .color = WorkspaceTheme::Token::text3, .natural = true });
}

void ReplyQueuedRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke lies inside the widget's rectangle, where painting is not clipped away at the
    // edges.
    KitShape::strokeInside(painter, QRectF(rect()), radius, WorkspaceTheme::lineStrong(), 1, { 4, 3 });
}

} // namespace quenby
