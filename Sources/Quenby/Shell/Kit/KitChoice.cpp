/*
 * Lays out, paints and handles clicks for an option card, all from one set of props. geometryFor
 * stacks title row, detail and extra content for a given width, and the height, the painting, the
 * title origin and the extra's placement are all read from it, so a change there moves them
 * together. A mouse click needs a press and a release inside the rounded shape before it reaches
 * activate, which assistive technology calls through KitChoiceAccessible. Selection is just read
 * from the props, so the card changes its look when setProps brings new ones.
 */
#include "Shell/Kit/KitChoice.h"

#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr qreal choiceColumnSpacing = 2;
constexpr qreal choiceTitleSpacing = 6;
constexpr qreal choiceGlyphSize = 15;
constexpr qreal choiceSmallestColumn = 60;
constexpr int choiceWrapFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

QFont choiceTitleFont()
{
    return WorkspaceFont::font(13.5, QFont::DemiBold);
}

QFont choiceDetailFont()
{
    return WorkspaceFont::font(12.5);
}

QSizeF choiceWrapped(const QFont &font, const QString &text, qreal width)
{
    // The 1e6 height leaves the text room for as many lines as it needs, and a width of at least 1
    // keeps the wrapping bounds valid on very narrow cards.
    return QFontMetricsF(font).boundingRect(QRectF(0, 0, std::max<qreal>(1, width), 1e6), choiceWrapFlags, text).size();
}

qreal choiceColumnLeft()
{
    // 12 + 15 + 10 puts the text column at 37.
    return KitChoice::sidePadding + KitChoice::markSize + KitChoice::markSpacing;
}

// The card to assistive technology: one button named by its title, described by its
// detail, selected while chosen, holding its extra content.
class KitChoiceAccessible final : public QAccessibleWidget
{
public:
    explicit KitChoiceAccessible(KitChoice *choice)
        : QAccessibleWidget(choice, QAccessible::Button)
    { }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name) {
            // An accessible name set on the widget wins over the title.
            const QString name = widget()->accessibleName();
            return name.isEmpty() ? choice()->props().title : name;
        }
        if (kind == QAccessible::Description)
            return choice()->props().detail.value_or(QString());
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = choice()->props().selected;
        // The card's disabled flag is kept in its props and not passed on to the widget, so the
        // widget's state alone would miss it.
        state.disabled = state.disabled || choice()->props().disabled;
        return state;
    }

    QStringList actionNames() const override { return { pressAction() }; }

    void doAction(const QString &name) override
    {
        if (name == pressAction())
            choice()->activate();
    }

private:
    [[nodiscard]] KitChoice *choice() const { return static_cast<KitChoice *>(widget()); }
};

// Qt offers the factory objects of other classes too; a null answer leaves those that are not
// cards to other factories.
QAccessibleInterface *kitChoiceAccessible(const QString &, QObject *object)
{
    if (auto *choice = qobject_cast<KitChoice *>(object))
        return new KitChoiceAccessible(choice);
    return nullptr;
}

} // namespace

KitChoice::KitChoice(Props props, QWidget *parent)
    : QWidget(parent)
{
    // The static local runs the lambda once, with the first card, so further cards do not install
    // the factory again.
    static const bool accessible = [] {
        QAccessible::installFactory(kitChoiceAccessible);
        return true;
    }();
    Q_UNUSED(accessible);
    setFocusPolicy(Qt::NoFocus);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setProps(std::move(props));
}

void KitChoice::setProps(Props props)
{
    QWidget *previous = m_extra;
    m_props = std::move(props);
    if (previous != m_props.extra) {
        delete previous;
        m_extra = m_props.extra;
        if (m_extra) {
            m_extra->setParent(this);
            m_extra->show();
        }
    }
    paintExtraForeground();
    updateGeometry();
    placeExtra();
    update();
}

void KitChoice::activate()
{
    if (m_props.disabled || !m_props.action)
        return;
    // The action may replace this card's props (or the card itself): run a copy.
    const std::function<void()> action = m_props.action;
    action();
}

