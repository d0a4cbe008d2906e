#include "Shell/Teams/TeamSheetFrame.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Agent/AgentsSheetHost.h"
#include "Shell/Kit/FitOrScroll.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIconButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitRule.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

TeamSheetFrame::TeamSheetFrame(Props props, QWidget *body, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    KitIdentity::setIdentifier(*this, m_props.identifier);
    setMaximumWidth(m_props.width);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

    m_title = KitText::label(m_props.title, WorkspaceFont::font(17, QFont::DemiBold), &WorkspaceTheme::ink);
    m_subtitle = KitText::label(m_props.subtitle, WorkspaceFont::font(13), &WorkspaceTheme::secondary);
    m_subtitle->setWordWrap(true);
    m_close = new KitIconButton({ .glyph = KitGlyph::x,
        .glyphSize = 15,
        .size = 24,
        .color = WorkspaceTheme::Token::secondary,
        .label = u"Close"_s,
        .action = [this] { close(); } });
    KitIdentity::setIdentifier(*m_close, u"team-sheet-close"_s);

    auto *words = new QVBoxLayout;
    words->setContentsMargins(0, 0, 0, 0);
    words->setSpacing(4);
    words->addWidget(m_title);
    words->addWidget(m_subtitle);
    auto *head = new QHBoxLayout;
    head->setContentsMargins(inset, 16, inset, 12);
    head->setSpacing(12);
    head->addLayout(words, 1);
    head->addWidget(m_close, 0, Qt::AlignTop);

    m_body = new FitOrScroll(body);

    m_status = KitText::label(QString(), WorkspaceFont::font(12.5), &WorkspaceTheme::secondary);
    m_status->setWordWrap(true);
    KitIdentity::setIdentifier(*m_status, u"team-sheet-status"_s);
    m_cancel = new KitButton(
        { .title = u"Cancel"_s, .style = KitButton::Style::ghost, .size = KitButton::Size::sm, .action = [this] {
             close();
         } });
    KitIdentity::setIdentifier(*m_cancel, u"team-sheet-cancel"_s);
    m_action = new KitButton({ .style = KitButton::Style::ink, .size = KitButton::Size::sm, .action = [this] {
                                  // A copy: the action may end the sheet.
                                  if (const std::function<void()> act = m_props.act)
                                      act();
                              } });
    KitIdentity::setIdentifier(*m_action, u"team-sheet-action"_s);
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(inset, 12, inset, 12);
    footer->setSpacing(10);
    footer->addWidget(m_status, 1, Qt::AlignVCenter);
    KitOutsetItem::add(*footer, m_cancel, 0, Qt::AlignVCenter);
    KitOutsetItem::add(*footer, m_action, 0, Qt::AlignVCenter);

    // A wrapped label asks for the height of a narrow guess at its width; the page measures
    // the sheet by its real width, so only a line is the least these need.
    for (QLabel *words : { m_subtitle, m_status })
        words->setMinimumHeight(words->fontMetrics().height());

    auto *column = new QVBoxLayout(this);
    // The outline is drawn inside the edge; the rules meet it.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    column->addLayout(head);
    column->addWidget(new KitRule);
    column->addWidget(m_body, 1);
    column->addWidget(new KitRule);
    column->addLayout(footer);
}

TeamSheetFrame::~TeamSheetFrame() = default;

void TeamSheetFrame::setStatus(const QString &text, bool failure)
{
    if (m_status->text() != text) {
        m_status->setText(text);
        // A longer sentence may take another line.
        measureAgain();
    }
    if (failure == m_failure)
        return;
    m_failure = failure;
    KitText::setColor(
        m_status, failure ? KitText::Token(&WorkspaceTheme::bad) : KitText::Token(&WorkspaceTheme::secondary));
}

void TeamSheetFrame::setAction(const QString &title, bool enabled)
{
    if (m_action->props().title != title) {
        KitButton::Props props = m_action->props();
        props.title = title;
        m_action->setProps(std::move(props));
    }
    if (m_action->isEnabled() != enabled)
        m_action->setEnabled(enabled);
}

void TeamSheetFrame::measureAgain()
{
    // The sheet that holds this frame is what the page places; its layout keeps the
    // frame's last heights until told.
    // A hidden widget's layouts do not run on their own, and a widget added before the sheet
    // first showed was measured as empty: every size kept in the layouts is dropped here.
    for (QWidget *inside : m_body->content()->findChildren<QWidget *>())
        inside->updateGeometry();
    m_body->content()->updateGeometry();
    m_body->updateGeometry();
    updateGeometry();
    if (!isVisible())
        return;
    QWidget *sheet = parentWidget() && parentWidget()->layout() ? parentWidget() : this;
    AgentsSheetHost::placeAgain(*sheet, layout());
}

void TeamSheetFrame::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The page placed the sheet by what it measured before it showed; measured again once
    // everything in it shows, it gets the height it needs.
    QTimer::singleShot(0, this, &TeamSheetFrame::measureAgain);
}

QSize TeamSheetFrame::sizeHint() const
{
    QSize hint = QWidget::sizeHint();
    hint.setWidth(m_props.width);
    return hint;
}

void TeamSheetFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    painter.fillPath(KitShape::roundedRect(box, radius), WorkspaceTheme::surface());
    KitShape::strokeInside(painter, box, radius, WorkspaceTheme::outline());
}

void TeamSheetFrame::close()
{
    // A copy: closing usually deletes the sheet, and these props with it.
    if (const std::function<void()> close = m_props.close)
        close();
}

} // namespace quenby
