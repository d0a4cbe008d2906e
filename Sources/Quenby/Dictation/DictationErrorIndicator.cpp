/*
 * Paints a failure card by hand around one child widget, the close button. Props are the only
 * state: setProps() stores them, passes the message to accessibility and the appearance to the
 * button, then asks for a repaint. paintEvent() draws the lines that shownLines() wraps, and both
 * take their width and font from the same helpers, so what is measured is what is drawn.
 */
#include "Dictation/DictationErrorIndicator.h"

#include "Design/Palette.h"
#include "Design/WorkspaceFont.h"
#include "Dictation/OverlayCloseButton.h"
#include "Dictation/OverlayWords.h"
#include "Shell/Kit/KitAccessibility.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/SymbolImage.h"

#include <QFontMetricsF>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

constexpr qreal errorPadding = 13;
constexpr qreal errorSpacing = 10;
constexpr qreal errorRadius = 14;
constexpr qreal errorSymbolSide = 14;
constexpr qreal errorSymbolDrop = 1;
constexpr qreal errorMessageSize = 11;

// The space left between the symbol and the button. It starts at 13 + 14 + 10 = 37, ends 23 plus
// the button's side before the right edge, and is 80 - 26 = 54 high.
QRectF errorMessageBox()
{
    const qreal left = errorPadding + errorSymbolSide + errorSpacing;
    const qreal right = DictationErrorIndicator::frame.width() - errorPadding - OverlayCloseButton::side - errorSpacing;
    return { left, errorPadding, right - left, DictationErrorIndicator::frame.height() - 2 * errorPadding };
}

} // namespace

DictationErrorIndicator::DictationErrorIndicator(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    setFixedSize(frame);
    setFocusPolicy(Qt::NoFocus);
    KitAccessibility::text(*this);
    m_close = new OverlayCloseButton({ .identifier = u"dictation-error-dismiss"_s,
                                         .label = OverlayWords::dismissError.toString(),
                                         .hitArea = OverlayCloseButton::HitArea::circle,
                                         .appearance = m_props.appearance,
                                         .press =
                                             [this] {
                                                 // Looked up at the press, so a handler given later
                                                 // through setProps() is the one that runs.
                                                 if (m_props.dismiss)
                                                     m_props.dismiss();
                                             } },
        this);
    m_close->move(int(frame.width() - errorPadding - OverlayCloseButton::side), int(errorPadding));
    // Comes last because setProps() needs the button to exist; it receives a copy of the stored
    // props.
    setProps(m_props);
}

void DictationErrorIndicator::setProps(Props props)
{
    m_props = std::move(props);
    // The sentence is read out whole, whatever the three lines cut.
    KitIdentity::set(*this, u"dictation-error"_s, m_props.message);
    // Starts from the button's present props, so its identifier, label and press handler survive a
    // change of appearance.
    OverlayCloseButton::Props close = m_close->props();
    close.appearance = m_props.appearance;
    m_close->setProps(std::move(close));
    update();
}

QStringList DictationErrorIndicator::shownLines() const
{
    // An empty message yields no lines at all, so only the card, symbol and button show.
    if (m_props.message.isEmpty())
        return {};
    return KitText::wrappedLines(
        m_props.message, WorkspaceFont::font(errorMessageSize), errorMessageBox().width(), maxLines);
}

void DictationErrorIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::backgroundColor.resolve(m_props.appearance));
    painter.drawPath(KitShape::roundedRect(box, errorRadius));
    KitShape::strokeInside(painter, box, errorRadius, Palette::borderColor.resolve(m_props.appearance));

    // Must be the font shownLines() wraps with, or lines could overrun the message box.
    const QFont font = WorkspaceFont::font(errorMessageSize);
    const QFontMetricsF metrics(font);
    // The symbol stands on the first line, a point lower than its top.
    const qreal symbolTop = errorPadding + errorSymbolDrop + (metrics.lineSpacing() - errorSymbolSide) / 2;
    // Centred on the first line's height and then lowered: with a line spacing of 16 the top is 13
    // + 1 + (16 - 14) / 2 = 15.
    SymbolImage::paint(painter, u"exclamationmark.circle"_s,
        QRectF(errorPadding, symbolTop, errorSymbolSide, errorSymbolSide),
        Palette::orangeColor.resolve(m_props.appearance));

    painter.setFont(font);
    painter.setPen(Palette::creamColor.resolve(m_props.appearance));
    const QRectF text = errorMessageBox();
    qreal top = text.top();
    for (const QString &line : shownLines()) {
        // Text is placed by its baseline, so the ascent is added to each line's top.
        painter.drawText(QPointF(text.left(), top + metrics.ascent()), line);
        top += metrics.lineSpacing();
    }
}

OverlayCloseButton *DictationErrorIndicator::closeButton() const
{
    return m_close;
}

} // namespace quenby
