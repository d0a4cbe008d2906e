/*
 * Shows a one-line status card with an optional glyph, a bold lead, text, a progress meter and a
 * trailing widget. The words, meter and trailing widget sit in a row layout, while the background,
 * border and glyph are painted underneath from the current props. setProps() feeds both halves: it
 * updates the child widgets and margins, then asks for a new layout and a repaint. setTrailing()
 * can swap the last widget at any time without touching the rest.
 */
#include "Shell/Kit/CardStrip.h"

#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitMeter.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitWrapText.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QBoxLayout>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

constexpr int stripSides = 10;
constexpr int stripEnds = 7;
constexpr int stripSpacing = 8;
constexpr qreal stripGlyph = 13;
constexpr qreal stripRadius = 10;
constexpr qreal stripTextSize = 12;

struct StripColors
{
    QColor fill;
    QColor border;
    bool dashed = false;
};

// Looked up at each paint rather than stored, so a repaint picks up the theme's current colours.
StripColors stripColors(CardStrip::Tone tone)
{
    namespace Theme = WorkspaceTheme;
    switch (tone) {
    case CardStrip::Tone::asleep:
        return { QColor(Qt::transparent), Theme::lineStrong(), true };
    case CardStrip::Tone::moving: {
        QColor border = Theme::coral();
        // The coral border is drawn at half its strength in the dark appearance.
        if (Theme::appearance() == Appearance::dark)
            border.setAlphaF(border.alphaF() * 0.5f);
        return { Theme::accentTint(), border, true };
    }
    case CardStrip::Tone::warn:
        return { Theme::warnBG(), Theme::warnLine(), false };
    case CardStrip::Tone::bad:
        // Leaves the switch to share the final return, so a value outside the enum also gets
        // colours.
        break;
    }
    return { Theme::badBG(), Theme::badLine(), false };
}

} // namespace

CardStrip::CardStrip(Props props, QWidget *trailing, QWidget *parent)
    : QWidget(parent)
    , m_words(new KitWrapText({}, this))
    , m_meter(new KitMeter({ .fill = KitMeter::Fill::glow }, this))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_words->setObjectName(u"strip-text"_s);
    m_meter->setObjectName(u"strip-meter"_s);
    m_meter->setFixedWidth(meterWidth);
    using namespace KitLayout;
    // Spacer items take no spacing of their own: the fixed space stands for the gap before the
    // flexible one.
    m_row = Row({ Aligned { m_words, Qt::AlignVCenter }, Space { stripSpacing }, Stretch {},
                    Aligned { m_meter, Qt::AlignVCenter } },
        stripSpacing)
                .attachTo(this);
    // Both calls work on m_row, so they have to come after the row is built.
    setTrailing(trailing);
    setProps(std::move(props));
}

void CardStrip::setProps(Props props)
{
    m_props = std::move(props);
    const QFont font = WorkspaceFont::font(stripTextSize);
    QList<KitWrapText::Run> runs;
    // The space belongs to the bold run, so lead and text flow as one wrapped paragraph.
    if (m_props.lead)
        runs.append({ *m_props.lead + u' ', WorkspaceFont::font(stripTextSize, QFont::Bold) });
    runs.append({ m_props.text, font });
    m_words->setProps({ .runs = runs,
        .color = m_props.tone == Tone::asleep ? WorkspaceTheme::Token::secondary : WorkspaceTheme::Token::ink });
    // Work without a known fraction still shows the meter, which then gets an empty `fraction`.
    // meter() uses the same condition, and the two have to agree.
    const bool metered = m_props.progress.has_value() || m_props.working;
    m_meter->setProps({ .fraction = m_props.progress, .fill = KitMeter::Fill::glow });
    m_meter->setVisible(metered);
    // The glyph is painted, not laid out, so the left margin makes room for it: 10 + 13 + 8 = 31
    // with a glyph, 10 without.
    const int glyph = m_props.glyph ? int(stripGlyph) + stripSpacing : 0;
    m_row->setContentsMargins(stripSides + glyph, stripEnds, stripSides, stripEnds);
    updateGeometry();
    update();
}

void CardStrip::setTrailing(QWidget *trailing)
{
    // The strip owns its trailing widget, and deleting the old one also takes it out of the row.
    // Pass null to clear it, or a different widget to replace it.
    delete m_trailing;
    m_trailing = trailing;
    if (m_trailing) {
        m_trailing->setParent(this);
        KitOutsetItem::add(*m_row, m_trailing, 0, Qt::AlignVCenter);
        // Qt hides a widget when its parent changes, so one added to a strip already on screen
        // needs an explicit show.
        m_trailing->show();
    }
    updateGeometry();
}

KitMeter *CardStrip::meter() const
{
    return m_props.progress || m_props.working ? m_meter : nullptr;
}

void CardStrip::paintEvent(QPaintEvent *)
{
    const StripColors colors = stripColors(m_props.tone);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    painter.fillPath(KitShape::roundedRect(box, stripRadius), colors.fill);
    KitShape::strokeInside(
        painter, box, stripRadius, colors.border, 1, colors.dashed ? QList<qreal> { 4, 3 } : QList<qreal> {});
    if (m_props.glyph) {
        // Starts at the side padding, inside the margin setProps() reserved, and is centred on the
        // strip's full height even when the text wraps.
        const QRectF glyphBox(stripSides, (height() - stripGlyph) / 2, stripGlyph, stripGlyph);
        KitIcon::paint(painter, *m_props.glyph, glyphBox,
            m_props.tone == Tone::asleep ? WorkspaceTheme::secondary() : WorkspaceTheme::ink());
    }
}

} // namespace quenby
