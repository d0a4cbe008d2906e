/*
 * Lays out and paints a shelf's heading words, with a real child button for the link at the
 * trailing end. setProps() feeds both sides: it builds the accessible name from the words and
 * sizes, shows and places the link. Painting asks drawn() which words fit beside the link, then
 * draws them from left to right. The words and the link share baseline(), which depends on the
 * widget's height, so the link is placed again on every resize.
 */
#include "Shell/Marketplace/Kit/ShelfHeader.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Library/Marketplace.h"
#include "Shell/Kit/KitAccessibility.h"
#include "Shell/Kit/KitIdentity.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

QFont shelfTitleFont()
{
    return WorkspaceFont::font(17, QFont::DemiBold);
}

QFont shelfSmallFont()
{
    return WorkspaceFont::font(13);
}

// The link: its words in the accent colour, no chrome.
class ShelfLinkButton final : public QAbstractButton
{
public:
    ShelfLinkButton()
    {
        setFont(WorkspaceFont::font(13, QFont::Medium));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        // Makes Qt repaint on entering and leaving, which the hover colour in paintEvent() depends
        // on.
        setAttribute(Qt::WA_Hover);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        return { int(std::ceil(metrics.horizontalAdvance(text()))), int(std::ceil(metrics.height())) };
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(underMouse() || hasFocus() ? WorkspaceTheme::accentTextHover() : WorkspaceTheme::accent());
        // The words start at the font's ascent with no padding above, so placeLink() can align
        // baselines by subtracting that same ascent.
        painter.drawText(QPointF(0, QFontMetricsF(font()).ascent()), text());
    }
};

} // namespace

ShelfHeader::ShelfHeader(Props props, QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    KitAccessibility::text(*this);
    m_link = new ShelfLinkButton;
    m_link->setParent(this);
    KitIdentity::setIdentifier(*m_link, u"shelf-link"_s);
    // The action is looked up at click time, so setProps() can replace it without connecting
    // again, and a link without an action does nothing.
    connect(m_link, &QAbstractButton::clicked, this, [this] {
        if (m_props.action)
            m_props.action();
    });
    setProps(std::move(props));
}

void ShelfHeader::setProps(Props props)
{
    m_props = std::move(props);
    QStringList words { m_props.title };
    if (m_props.count)
        words.append(Marketplace::count(*m_props.count));
    if (m_props.line)
        words.append(*m_props.line);
    setAccessibleName(words.join(u", "_s));
    m_link->setText(m_props.link.value_or(QString()));
    m_link->setAccessibleName(m_link->text());
    m_link->setVisible(m_props.link.has_value());
    // Resizes the button to its new words before it is placed; without a link, placeLink() returns
    // early and leaves the hidden button where it was.
    m_link->adjustSize();
    placeLink();
    updateGeometry();
    update();
}

// The link's height counts even while it is hidden, so headers are equally tall with or without a
// link.
int ShelfHeader::lineHeight() const
{
    return int(std::ceil(std::max(QFontMetricsF(shelfTitleFont()).height(), qreal(m_link->sizeHint().height()))));
}

// Centres the title's line box and steps down to its baseline: a height of 30 with a title 22 high
// and an ascent of 17 gives 4 + 17 = 21.
qreal ShelfHeader::baseline() const
{
    const QFontMetricsF title(shelfTitleFont());
    return (height() - title.height()) / 2 + title.ascent();
}

int ShelfHeader::linkWidth() const
{
    return m_props.link ? m_link->sizeHint().width() : 0;
}

ShelfHeader::Drawn ShelfHeader::drawn() const
{
    const QFontMetricsF title(shelfTitleFont());
    const QFontMetricsF small(shelfSmallFont());
    Drawn drawn { m_props.title, m_props.count ? Marketplace::count(*m_props.count) : QString(),
        m_props.line.value_or(QString()) };
    const qreal reserved = m_props.link ? minimumGap + linkWidth() : 0;
    const qreal room = width() - reserved;
    const qreal countWidth = m_props.count ? spacing + small.horizontalAdvance(drawn.count) : 0;
    // What remains once title and count are whole. At width 300 with a 50-point link, 58 is
    // reserved and room is 242; a title of 100 and a count taking 40 leave 102, so the line may
    // use 92 after its own spacing. With less than 1 point the line is dropped; below 0 the title
    // is cut too.
    const qreal left = room - title.horizontalAdvance(drawn.title) - countWidth;
    // The line gives way first, then the title; the count stays whole.
    if (m_props.line)
        drawn.line = left - spacing >= 1 ? small.elidedText(drawn.line, Qt::ElideRight, left - spacing) : QString();
    if (left < 0)
        drawn.title = title.elidedText(drawn.title, Qt::ElideRight, std::max(qreal(0), room - countWidth));
    return drawn;
}

QSize ShelfHeader::sizeHint() const
{
    const QFontMetricsF title(shelfTitleFont());
    const QFontMetricsF small(shelfSmallFont());
    qreal width = title.horizontalAdvance(m_props.title);
    if (m_props.count)
        width += spacing + small.horizontalAdvance(Marketplace::count(*m_props.count));
    if (m_props.line)
        width += spacing + small.horizontalAdvance(*m_props.line);
    if (m_props.link)
        width += minimumGap + linkWidth();
    return { int(std::ceil(width)), lineHeight() };
}

QSize ShelfHeader::minimumSizeHint() const
{
    return { m_props.link ? minimumGap + linkWidth() : 0, lineHeight() };
}

void ShelfHeader::resizeEvent(QResizeEvent *)
{
    placeLink();
}

void ShelfHeader::placeLink()
{
    if (!m_props.link)
        return;
    // The link's words sit on the title's baseline.
    const QSize size = m_link->sizeHint();
    const qreal linkAscent = QFontMetricsF(m_link->font()).ascent();
    // Top edge such that both baselines meet: a baseline of 21 and a link ascent of 13 put the
    // button at y 8.
    m_link->setGeometry(width() - size.width(), int(std::lround(baseline() - linkAscent)), size.width(), size.height());
}

void ShelfHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Drawn words = drawn();
    const qreal base = baseline();
    qreal x = 0;
    // Draws one part and moves x past it and the spacing. An empty part takes no room, so a line
    // without a count follows the title directly.
    const auto drawPart = [&](const QString &text, const QFont &font, const QColor &color) {
        if (text.isEmpty())
            return;
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(QPointF(x, base), text);
        x += QFontMetricsF(font).horizontalAdvance(text) + spacing;
    };
    drawPart(words.title, shelfTitleFont(), WorkspaceTheme::ink());
    drawPart(words.count, shelfSmallFont(), WorkspaceTheme::secondary());
    drawPart(words.line, shelfSmallFont(), WorkspaceTheme::secondary());
}

} // namespace quenby
