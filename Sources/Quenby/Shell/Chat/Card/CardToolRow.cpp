/*
 * Paints one tool call by hand on a single line; the spinner is its only child widget. setProps()
 * splits the summary into a CardToolLine, which the size hints and paintEvent() then read.
 * Painting uses up the width from both ends, the glyph at the left and the spinner and aside at
 * the right, and shownText() fits the verb and subject into what remains. Both hints and
 * paintEvent() add up the same paddings, so a change to one belongs in the others too.
 */
#include "Shell/Chat/Card/CardToolRow.h"

#include "Conversation/TeamToolWords.h"
#include "Shell/Kit/BusyIndicator.h"
#include "Shell/Kit/KitAccessibility.h"
#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// The gap kept after the summary, even when no aside or spinner follows. Both size hints count it
// and paintEvent() takes it off the summary's room.
constexpr qreal cardToolLeastSpace = 6;

QFont cardToolFont(QFont::Weight weight = QFont::Normal)
{
    return WorkspaceFont::mono(CardToolRow::textSize, weight);
}

} // namespace

CardToolRow::CardToolRow(Props props, QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    KitAccessibility::text(*this);
    m_spinner = new BusyIndicator(this);
    KitDecoration::hide(*m_spinner);
    // Needs the spinner to exist already, since setProps() shows or hides it and moves it.
    setProps(std::move(props));
}

CardToolRow::~CardToolRow() = default;

// The kinds are matched exactly, including case; one that is not listed, or is empty, gets the
// code glyph.
KitGlyph CardToolRow::glyph(const ConversationTool &tool)
{
    if (TeamToolWords::name(tool.title))
        return KitGlyph::teams;
    const QString &kind = tool.tool;
    if (kind == u"edit"_s || kind == u"write"_s || kind == u"delete"_s || kind == u"move"_s)
        return KitGlyph::edit;
    if (kind == u"read"_s)
        return KitGlyph::file;
    if (kind == u"search"_s || kind == u"fetch"_s)
        return KitGlyph::search;
    return KitGlyph::code;
}

WorkspaceTheme::Token CardToolRow::verbColor(const QString &status)
{
    return status == u"failed"_s ? WorkspaceTheme::Token::bad : WorkspaceTheme::Token::ink;
}

WorkspaceTheme::Token CardToolRow::subjectColor(const CardToolLine &line, const QString &status)
{
    return status == u"failed"_s && !line.verb ? WorkspaceTheme::Token::bad : WorkspaceTheme::Token::secondary;
}

WorkspaceTheme::Token CardToolRow::asideColor(std::optional<CardToolLine::AsideKind> kind)
{
    // An empty optional equals neither kind, so it falls through to the third-level text colour.
    if (kind == CardToolLine::AsideKind::result)
        return WorkspaceTheme::Token::ok;
    if (kind == CardToolLine::AsideKind::failed)
        return WorkspaceTheme::Token::bad;
    return WorkspaceTheme::Token::text3;
}

void CardToolRow::setProps(Props props)
{
    m_props = std::move(props);
    m_line = CardToolLine::of(m_props.tool.summary, m_props.tool.status);
    setAccessibleName(m_props.tool.summary.trimmed());
    m_spinner->setVisible(runs());
    placeSpinner();
    updateGeometry();
    update();
}

bool CardToolRow::runs() const
{
    // A pending call counts as running, so it has the spinner and the room kept for it.
    return m_props.tool.status == u"running"_s || m_props.tool.status == u"pending"_s;
}

qreal CardToolRow::asideWidth() const
{
    return m_line.aside ? QFontMetricsF(cardToolFont()).horizontalAdvance(*m_line.aside) : 0;
}

std::pair<QString, QString> CardToolRow::shownText(qreal width) const
{
    // The space after the verb belongs to the verb's part and is measured in its semibold face, as
    // it is when painted.
    const QString verb = m_line.verb ? *m_line.verb + u' ' : QString();
    const QFontMetricsF bold(cardToolFont(QFont::DemiBold));
    const QFontMetricsF regular(cardToolFont());
    if (bold.horizontalAdvance(verb) + regular.horizontalAdvance(m_line.subject) <= width)
        return { verb, m_line.subject };
    // The two parts are cut as one line, in the middle; what is left of the verb stays bold.
    const QString cut = regular.elidedText(verb + m_line.subject, Qt::ElideMiddle, width);
    // Finds how much of the verb survived the cut. "Read " and "src/main.cpp" cut to "Read
    // sr…n.cpp" split into "Read " and "sr…n.cpp"; cut to "Re…cpp" they split into "Re" and
    // "…cpp", as the ellipsis ends the match. An empty cut gives two empty parts.
    qsizetype lead = 0;
    while (lead < verb.size() && lead < cut.size() && cut.at(lead) == verb.at(lead))
        ++lead;
    return { cut.left(lead), cut.mid(lead) };
}

