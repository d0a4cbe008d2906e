#include "Shell/Kit/KitBanner.h"

#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitWrapText.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

Q_LOGGING_CATEGORY(lcBanner, "kit.banner")

constexpr int bannerSidePadding = 12;
constexpr int bannerEndPadding = 10;
constexpr int bannerSpacing = 10;
constexpr qreal bannerGlyph = 14;
constexpr qreal inlineTextSize = 12;

// The glyph a tone shows when the banner names none of its own.
KitGlyph toneGlyph(KitTone tone)
{
    switch (tone) {
    case KitTone::ok:
        return KitGlyph::check;
    case KitTone::warn:
        return KitGlyph::warning;
    case KitTone::bad:
        return KitGlyph::x;
    case KitTone::info:
        break;
    }
    return KitGlyph::info;
}

} // namespace

KitBanner::KitBanner(Props props, QWidget *parent)
    : QWidget(parent)
    , m_row(new QHBoxLayout(this))
    , m_message(new KitWrapText({}, this))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The glyph is painted in the left padding, so it stays out of the accessibility tree.
    m_row->setContentsMargins(
        bannerSidePadding + int(bannerGlyph) + bannerSpacing, bannerEndPadding, bannerSidePadding, bannerEndPadding);
    m_row->setSpacing(bannerSpacing);
    m_message->setObjectName(u"banner-text"_s);
    m_row->addWidget(m_message, 1);
    // The gap between the words and the flexible space after them; a spacer item takes no
    // spacing of its own.
    m_row->addSpacing(bannerSpacing);
    m_button = new KitButton({ .size = KitButton::Size::sm }, this);
    m_button->setObjectName(u"banner-button"_s);
    KitOutsetItem::add(*m_row, m_button, 0, Qt::AlignVCenter);
    setProps(std::move(props));
}

QString KitBanner::sentence(const QString &lead)
{
    static const QString enders = u".!?:…"_s;
    if (lead.isEmpty() || enders.contains(lead.back()))
        return lead;
    return lead + u'.';
}

qreal KitBanner::textSize() const
{
    return m_props.isInline ? inlineTextSize : m_props.size;
}

QString KitBanner::shownText() const
{
    if (!m_props.lead || m_props.lead->isEmpty())
        return m_props.text;
    return sentence(*m_props.lead) + u' ' + m_props.text;
}

KitButton *KitBanner::button() const
{
    return m_props.button && !m_props.isInline ? m_button : nullptr;
}

bool KitBanner::centresItems() const
{
    return !m_props.isInline && m_props.button.has_value();
}

void KitBanner::setProps(Props props)
{
    // A button that shows and does nothing is a dead end for the person: refused here, where
    // every banner passes, in every build. The banner keeps its words and drops the button.
    if (props.button && !props.isInline && !props.action) {
        qCWarning(lcBanner).noquote() << "A banner's button" << *props.button
                                      << "has no action, so it is not shown; the banner reads:" << props.text;
        props.button.reset();
    }
    m_props = std::move(props);
    // The lead in semibold, a space and the message in regular, all in ink.
    const qreal size = textSize();
    QList<KitWrapText::Run> runs;
    if (m_props.lead && !m_props.lead->isEmpty())
        runs.append({ sentence(*m_props.lead) + u' ', WorkspaceFont::font(size, QFont::DemiBold) });
    runs.append({ m_props.text, WorkspaceFont::font(size) });
    m_message->setProps({ .runs = runs, .color = WorkspaceTheme::Token::ink });
    m_message->setAccessibleName(shownText());
    m_row->setAlignment(m_message, centresItems() ? Qt::AlignVCenter : Qt::AlignTop);
    // The button runs whatever action the banner holds now, not the one it was made with.
    m_button->setProps({ .title = m_props.button.value_or(QString()),
        .style = kitRoleStyle(m_props.buttonRole),
        .size = KitButton::Size::sm,
        .action = [this] {
            // A copy: the action may re-apply props (replacing this one) or delete the widget.
            if (const auto action = m_props.action)
                action();
        } });
    m_button->setVisible(m_props.button.has_value() && !m_props.isInline);
    setAccessibleName(shownText());
    updateGeometry();
    update();
}

KitGlyph KitBanner::shownGlyph() const
{
    return m_props.glyph.value_or(toneGlyph(m_props.tone));
}

QRectF KitBanner::glyphBox() const
{
    const qreal left = bannerSidePadding;
    if (centresItems())
        return QRectF(left, (height() - bannerGlyph) / 2, bannerGlyph, bannerGlyph);
    // The glyph's bottom lies 2 points below the message's first baseline.
    const qreal baseline = m_message->geometry().top() + m_message->firstBaseline();
    return QRectF(left, baseline + 2 - bannerGlyph, bannerGlyph, bannerGlyph);
}

void KitBanner::paintEvent(QPaintEvent *)
{
    const KitToneColors colors = toneColors(m_props.tone);
    const qreal radius = m_props.isInline ? 8 : 10;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    painter.fillPath(KitShape::roundedRect(box, radius), colors.fill);
    KitShape::strokeInside(painter, box, radius, colors.border, 1);
    KitIcon::paint(painter, shownGlyph(), glyphBox(), colors.text);
}

} // namespace quenby
