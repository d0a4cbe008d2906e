/*
 * Draws a library item's state as either a dot with words or a tinted pill, and sizes the widget
 * to fit. The tone picks the form through isPill, and the colours, font, wording and width all
 * branch on that same test, so measuring and painting agree. Dot tones take their look from one
 * table, while pill tones use a single theme colour for text, tint and edge. setState replaces
 * text and tone together and drops the cached width before asking for a new layout and repaint.
 */
#include "Shell/Library/LibraryState.h"

#include "Presentation/LabelCase.h"
#include "Shell/Kit/KitAccessibility.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace quenby {

namespace {

struct DotLook
{
    LibraryState::Tone tone;
    WorkspaceTheme::Token dot;
    WorkspaceTheme::Token text;
    QFont::Weight weight;
};

// The dot form's colours and weights, one line per tone.
constexpr DotLook dotLooks[] = {
    { LibraryState::Tone::running, WorkspaceTheme::Token::coral, WorkspaceTheme::Token::ink, QFont::Normal },
    { LibraryState::Tone::ok, WorkspaceTheme::Token::ok, WorkspaceTheme::Token::ink, QFont::Normal },
    { LibraryState::Tone::warn, WorkspaceTheme::Token::warnDot, WorkspaceTheme::Token::warn, QFont::Medium },
    { LibraryState::Tone::bad, WorkspaceTheme::Token::bad, WorkspaceTheme::Token::bad, QFont::Medium },
    { LibraryState::Tone::none, WorkspaceTheme::Token::lineStrong, WorkspaceTheme::Token::ink, QFont::Normal },
};

// Finds a tone's entry by search, so the table's order need not follow the enum. A tone without an
// entry gets the last one, index 4, which must stay the none look if entries are added.
const DotLook &dotLook(LibraryState::Tone tone)
{
    for (const DotLook &look : dotLooks) {
        if (look.tone == tone)
            return look;
    }
    return dotLooks[4];
}

} // namespace

LibraryState::LibraryState(const QString &text, Tone tone, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_tone(tone)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    KitIdentity::setLabel(*this, shownText());
    KitAccessibility::text(*this);
}

// An unchanged state returns early, which spares a layout pass. Otherwise both members are set
// before shownText() is read, since the wording depends on the tone as well as the text.
void LibraryState::setState(const QString &text, Tone tone)
{
    if (text == m_text && tone == m_tone)
        return;
    m_text = text;
    m_tone = tone;
    // Any negative value means not measured; without this reset the size hint would keep the old
    // words' width.
    m_natural = -1;
    KitIdentity::setLabel(*this, shownText());
    updateGeometry();
    update();
}

bool LibraryState::isPill(Tone tone)
{
    return tone == Tone::update || tone == Tone::accent;
}

QString LibraryState::shownText() const
{
    return isPill(m_tone) ? labelCase(m_text) : m_text;
}

QColor LibraryState::markColor(Tone tone)
{
    switch (tone) {
    case Tone::update:
        return WorkspaceTheme::info();
    case Tone::accent:
        return WorkspaceTheme::accent();
    default:
        return WorkspaceTheme::color(dotLook(tone).dot);
    }
}

QColor LibraryState::textColor(Tone tone)
{
    return isPill(tone) ? markColor(tone) : WorkspaceTheme::color(dotLook(tone).text);
}

QFont LibraryState::textFont() const
{
    return WorkspaceFont::font(12.5, isPill(m_tone) ? QFont::Medium : dotLook(m_tone).weight);
}

// Words 50 wide give 50 + 2 * 6 = 62 in a pill and 7 + 6 + 50 = 63 beside a dot.
qreal LibraryState::naturalWidth() const
{
    if (m_natural >= 0)
        return m_natural;
    const qreal words = QFontMetricsF(textFont()).horizontalAdvance(shownText());
    m_natural = isPill(m_tone) ? words + 2 * pillPadding : dotSize + dotGap + words;
    return m_natural;
}

QSize LibraryState::sizeHint() const
{
    const qreal height = isPill(m_tone) ? pillHeight : std::max(dotSize, QFontMetricsF(textFont()).height());
    // Rounded up, so a fraction of a pixel never makes the dot form elide its words at its natural
    // size.
    return QSize(int(std::ceil(naturalWidth())), int(std::ceil(height)));
}

QSize LibraryState::minimumSizeHint() const
{
    return sizeHint();
}

void LibraryState::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(textFont());
    const QRectF box = rect();
    const QColor mark = markColor(m_tone);
    if (isPill(m_tone)) {
        QColor tint = mark;
        // Scales the mark's own alpha instead of replacing it: an opaque mark gives a 0.1 fill
        // and, below, a 0.35 edge.
        tint.setAlphaF(mark.alphaF() * 0.1f);
        painter.fillPath(KitShape::roundedRect(box, pillRadius), tint);
        QColor edge = mark;
        edge.setAlphaF(mark.alphaF() * 0.35f);
        KitShape::strokeInside(painter, box, pillRadius, edge);
        painter.setPen(mark);
        painter.drawText(box.adjusted(pillPadding, 0, -pillPadding, 0), Qt::AlignCenter, shownText());
        return;
    }
    const QPointF centre(dotSize / 2, box.height() / 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(mark);
    painter.drawEllipse(centre, dotSize / 2, dotSize / 2);
    painter.setPen(textColor(m_tone));
    // A cell narrower than the words (a long "now" line in a list row) cuts them with an
    // ellipsis rather than mid-letter.
    const QRectF words = box.adjusted(dotSize + dotGap, 0, 0, 0);
    const QString shown = QFontMetricsF(textFont()).elidedText(m_text, Qt::ElideRight, words.width());
    painter.drawText(words, Qt::AlignLeft | Qt::AlignVCenter, shown);
}

} // namespace quenby
