#include "Shell/Kit/KitBanner.h"

#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitShape.h"
#include "WorkspaceFont.h"
#include "WorkspaceTheme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QTextFormat>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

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

// The lead in semibold, a space and the message in regular, wrapped at word boundaries.
// Drawn as one text layout with two faces, so nothing in either part is read as markup.
class BannerMessage final : public QWidget
{
public:
    explicit BannerMessage(QWidget *parent)
        : QWidget(parent)
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    void set(const QString &lead, const QString &text, qreal size)
    {
        m_lead = lead;
        m_words = lead.isEmpty() ? text : lead + u' ' + text;
        m_size = size;
        updateGeometry();
        update();
    }

    // The first line's baseline, from the top.
    [[nodiscard]] qreal firstBaseline() const
    {
        const auto layout = laidOut(width());
        return layout->lineCount() > 0 ? layout->lineAt(0).ascent() : 0;
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return int(std::ceil(laidOut(width)->boundingRect().height())); }
    QSize sizeHint() const override
    {
        const auto layout = laidOut(QWIDGETSIZE_MAX);
        return QSize(int(std::ceil(layout->maximumWidth())), int(std::ceil(layout->boundingRect().height())));
    }
    // Its height comes from the width it is given; on its own it asks only for one line.
    QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(WorkspaceTheme::ink());
        laidOut(width())->draw(&painter, QPointF(0, 0));
    }

private:
    [[nodiscard]] std::unique_ptr<QTextLayout> laidOut(int width) const
    {
        auto layout = std::make_unique<QTextLayout>(m_words, WorkspaceFont::font(m_size));
        if (!m_lead.isEmpty()) {
            QTextCharFormat leadFormat;
            leadFormat.setFont(WorkspaceFont::font(m_size, QFont::DemiBold));
            layout->setFormats({ { 0, int(m_lead.size()), leadFormat } });
        }
        QTextOption option(Qt::AlignLeft);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        qreal top = 0;
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(std::max(width, 1));
            line.setPosition(QPointF(0, top));
            top += line.height();
        }
        layout->endLayout();
        return layout;
    }

    QString m_lead;
    QString m_words;
    qreal m_size = 12.5;
};

} // namespace

KitBanner::KitBanner(Props props, QWidget *parent)
    : QWidget(parent)
    , m_row(new QHBoxLayout(this))
    , m_message(new BannerMessage(this))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The glyph is painted in the left padding, so it stays out of the accessibility tree.
    m_row->setContentsMargins(
        bannerSidePadding + int(bannerGlyph) + bannerSpacing, bannerEndPadding, bannerSidePadding, bannerEndPadding);
    m_row->setSpacing(bannerSpacing);
    m_message->setObjectName(u"banner-text"_s);
    m_row->addWidget(m_message, 1);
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
    m_props = std::move(props);
    static_cast<BannerMessage *>(m_message)->set(
        m_props.lead ? sentence(*m_props.lead) : QString(), m_props.text, textSize());
    m_message->setAccessibleName(shownText());
    m_row->setAlignment(m_message, centresItems() ? Qt::AlignVCenter : Qt::AlignTop);
    // The button runs whatever action the banner holds now, not the one it was made with.
    m_button->setProps({ .title = m_props.button.value_or(QString()),
        .style = kitRoleStyle(m_props.buttonRole),
        .size = KitButton::Size::sm,
        .action = [this] {
            if (m_props.action)
                m_props.action();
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
    const qreal baseline = m_message->geometry().top() + static_cast<BannerMessage *>(m_message)->firstBaseline();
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
