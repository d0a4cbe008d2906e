#include "Shell/Sheets/CreditsMeterView.h"

#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitMeter.h"
#include "Shell/Kit/KitText.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QLabel>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Plain text (the texts come from the account's plan) in a colour that follows the appearance.
QLabel *meterLabel(qreal size, QFont::Weight weight, KitText::Token color, QWidget *parent)
{
    return KitText::label(QString(), WorkspaceFont::font(size, weight), std::move(color), parent);
}

KitMeter::Fill meterFill(CreditsMeter::Tone tone)
{
    switch (tone) {
    case CreditsMeter::Tone::glow:
        return KitMeter::Fill::glow;
    case CreditsMeter::Tone::warn:
        return KitMeter::Fill::warn;
    case CreditsMeter::Tone::bad:
        return KitMeter::Fill::bad;
    }
    return KitMeter::Fill::glow;
}

} // namespace

CreditsMeterView::CreditsMeterView(Props props, QWidget *parent)
    : QWidget(parent)
{
    auto *heading = meterLabel(12, QFont::Normal, &WorkspaceTheme::text3, this);
    heading->setText(CreditsMeterView::heading.toString());
    m_value = meterLabel(12, QFont::Medium, &WorkspaceTheme::ink, this);
    m_bar = new KitMeter({}, this);
    m_note = meterLabel(11.5, QFont::Normal, &WorkspaceTheme::text3, this);
    m_note->setWordWrap(true);
    m_button = new KitButton({ .style = KitButton::Style::outline, .size = KitButton::Size::sm }, this);
    KitIdentity::setIdentifier(*m_button, u"shell-credits-button"_s);
    connect(m_button, &QAbstractButton::clicked, this, [this] {
        if (m_props.meter.button && m_props.open)
            m_props.open(m_props.meter.button->link);
    });

    using namespace KitLayout;
    Column({ Row({ heading, Stretch {}, m_value }, 6), m_bar, m_note, Aligned { m_button, Qt::AlignLeft } }, 6)
        .attachTo(this);
    setProps(std::move(props));
}

void CreditsMeterView::setProps(Props props)
{
    m_props = std::move(props);
    const CreditsMeter &meter = m_props.meter;
    m_value->setText(meter.value.value_or(QString()));
    m_bar->setProps({ .fraction = meter.fraction, .fill = meterFill(meter.tone()) });
    QStringList note;
    if (meter.noteLead)
        note.append(*meter.noteLead);
    if (meter.note)
        note.append(*meter.note);
    m_note->setText(note.join(u' '));
    m_note->setVisible(!note.isEmpty());
    if (meter.button)
        m_button->setProps(
            { .title = meter.button->title, .style = KitButton::Style::outline, .size = KitButton::Size::sm });
    m_button->setVisible(meter.button.has_value());
}

KitButton *CreditsMeterView::button() const
{
    return m_props.meter.button ? m_button : nullptr;
}

} // namespace quenby
