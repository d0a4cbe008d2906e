/*
 * Builds a breadcrumb row from a trail of names: the outer crumbs become the words of a single
 * back button, and the last one a label. The button paints itself and works out its own size, and
 * each click runs the back action held in the props. Escape, once bound with answerCancel, clicks
 * that same button, so both ways back take one path. setTrail swaps the words in place and leaves
 * the button, its action and the binding as they are.
 */
#include "Shell/Marketplace/Kit/ItemCrumb.h"

#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitKeys.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitText.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr qreal crumbChevron = 12;
constexpr qreal crumbChevronGap = 10;

// The way back: a left chevron and the outer crumbs, drawn without platform chrome.
class CrumbBackButton final : public QAbstractButton
{
public:
    explicit CrumbBackButton(const QString &words)
    {
        setText(words);
        setFont(WorkspaceFont::font(13.5));
        setCursor(Qt::PointingHandCursor);
        // Tab can reach the button, but a mouse click does not move the focus to it.
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        // The gap counts only when there are words: 70.5 of text gives 12 + 10 + 70.5 = 92.5, so
        // 93 wide, while no text leaves the chevron's 12. paintEvent starts the words at the same
        // 22.
        const qreal textWidth = text().isEmpty() ? 0 : crumbChevronGap + metrics.horizontalAdvance(text());
        return { int(std::ceil(crumbChevron + textWidth)), int(std::ceil(std::max(metrics.height(), crumbChevron))) };
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor color = WorkspaceTheme::secondary();
        const qreal mid = height() / 2.0;
        const QRectF chevron(0, mid - crumbChevron / 2, crumbChevron, crumbChevron);
        // The right-pointing chevron turned half a turn points back.
        painter.save();
        // The origin moves to the chevron's centre before the turn, so it spins in place; without
        // that it would swing around the widget's corner. The rectangle is shifted to match and
        // runs from -6 to 6 both ways.
        painter.translate(chevron.center());
        painter.rotate(180);
        KitIcon::paint(painter, KitGlyph::chevronRight, chevron.translated(-chevron.center()), color);
        // Puts the coordinates back, or the words would be drawn upside down as well.
        painter.restore();
        if (text().isEmpty())
            return;
        painter.setPen(color);
        painter.setFont(font());
        const QRectF words(crumbChevron + crumbChevronGap, 0, width() - crumbChevron - crumbChevronGap, height());
        painter.drawText(words, Qt::AlignLeft | Qt::AlignVCenter, text());
    }
};

} // namespace

ItemCrumb::ItemCrumb(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    using namespace KitLayout;
    KitIdentity::setIdentifier(*this, u"item-crumb"_s);
    m_back = new CrumbBackButton(backText(m_props.trail));
    KitIdentity::set(*m_back, u"item-crumb-back"_s, u"Back"_s);
    connect(m_back, &QAbstractButton::clicked, this, [this] {
        // The action is looked up at click time and may be empty, in which case the click does
        // nothing.
        if (m_props.back)
            m_props.back();
    });
    const QString item = m_props.trail.isEmpty() ? QString() : m_props.trail.last();
    m_item = KitText::label(item, WorkspaceFont::font(13.5, QFont::Medium), &WorkspaceTheme::ink);
    // The stretch takes the spare width, so the button and the item stay together at the leading
    // edge.
    Row({ Aligned { m_back, Qt::AlignVCenter }, Aligned { m_item, Qt::AlignVCenter }, Stretch {} }, spacing)
        .attachTo(this);
}

QShortcut *ItemCrumb::answerCancel(QWidget &scope)
{
    // The binding is made on the scope, not on this row, so it may outlast the button; the
    // QPointer is then null and Escape does nothing.
    return KitKeys::bind(scope, QKeySequence(Qt::Key_Escape), [button = QPointer<QAbstractButton>(m_back)] {
        if (button)
            button->click();
    });
}

void ItemCrumb::setTrail(QStringList trail)
{
    // An unchanged trail returns early and causes no new layout.
    if (trail == m_props.trail)
        return;
    m_props.trail = std::move(trail);
    m_back->setText(backText(m_props.trail));
    // The button's size hint depends on its words, so the layout has to measure it again.
    m_back->updateGeometry();
    m_item->setText(m_props.trail.isEmpty() ? QString() : m_props.trail.last());
}

// The trail "My library", "Skills", "Notes" gives "My library / Skills /". The length is held at
// zero or more, because an empty trail would otherwise ask for -1 crumbs, which mid() takes to
// mean all that remain.
QString ItemCrumb::backText(const QStringList &trail)
{
    // Even a trail of one crumb, or none, keeps the closing slash: the way back always reads
    // as a path.
    return trail.mid(0, std::max(qsizetype(0), trail.size() - 1)).join(u" / "_s) + u" /"_s;
}

} // namespace quenby