void KitChoice::paintExtraForeground()
{
    if (!m_extra)
        return;
    // The extra content keeps the ink colour when the card is disabled or selected.
    QPalette palette = m_extra->palette();
    // Labels, text views and buttons draw their words with different roles, so all three are set.
    for (const QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        palette.setColor(role, WorkspaceTheme::ink());
    m_extra->setPalette(palette);
}

QSizeF KitChoice::extraSize(qreal columnWidth) const
{
    if (!m_extra || m_extra->isHidden())
        return {};
    // Sized by its frame: a piece with a ring outside its edge keeps the ring's band around
    // the frame, over the card's padding, as in any kit layout.
    const int twice = 2 * KitOutsetItem::band(*m_extra);
    // Hints include the band on both sides, so it comes off to give the frame: with a band of 14,
    // a hint of 128 by 68 means 100 by 40. In an 80-point column the width drops to 80, and a
    // height by width is asked for 108 points, then loses 28 again.
    const QSize hint = m_extra->sizeHint().expandedTo(m_extra->minimumSizeHint()) - QSize(twice, twice);
    const bool spans = m_extra->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag;
    const qreal width = spans ? columnWidth : std::min<qreal>(hint.width(), columnWidth);
    const qreal height
        = m_extra->hasHeightForWidth() ? m_extra->heightForWidth(int(width) + twice) - twice : hint.height();
    return QSizeF(width, std::max<qreal>(height, 0));
}

// Works downwards, with bottom marking the end of the last part placed. At 300 points wide the
// column starts at 37 and is 251 wide; a glyph with its gap takes 21, so the title wraps at 230
// while the detail keeps the full 251.
KitChoice::Geometry KitChoice::geometryFor(qreal width) const
{
    Geometry g;
    const qreal left = choiceColumnLeft();
    const qreal column = std::max<qreal>(1, width - left - sidePadding);
    const qreal glyphRoom = m_props.glyph ? choiceGlyphSize + choiceTitleSpacing : 0;
    const QSizeF title = choiceWrapped(choiceTitleFont(), m_props.title, column - glyphRoom);
    // The taller of title and glyph sets the row, and both are centred in it, so a one-line title
    // stays level with its glyph.
    const qreal rowHeight = std::max(title.height(), m_props.glyph ? choiceGlyphSize : 0.0);
    g.titleRow = QRectF(left, endPadding, column, rowHeight);
    if (m_props.glyph)
        g.glyph = QRectF(left, endPadding + (rowHeight - choiceGlyphSize) / 2, choiceGlyphSize, choiceGlyphSize);
    g.title
        = QRectF(left + glyphRoom, endPadding + (rowHeight - title.height()) / 2, column - glyphRoom, title.height());
    qreal bottom = g.titleRow.bottom();
    if (m_props.detail) {
        const QSizeF detail = choiceWrapped(choiceDetailFont(), *m_props.detail, column);
        g.detail = QRectF(left, bottom + choiceColumnSpacing, column, detail.height());
        bottom = g.detail.bottom();
    }
    if (m_extra && !m_extra->isHidden()) {
        const QSizeF extra = extraSize(column);
        // On a whole point: the content is a widget of its own.
        g.extra = QRectF(QPointF(left, std::ceil(bottom + choiceColumnSpacing)), extra);
        bottom = g.extra.bottom();
    }
    // The mark sets the least height, 11 + 2 + 15 + 11 = 39, for cards whose text ends above it.
    g.height = std::max(bottom, endPadding + markTop + markSize) + endPadding;
    return g;
}

QRectF KitChoice::mark() const
{
    return QRectF(sidePadding, endPadding + markTop, markSize, markSize);
}

QPointF KitChoice::titleOrigin() const
{
    return geometryFor(width()).title.topLeft();
}

QSize KitChoice::sizeHint() const
{
    qreal column = QFontMetricsF(choiceTitleFont()).horizontalAdvance(m_props.title);
    if (m_props.glyph)
        column += choiceGlyphSize + choiceTitleSpacing;
    // At a wrap width of 1e6 the detail breaks just at its own line ends, so its longest line
    // counts.
    if (m_props.detail)
        column = std::max(column, choiceWrapped(choiceDetailFont(), *m_props.detail, 1e6).width());
    if (m_extra && !m_extra->isHidden())
        column = std::max<qreal>(column, extraSize(1e6).width());
    const int width = int(std::ceil(choiceColumnLeft() + column + sidePadding));
    return QSize(width, heightForWidth(width));
}

QSize KitChoice::minimumSizeHint() const
{
    // 37 + 60 + 12 gives 109 points; the height is taken at that width and so includes the
    // wrapping it forces.
    const int width = int(std::ceil(choiceColumnLeft() + choiceSmallestColumn + sidePadding));
    return QSize(width, heightForWidth(width));
}

int KitChoice::heightForWidth(int width) const
{
    return int(std::ceil(geometryFor(width).height));
}

bool KitChoice::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildRemoved:
        // Extra content deleted by its page: the props must not keep naming it.
        if (!m_extra)
            m_props.extra = nullptr;
        [[fallthrough]];
    case QEvent::LayoutRequest:
        // The extra content asked for another size, or went away.
        updateGeometry();
        placeExtra();
        break;
    case QEvent::PaletteChange:
    case QEvent::ApplicationPaletteChange:
        // The new palette goes on the extra content and not on the card, so this does not set off
        // another change event here.
        paintExtraForeground();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void KitChoice::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The column follows the card's width, so rewrapped texts may push the extra content up or
    // down.
    placeExtra();
}

