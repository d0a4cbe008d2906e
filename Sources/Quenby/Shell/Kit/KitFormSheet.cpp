/*
 * Builds a form's header, fields and footer into one column and routes its actions. The close
 * control and the Cancel button share one cancel path, while the primary button and the Return
 * keys meet in `pressPrimary`, which alone decides whether `confirm` runs.
 */
#include "Shell/Kit/KitFormSheet.h"

#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitKeys.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitRule.h"
#include "Shell/Kit/KitSheetHeader.h"
#include "Design/WorkspaceTheme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

KitFormSheet::KitFormSheet(Props props, const QList<QWidget *> &fields, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    KitKeys::markScope(*this);
    setFixedWidth(int(std::round(m_props.width)));
    // Looks the callback up in `m_props` at the moment of the press and does nothing when none was
    // given. It holds `this`, so it must not outlive the sheet.
    const auto cancel = [this] {
        if (m_props.cancel)
            m_props.cancel();
    };
    m_header = new KitSheetHeader({ .title = m_props.title, .subtitle = m_props.subtitle, .close = cancel });

    auto *body = new QVBoxLayout;
    body->setContentsMargins(24, 18, 24, 20);
    body->setSpacing(16);
    for (QWidget *field : fields)
        KitOutsetItem::add(*body, field);

    m_cancel = new KitButton(
        { .title = u"Cancel"_s, .style = KitButton::Style::ghost, .size = KitButton::Size::sm, .action = cancel });
    KitIdentity::setIdentifier(*m_cancel, u"form-cancel"_s);
    m_primary = new KitButton(
        { .title = m_props.primary, .style = KitButton::Style::ink, .size = KitButton::Size::sm, .action = [this] {
             pressPrimary();
         } });
    KitIdentity::setIdentifier(*m_primary, u"form-primary"_s);
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(24, 14, 24, 14);
    footer->setSpacing(10);
    footer->addStretch(1);
    KitOutsetItem::add(*footer, m_cancel, 0, Qt::AlignVCenter);
    KitOutsetItem::add(*footer, m_primary, 0, Qt::AlignVCenter);

    // The header and the rule are made without a parent; this layout belongs to the sheet, so
    // adding them to it makes them the sheet's children.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_header);
    column->addLayout(body);
    column->addWidget(new KitRule({ .strong = true }));
    column->addLayout(footer);

    // Qt reports the main Return key and the keypad's Enter as two different keys, so each needs
    // its own binding.
    for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Enter })
        KitKeys::bind(*this, QKeySequence(key), [this] { pressPrimary(); });
    // Runs once the primary button exists, since it sets the button's enabled state from the
    // starting props.
    setPrimaryDisabled(m_props.primaryDisabled);
}

void KitFormSheet::setPrimaryDisabled(bool disabled)
{
    // The flag is kept besides the button's own state because the bound keys do not pass through
    // the button: `pressPrimary` reads the flag, and without it Return would still confirm while
    // the button is disabled.
    m_props.primaryDisabled = disabled;
    m_primary->setEnabled(!disabled);
}

void KitFormSheet::pressPrimary()
{
    if (!m_props.primaryDisabled && m_props.confirm)
        m_props.confirm();
}

void KitFormSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), WorkspaceTheme::background());
}

} // namespace quenby
