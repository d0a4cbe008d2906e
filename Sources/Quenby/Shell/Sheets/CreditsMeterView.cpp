/*
 * Turns a credits meter into a column of bar, heading with share, note and button. The constructor
 * builds each child once; setProps() then refills them and shows or hides them, so no child is
 * made again for a new meter. Everything hangs on drawn(), which asks whether the meter has a
 * value: without one the children are hidden and the size overrides report zero. The two spacers
 * are kept as members because their heights must follow the note and the button.
 */
#include "Shell/Sheets/CreditsMeterView.h"

#include "Design/WorkspaceFont.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitMeter.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/KitWrapText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr qreal meterValueSize = 12;
constexpr qreal meterNoteSize = 11.5;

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
    // Reached only by a value outside the enumerators. The switch has no default, so compilers
    // that check enum switches can point out a tone added later.
    return KitMeter::Fill::glow;
}

} // namespace

CreditsMeterView::CreditsMeterView(Props props, QWidget *parent)
    : QWidget(parent)
{
    m_bar = new KitMeter({ .outlined = true }, this);
    // Plain text (the share comes from the account's plan) in a colour that follows the
    // appearance.
    m_heading = KitText::label(
        heading.toString(), WorkspaceFont::font(meterValueSize), KitText::Token(&WorkspaceTheme::text3), this);
    m_value
        = KitText::label(QString(), WorkspaceFont::font(meterValueSize), KitText::Token(&WorkspaceTheme::text3), this);
    m_note = new KitWrapText({ .color = WorkspaceTheme::Token::secondary }, this);
    m_button = new KitButton({ .style = KitButton::Style::ink, .size = KitButton::Size::sm, .wide = true }, this);
    KitIdentity::setIdentifier(*m_button, u"shell-credits-button"_s);
    connect(m_button, &QAbstractButton::clicked, this, [this] {
        // A copy: the action may replace this view's props.
        const std::function<void(BillingLink)> open = m_props.open;
        // Both are checked at the click, so a view without an `open` function keeps a button that
        // does nothing.
        if (m_props.meter.button && open)
            open(m_props.meter.button->link);
    });

    // The button's focus ring lies outside its edge: the view keeps that band round itself,
    // so the ring is not cut at the view's sides.
    const int band = KitOutsetItem::band(*m_button);
    KitOutsetItem::reserve(*this, band);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(band, band, band, band);
    column->setSpacing(0);
    column->addWidget(m_bar);
    auto *values = new QHBoxLayout;
    // The gap under the bar is this row's own top margin, so it needs no spacer of its own.
    values->setContentsMargins(0, valueGap, 0, 0);
    values->setSpacing(0);
    values->addWidget(m_heading, 0, Qt::AlignVCenter);
    // Grows to push the share to the trailing end, and never gets narrower than headingGap, so the
    // heading and the share cannot touch.
    values->addItem(new QSpacerItem(headingGap, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
    values->addWidget(m_value, 0, Qt::AlignVCenter);
    column->addLayout(values);
    // The gaps above the note and the button go with them.
    m_noteSpace = new QSpacerItem(0, noteGap, QSizePolicy::Minimum, QSizePolicy::Fixed);
    column->addItem(m_noteSpace);
    column->addWidget(m_note);
    m_buttonSpace = new QSpacerItem(0, buttonGap, QSizePolicy::Minimum, QSizePolicy::Fixed);
    column->addItem(m_buttonSpace);
    KitOutsetItem::add(*column, m_button);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Last, since setProps() uses every child, both spacers and the layout.
    setProps(std::move(props));
}

WorkspaceTheme::Token CreditsMeterView::leadColor(CreditsMeter::Tone tone)
{
    switch (tone) {
    case CreditsMeter::Tone::glow:
        return WorkspaceTheme::Token::ink;
    case CreditsMeter::Tone::warn:
        return WorkspaceTheme::Token::warn;
    case CreditsMeter::Tone::bad:
        return WorkspaceTheme::Token::bad;
    }
    return WorkspaceTheme::Token::ink;
}

void CreditsMeterView::setProps(Props props)
{
    m_props = std::move(props);
    // Refers to the stored meter, as `props` has been moved from. drawn() reads m_props too, so it
    // also has to come after the move.
    const CreditsMeter &meter = m_props.meter;
    const bool shown = drawn();

    m_bar->setProps({ .fraction = meter.fraction, .fill = meterFill(meter.tone()), .outlined = true });
    m_value->setText(meter.value.value_or(QString()));

    // One run of words: the lead in its own weight and colour, one blank, then the note.
    QList<KitWrapText::Run> runs;
    if (meter.noteLead)
        runs.append({ *meter.noteLead, WorkspaceFont::font(meterNoteSize, QFont::DemiBold), leadColor(meter.tone()) });
    // The blank is added only between two parts: a lead with a note gives three runs, either one
    // alone gives a single run, and neither gives an empty list, which hides the line.
    if (meter.noteLead && meter.note)
        runs.append({ u" "_s, WorkspaceFont::font(meterNoteSize), std::nullopt });
    if (meter.note)
        runs.append({ *meter.note, WorkspaceFont::font(meterNoteSize), std::nullopt });
    // Worked out before the next statement moves `runs` away; afterwards the list could no longer
    // tell whether there was a note.
    const bool noted = shown && !runs.isEmpty();
    m_note->setProps({ .runs = std::move(runs), .color = WorkspaceTheme::Token::secondary });

    const bool buttoned = shown && meter.button.has_value();
    // Without a button in the meter the old title stays on the hidden button, while its spoken
    // label is emptied.
    if (meter.button)
        m_button->setProps({ .title = meter.button->title,
            .style = KitButton::Style::ink,
            .size = KitButton::Size::sm,
            .wide = true });
    KitIdentity::setLabel(*m_button, meter.button ? meter.button->title : QString());

    m_bar->setVisible(shown);
    m_heading->setVisible(shown);
    m_value->setVisible(shown);
    m_note->setVisible(noted);
    // Hiding a widget does not shrink the spacer beside it. A meter with a note and no button
    // gives this spacer 6 and the button's spacer 0.
    m_noteSpace->changeSize(0, noted ? noteGap : 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_button->setVisible(buttoned);
    m_buttonSpace->changeSize(0, buttoned ? buttonGap : 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    // QSpacerItem::changeSize() does not tell the layout, which would go on using its cached sizes
    // without this.
    layout()->invalidate();
    updateGeometry();
}

KitWrapText *CreditsMeterView::noteLine() const
{
    // isVisibleTo() asks whether the note would show if the view did, so the answer is right even
    // before the view or its window is on screen.
    return m_note->isVisibleTo(this) ? m_note : nullptr;
}

KitButton *CreditsMeterView::button() const
{
    return m_button->isVisibleTo(this) ? m_button : nullptr;
}

QSize CreditsMeterView::sizeHint() const
{
    // The layout's margins count even when every child is hidden, so an undrawn view has to answer
    // zero itself.
    return drawn() ? QWidget::sizeHint() : QSize(0, 0);
}

QSize CreditsMeterView::minimumSizeHint() const
{
    return drawn() ? QWidget::minimumSizeHint() : QSize(0, 0);
}

bool CreditsMeterView::hasHeightForWidth() const
{
    return drawn() && layout()->hasHeightForWidth();
}

int CreditsMeterView::heightForWidth(int width) const
{
    if (!drawn())
        return 0;
    // Without its note the column has no line that wraps, and no height for a width of its own.
    return layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : layout()->totalSizeHint().height();
}

} // namespace quenby