void KitChoice::placeExtra()
{
    if (!m_extra)
        return;
    const int band = KitOutsetItem::band(*m_extra);
    const QRectF frame = geometryFor(width()).extra;
    // Whole points, keeping the content's own size (the texts above end at fractions).
    const QRect placed(qRound(frame.left()), qRound(frame.top()), qRound(frame.width()), qRound(frame.height()));
    // The geometry grows by the band, which puts the extra's frame, not its outer rectangle, on
    // the column.
    m_extra->setGeometry(placed.adjusted(-band, -band, band, band));
}

bool KitChoice::inCard(const QPointF &position) const
{
    // Points in the square corners beyond the rounding are outside the card.
    return KitShape::roundedRect(QRectF(rect()), radius).contains(position);
}

void KitChoice::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !inCard(event->position())) {
        event->ignore();
        return;
    }
    m_pressedInside = true;
    event->accept();
}

void KitChoice::mouseReleaseEvent(QMouseEvent *event)
{
    const bool clicked = m_pressedInside && event->button() == Qt::LeftButton && inCard(event->position());
    // Cleared before activate, since the action may delete the card; nothing after that call
    // touches a member.
    m_pressedInside = false;
    event->accept();
    if (clicked)
        activate();
}

void KitChoice::paintEvent(QPaintEvent *)
{
    namespace Theme = WorkspaceTheme;
    const bool disabled = m_props.disabled;
    const bool selected = m_props.selected;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF card(rect());
    painter.fillPath(KitShape::roundedRect(card, radius),
        disabled       ? Theme::disabledBG()
            : selected ? Theme::selected()
                       : Theme::surface());
    KitShape::strokeInside(painter, card, radius,
        disabled       ? Theme::line()
            : selected ? Theme::outline()
                       : Theme::lineStrong(),
        selected && !disabled ? 2 : 1);

    // The radio mark: a ring drawn inside the circle's edge; selected, it is so thick it
    // reads as a filled dot.
    const qreal ring = selected && !disabled ? 5 : 1.5;
    const QColor ringColor = disabled ? Theme::textOff() : selected ? Theme::coral() : Theme::outline();
    painter.setPen(QPen(ringColor, ring));
    painter.setBrush(Qt::NoBrush);
    // Moved in by half the pen, the outer edge stays on the 15-point circle: a pen of 5 leaves a
    // hole 5 across, one of 1.5 leaves 12.
    painter.drawEllipse(mark().adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));

    const Geometry g = geometryFor(width());
    const QColor foreground = disabled ? Theme::textOff() : Theme::ink();
    if (m_props.glyph)
        KitIcon::paint(painter, *m_props.glyph, g.glyph, choiceGlyphSize, foreground);
    painter.setPen(foreground);
    painter.setFont(choiceTitleFont());
    // Uses the font and flags choiceWrapped measured with, so the lines fit their rectangle.
    painter.drawText(g.title, choiceWrapFlags, m_props.title);
    if (m_props.detail) {
        painter.setPen(disabled ? Theme::textOff() : Theme::secondary());
        painter.setFont(choiceDetailFont());
        painter.drawText(g.detail, choiceWrapFlags, *m_props.detail);
    }
}

} // namespace quenby
