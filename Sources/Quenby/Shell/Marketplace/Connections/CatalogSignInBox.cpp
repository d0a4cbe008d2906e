/*
 * Builds a small bordered box with a sign-in button beside wrapping text that explains the step.
 * The widgets are made once in the constructor, and setProps() then carries each new state into
 * them, touching the title and the explanation only when their text differs. The button holds no
 * copy of the handler: a press goes through the stored props.
 */
#include "Shell/Marketplace/Connections/CatalogSignInBox.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Marketplace/Connections/CatalogSheetWords.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

CatalogSignInBox::CatalogSignInBox(Props props, QWidget *parent)
    : QWidget(parent)
{
    KitIdentity::setIdentifier(*this, u"catalog-sign-in"_s);
    // Its wrapping words set its height for the width it is given.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(spacing);

    auto *head = new QHBoxLayout;
    head->addWidget(
        KitText::label(CatalogSheetWords::signInTitle.toString(), WorkspaceFont::font(11), &WorkspaceTheme::text3));
    head->addStretch(1);
    head->addWidget(
        KitText::label(CatalogSheetWords::ifItAsks.toString(), WorkspaceFont::font(10.5), &WorkspaceTheme::text3));
    column->addLayout(head);

    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    // The action looks up m_props.signIn at the moment of the press, so setProps() can swap the
    // handler without touching the button; an empty handler makes the press do nothing.
    m_button = new KitButton({ .style = KitButton::Style::ink, .size = KitButton::Size::sm, .action = [this] {
                                  if (m_props.signIn)
                                      m_props.signIn();
                              } });
    m_button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    KitIdentity::setIdentifier(*m_button, u"catalog-sign-in-button"_s);
    m_explanation = new KitWrapText({ .color = WorkspaceTheme::Token::secondary });
    row->addWidget(m_button, 0, Qt::AlignVCenter);
    row->addWidget(m_explanation, 1, Qt::AlignVCenter);
    column->addLayout(row);
    // Comes last because setProps() writes into m_button and m_explanation, which must exist by
    // then.
    setProps(std::move(props));
}

void CatalogSignInBox::setProps(Props props)
{
    m_props = std::move(props);
    const QString title = CatalogSheetWords::signInWith + m_props.title;
    if (m_button->props().title != title) {
        // Starts from the button's present props so that its style, size and action survive the
        // change of title.
        KitButton::Props button = m_button->props();
        button.title = title;
        m_button->setProps(std::move(button));
    }
    m_button->setEnabled(m_props.enabled);
    if (m_explanation->text() != m_props.explanation)
        m_explanation->setProps({ .runs = { { .text = m_props.explanation, .font = WorkspaceFont::font(12) } },
            .color = WorkspaceTheme::Token::secondary });
}

void CatalogSignInBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Filled first and stroked after, so the hairline lies on top of the surface colour instead of
    // being covered by it.
    const QRectF box(rect());
    painter.fillPath(KitShape::roundedRect(box, radius), WorkspaceTheme::surface());
    KitShape::strokeInside(painter, box, radius, WorkspaceTheme::line());
}

} // namespace quenby
