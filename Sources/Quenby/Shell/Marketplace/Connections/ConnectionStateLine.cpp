/*
 * Paints a connection's state as a small mark, a sentence and, unless limited to one line, a
 * detail below it. setProps takes in new data: it stores the words, adds or removes the busy
 * indicator, then asks for a new layout and a repaint. sizeHint and paintEvent work from the same
 * fonts, mark column and gap, so a change to one has to be matched in the other.
 */
#include "Shell/Marketplace/Connections/ConnectionStateLine.h"

#include "Design/WorkspaceFont.h"
#include "Shell/Kit/BusyIndicator.h"
#include "Shell/Kit/KitAccessibility.h"
#include "Shell/Kit/KitDecoration.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

using StateLineCase = Marketplace::ConnectionState::Case;
using StateLineToken = WorkspaceTheme::Token;

QFont stateLineSentenceFont()
{
    return WorkspaceFont::font(13.5, QFont::Medium);
}

QFont stateLineDetailFont()
{
    return WorkspaceFont::font(11);
}

// The widest mark's square, so every state's words start at the same place.
constexpr qreal stateLineWidestMark = 9;

} // namespace

ConnectionStateLine::ConnectionStateLine(Props props, QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    KitAccessibility::text(*this);
    setProps(std::move(props));
}

void ConnectionStateLine::setProps(Props props)
{
    m_props = std::move(props);
    m_words = m_props.state.words(m_props.title);
    const bool spins = mark(m_props.state.value).shape == Mark::Shape::spinner;
    // The indicator exists only while a spinning state is shown, and one already there is kept
    // when the props change within that state.
    if (spins && !m_spinner) {
        m_spinner = new BusyIndicator(this);
        m_spinner->setMarkSide(int(stateLineWidestMark));
        KitDecoration::hide(*m_spinner);
        m_spinner->show();
    } else if (!spins && m_spinner) {
        delete m_spinner;
        m_spinner = nullptr;
    }
    const std::optional<QString> shownDetail = detail();
    // Built from detail(), so a detail left out by oneLine isn't read aloud either.
    setAccessibleName(shownDetail ? m_words.text + u", "_s + *shownDetail : m_words.text);
    // Needed here as well as in resizeEvent, since a new state may leave the widget's size as it
    // was.
    placeSpinner();
    updateGeometry();
    update();
}

ConnectionStateLine::Mark ConnectionStateLine::mark(StateLineCase state)
{
    switch (state) {
    case StateLineCase::needsKey:
    case StateLineCase::notConnected:
        return { Mark::Shape::ring, 8, StateLineToken::secondary };
    case StateLineCase::signedIn:
    case StateLineCase::keySaved:
        return { Mark::Shape::dot, 7, StateLineToken::ok };
    case StateLineCase::waiting:
        // Having no colour makes paintEvent skip the mark and leave its space to the indicator.
        return { Mark::Shape::spinner, 9, std::nullopt };
    case StateLineCase::expired:
        return { Mark::Shape::dot, 7, StateLineToken::warnDot };
    case StateLineCase::noSignIn:
        return { Mark::Shape::dot, 7, StateLineToken::text3 };
    }
    // Reached only by a value outside the cases above, which then gets the neutral dot.
    return { Mark::Shape::dot, 7, StateLineToken::text3 };
}

QString ConnectionStateLine::sentence() const
{
    return m_words.text;
}

std::optional<QString> ConnectionStateLine::detail() const
{
    if (m_props.oneLine)
        return std::nullopt;
    return m_words.detail;
}

WorkspaceTheme::Token ConnectionStateLine::sentenceColor() const
{
    return m_props.state.value == StateLineCase::expired ? StateLineToken::warn : StateLineToken::ink;
}

qreal ConnectionStateLine::markColumn() const
{
    return stateLineWidestMark;
}

QRectF ConnectionStateLine::markFrame() const
{
    const qreal frame = mark(m_props.state.value).frame;
    const qreal baseline = QFontMetricsF(stateLineSentenceFont()).ascent();
    // Bottom edge one point below the sentence's baseline.
    const qreal bottom = baseline + 1;
    // Centred in the 9 point column: with an ascent of 13, a 7 point dot has its bottom at 14 and
    // lies at x 1, y 7, while the 9 point spinner lies at x 0, y 5.
    return QRectF((markColumn() - frame) / 2, bottom - frame, frame, frame);
}

QSize ConnectionStateLine::sizeHint() const
{
    const QFontMetricsF sentenceMetrics(stateLineSentenceFont());
    qreal width = sentenceMetrics.horizontalAdvance(m_words.text);
    qreal height = sentenceMetrics.height();
    if (const std::optional<QString> shownDetail = detail()) {
        const QFontMetricsF detailMetrics(stateLineDetailFont());
        width = std::max(width, detailMetrics.horizontalAdvance(*shownDetail));
        height += lineSpacing + detailMetrics.height();
    }
    // Rounded up so that at this width neither line is cut for want of a fraction of a point.
    return QSize(int(std::ceil(markColumn() + gap + width)), int(std::ceil(height)));
}

QSize ConnectionStateLine::minimumSizeHint() const
{
    // The words are cut with "…" rather than pushing the row wider.
    return QSize(int(markColumn() + gap + 24), sizeHint().height());
}

void ConnectionStateLine::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeSpinner();
}

void ConnectionStateLine::placeSpinner()
{
    // Widget geometry is in whole pixels, and toAlignedRect grows outward: a frame from 4.6 to
    // 13.6 becomes 4 to 14, so the indicator isn't clipped.
    if (m_spinner)
        m_spinner->setGeometry(markFrame().toAlignedRect());
}

void ConnectionStateLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const Mark drawn = mark(m_props.state.value);
    if (drawn.color) {
        const QRectF frame = markFrame();
        const QColor color = WorkspaceTheme::color(*drawn.color);
        if (drawn.shape == Mark::Shape::ring) {
            // A line drawn inside the circle's edge.
            const qreal half = ringWidth / 2;
            // A pen is centred on its path, so the circle is drawn in by half the line: at a width
            // of 2, an 8 point frame gets a 6 point path whose outer edge is 8 again.
            painter.setPen(QPen(color, ringWidth));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(frame.adjusted(half, half, -half, -half));
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            painter.drawEllipse(frame);
        }
    }

    const qreal left = markColumn() + gap;
    // Below the width of the mark and gap this would turn negative, so it stops at 0.
    const qreal available = std::max<qreal>(width() - left, 0);
    const QFont sentenceFont = stateLineSentenceFont();
    const QFontMetricsF sentenceMetrics(sentenceFont);
    painter.setFont(sentenceFont);
    painter.setPen(WorkspaceTheme::color(sentenceColor()));
    // drawText at a point takes the baseline, not the top, hence the ascent as y.
    painter.drawText(
        QPointF(left, sentenceMetrics.ascent()), sentenceMetrics.elidedText(m_words.text, Qt::ElideRight, available));

    if (const std::optional<QString> shownDetail = detail()) {
        const QFont detailFont = stateLineDetailFont();
        const QFontMetricsF detailMetrics(detailFont);
        painter.setFont(detailFont);
        painter.setPen(WorkspaceTheme::text3());
        // The same sentence height and spacing that sizeHint adds up, so the detail ends within
        // the hinted height.
        const qreal top = sentenceMetrics.height() + lineSpacing;
        painter.drawText(QPointF(left, top + detailMetrics.ascent()),
            detailMetrics.elidedText(*shownDetail, Qt::ElideRight, available));
    }
}

} // namespace quenby