QSize CardToolRow::sizeHint() const
{
    const QFontMetricsF regular(cardToolFont());
    const QFontMetricsF bold(cardToolFont(QFont::DemiBold));
    const QString verb = m_line.verb ? *m_line.verb + u' ' : QString();
    // Without aside or spinner the fixed part is 18 + 12 + 8 + 6 = 44 points, and the text comes
    // on top of that.
    qreal width = horizontalPadding * 2 + glyphSize + spacing + bold.horizontalAdvance(verb)
        + regular.horizontalAdvance(m_line.subject) + cardToolLeastSpace;
    if (m_line.aside)
        width += asideWidth();
    if (runs())
        width += spacing + BusyIndicator::side;
    // The spinner counts towards the height only while the call runs, so the hint can change with
    // the status; setProps() calls updateGeometry() for that reason.
    const qreal line = std::max({ regular.height(), glyphSize, runs() ? qreal(BusyIndicator::side) : 0.0 });
    return QSize(int(std::ceil(width)), int(std::ceil(line)) + verticalPadding * 2);
}

QSize CardToolRow::minimumSizeHint() const
{
    // The summary gives way first; the glyph, the aside and the spinner keep their room.
    const qreal width = horizontalPadding * 2 + glyphSize + spacing + cardToolLeastSpace + asideWidth()
        + (runs() ? spacing + BusyIndicator::side : 0);
    return QSize(int(std::ceil(width)), sizeHint().height());
}

void CardToolRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeSpinner();
}

void CardToolRow::placeSpinner()
{
    // Measured from the right edge, in the very room that paintEvent() leaves free while the call
    // runs. It depends on the widget's size and so is repeated on each resize.
    m_spinner->move(width() - horizontalPadding - BusyIndicator::side, (height() - BusyIndicator::side) / 2);
}

void CardToolRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF box(rect());
    painter.fillPath(KitShape::roundedRect(box, radius), WorkspaceTheme::surfaceHead());
    KitShape::strokeInside(painter, box, radius, WorkspaceTheme::line(), 1);

    const qreal middle = box.height() / 2;
    qreal x = horizontalPadding;
    KitIcon::paint(painter, glyph(m_props.tool), QRectF(x, middle - glyphSize / 2, glyphSize, glyphSize),
        WorkspaceTheme::secondary());
    x += glyphSize + spacing;

    // `right` moves leftwards as things are placed. In a row 200 wide with an aside of 30 and no
    // spinner it goes from 191 to 161 and then 155; with x at 29 the summary gets 126 points.
    qreal right = box.width() - horizontalPadding;
    if (runs())
        right -= BusyIndicator::side + spacing;
    if (m_line.aside) {
        const qreal aside = asideWidth();
        painter.setFont(cardToolFont());
        painter.setPen(WorkspaceTheme::color(asideColor(m_line.asideKind)));
        painter.drawText(
            QRectF(right - aside, 0, aside, box.height()), Qt::AlignRight | Qt::AlignVCenter, *m_line.aside);
        right -= aside;
    }
    right -= cardToolLeastSpace;

    // Below the minimum width the two edges can cross, so the room is held at zero.
    const auto [verb, subject] = shownText(std::max(right - x, 0.0));
    if (!verb.isEmpty()) {
        const QFont bold = cardToolFont(QFont::DemiBold);
        painter.setFont(bold);
        painter.setPen(WorkspaceTheme::color(verbColor(m_props.tool.status)));
        painter.drawText(QRectF(x, 0, right - x, box.height()), Qt::AlignLeft | Qt::AlignVCenter, verb);
        // Moves on by the semibold width, space included, so the subject starts right where the
        // verb ends.
        x += QFontMetricsF(bold).horizontalAdvance(verb);
    }
    painter.setFont(cardToolFont());
    painter.setPen(WorkspaceTheme::color(subjectColor(m_line, m_props.tool.status)));
    painter.drawText(QRectF(x, 0, std::max(right - x, 0.0), box.height()), Qt::AlignLeft | Qt::AlignVCenter, subject);
}

} // namespace quenby
