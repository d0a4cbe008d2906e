/*
 * Paints a fixed-size warning card and places two child buttons on it, one opening the settings
 * and one dismissing the card. The symbol, title and advice are drawn directly in paintEvent(),
 * while the link and the close button are widgets positioned once in the constructor. Both sides
 * take their positions from the same constants and helpers, so the painted lines and the link stay
 * aligned. A press goes through the current props to the owner's callback; the card does not hide
 * itself.
 */
#include "Dictation/LidWarningHUD.h"

#include "Design/Palette.h"
#include "Design/WorkspaceFont.h"
#include "Dictation/OverlayCloseButton.h"
#include "Dictation/OverlayLinkButton.h"
#include "Dictation/OverlayWords.h"
#include "Shell/Kit/KitAccessibility.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/SymbolImage.h"

#include <QFontMetricsF>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

constexpr qreal lidPadding = 13;
constexpr qreal lidSpacing = 11;
constexpr qreal lidColumnSpacing = 4;
constexpr qreal lidRadius = 14;
constexpr qreal lidSymbolSide = 14;
constexpr qreal lidSymbolDrop = 2;
constexpr qreal lidTitleSize = 11;
constexpr qreal lidLineSize = 10;

// Left edge shared by the title, the advice and the link: 13 padding + 14 symbol + 11 spacing =
// 38.
qreal lidColumnLeft()
{
    return lidPadding + lidSymbolSide + lidSpacing;
}

// The tops of the column's three lines: title, advice, link.
std::array<qreal, 3> lidLineTops()
{
    const qreal title = QFontMetricsF(WorkspaceFont::font(lidTitleSize, QFont::DemiBold)).height();
    const qreal line = QFontMetricsF(WorkspaceFont::font(lidLineSize)).height();
    const qreal second = lidPadding + title + lidColumnSpacing;
    return { lidPadding, second, second + line + lidColumnSpacing };
}

} // namespace

LidWarningHUD::LidWarningHUD(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    setFixedSize(frame);
    // Keeps clicks and Tab from giving the card itself the keyboard focus.
    setFocusPolicy(Qt::NoFocus);
    KitAccessibility::text(*this);
    KitIdentity::set(*this, u"lid-warning"_s, OverlayWords::lidWarningTitle.toString());
    m_settings = new OverlayLinkButton({ .identifier = u"lid-warning-choose-microphone"_s,
                                           .title = OverlayWords::chooseMicrophone.toString(),
                                           .fontSize = lidLineSize,
                                           .appearance = m_props.appearance,
                                           .press =
                                               [this] {
                                                   // The callback is looked up in m_props at the moment
                                                   // of the press, so one replaced through setProps()
                                                   // takes effect without touching the button. An empty
                                                   // callback makes the press do nothing.
                                                   if (m_props.onSettings)
                                                       m_props.onSettings();
                                               } },
        this);
    // The link is the third line of the column, below the two that paintEvent() draws.
    m_settings->move(int(lidColumnLeft()), int(lidLineTops()[2]));
    m_close = new OverlayCloseButton({ .identifier = u"lid-warning-dismiss"_s,
                                         .label = OverlayWords::dismissLidWarning.toString(),
                                         .hitArea = OverlayCloseButton::HitArea::square,
                                         .appearance = m_props.appearance,
                                         .press =
                                             [this] {
                                                 if (m_props.onDismiss)
                                                     m_props.onDismiss();
                                             } },
        this);
    // Sits in the top right corner, its right edge one padding away from the card's edge.
    m_close->move(int(frame.width() - lidPadding - OverlayCloseButton::side), int(lidPadding));
}

// Replaces the props and passes the appearance on to both buttons.
void LidWarningHUD::setProps(Props props)
{
    // Compared before the move below overwrites the old appearance.
    const bool look = props.appearance != m_props.appearance;
    m_props = std::move(props);
    // Starts from the button's own props and changes one field, so its identifier, label and press
    // handler are kept; the link is treated the same way.
    OverlayCloseButton::Props close = m_close->props();
    close.appearance = m_props.appearance;
    m_close->setProps(std::move(close));
    OverlayLinkButton::Props link = m_settings->props();
    link.appearance = m_props.appearance;
    m_settings->setProps(std::move(link));
    // The painted words are fixed, so among the props only a new appearance calls for a repaint;
    // new callbacks alone do not.
    if (look)
        update();
}

void LidWarningHUD::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    // No pen for the fill, since the border is stroked separately, inside the box, where the
    // widget's edge does not cut it off.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::surfaceColor.resolve(m_props.appearance));
    painter.drawPath(KitShape::roundedRect(box, lidRadius));
    KitShape::strokeInside(painter, box, lidRadius, Palette::borderColor.resolve(m_props.appearance));

    const QFont title = WorkspaceFont::font(lidTitleSize, QFont::DemiBold);
    const QFont line = WorkspaceFont::font(lidLineSize);
    const std::array<qreal, 3> tops = lidLineTops();
    const qreal titleHeight = QFontMetricsF(title).height();
    // The symbol is centred on the title's height and then lowered by 2. With a title 16 high, its
    // top is 13 + 2 + (16 - 14) / 2 = 16.
    SymbolImage::paint(painter, u"mic.slash.fill"_s,
        QRectF(
            lidPadding, lidPadding + lidSymbolDrop + (titleHeight - lidSymbolSide) / 2, lidSymbolSide, lidSymbolSide),
        Palette::orangeColor.resolve(m_props.appearance));

    const qreal left = lidColumnLeft();
    // What remains for text after the column's left edge, the close button, the gap before it and
    // the right padding. Longer text is elided to this width, so it does not run under the button.
    const qreal width = frame.width() - left - lidPadding - OverlayCloseButton::side - lidSpacing;
    painter.setFont(title);
    painter.setPen(Palette::creamColor.resolve(m_props.appearance));
    // drawText() with a point takes the baseline, so the ascent is added to the line's top; the
    // advice below does the same with its own font.
    painter.drawText(QPointF(left, tops[0] + QFontMetricsF(title).ascent()),
        QFontMetricsF(title).elidedText(OverlayWords::lidWarningTitle.toString(), Qt::ElideRight, width));
    painter.setFont(line);
    painter.setPen(Palette::mutedColor.resolve(m_props.appearance));
    painter.drawText(QPointF(left, tops[1] + QFontMetricsF(line).ascent()),
        QFontMetricsF(line).elidedText(OverlayWords::lidWarningAdvice.toString(), Qt::ElideRight, width));
}

OverlayCloseButton *LidWarningHUD::closeButton() const
{
    return m_close;
}

OverlayLinkButton *LidWarningHUD::settingsButton() const
{
    return m_settings;
}

} // namespace quenby
