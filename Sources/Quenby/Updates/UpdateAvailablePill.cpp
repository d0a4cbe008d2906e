/*
 * Draws a capsule-shaped button from the updater's state and hands its clicks back to the updater.
 * The constructor and two updater signals lead to refresh(), which hides the button or gives it a
 * new title, tooltip and size. Sizing and painting share the same constants, title font and mark
 * size, so a pill as wide as its hint has room for the whole title. Hover changes only the fill's
 * opacity, and an override can stand in for the pointer.
 */
#include "Updates/UpdateAvailablePill.h"

#include "Lifecycle/UpdatePill.h"
#include "Shell/Kit/SymbolImage.h"
#include "Updates/AppUpdater.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

constexpr int pillHeight = 20;
constexpr qreal sidePadding = 8;
constexpr qreal markSpacing = 4;
constexpr qreal fontPoints = 11;
constexpr qreal borderWidth = 0.5;
constexpr qreal restingFill = 0.75;

QFont titleFont()
{
    return WorkspaceFont::font(fontPoints, QFont::Medium);
}

// The mark is drawn at the height of the symbol font's letters.
qreal markSide()
{
    // sizeHint(), minimumSizeHint() and paintEvent() all take the mark's size from here, so the
    // space reserved and the space drawn stay equal.
    return QFontMetricsF(WorkspaceFont::font(fontPoints, QFont::DemiBold)).height() * 0.8;
}

// The version comes from the update feed: shown as written, never read as markup.
QString plainToolTip(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    // Escaping makes a tag such as <b> show as its three characters, and the pre style keeps runs
    // of spaces that rich text would collapse.
    return u"<p style=\"white-space:pre\">"_s + text.toHtmlEscaped() + u"</p>"_s;
}

} // namespace

UpdateAvailablePill::UpdateAvailablePill(AppUpdater &updates, QWidget *parent)
    : QAbstractButton(parent)
    , m_updates(&updates)
{
    setObjectName(u"update-available-pill"_s);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFont(titleFont());
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_updates)
            m_updates->check();
    });
    connect(&updates, &AppUpdater::availableVersionChanged, this, &UpdateAvailablePill::refresh);
    connect(&updates, &AppUpdater::isInstallingChanged, this, &UpdateAvailablePill::refresh);
    refresh();
}

void UpdateAvailablePill::refresh()
{
    // The guarded pointer turns null once the updater is destroyed; the title is then asked for
    // with no version and no install running.
    const std::optional<QString> version = m_updates ? m_updates->availableVersion() : std::nullopt;
    const std::optional<QString> title = UpdatePill::title(version, m_updates ? m_updates->isInstalling() : false);
    if (!title) {
        // Hidden, a layout gives it no space.
        setVisible(false);
        return;
    }
    setText(*title);
    setAccessibleName(*title);
    setToolTip(plainToolTip(u"Larkwell "_s + version.value_or(QString()) + u" is ready to install"_s));
    // The title must already be set here, since sizeHint() measures text() when the layout asks
    // again.
    updateGeometry();
    update();
    // Shown again in its parent; a pill without one is shown by whoever holds it.
    if (parentWidget() && isHidden())
        setVisible(true);
}

void UpdateAvailablePill::setHoverOverride(std::optional<bool> hovered)
{
    m_hoverOverride = hovered;
    update();
}

bool UpdateAvailablePill::isHovered() const
{
    // An override of false also wins over the pointer. Enter and leave events keep updating
    // m_hovered meanwhile, so clearing the override shows the pointer's present state.
    return m_hoverOverride.value_or(m_hovered);
}

qreal UpdateAvailablePill::fillOpacity() const
{
    return isHovered() ? 1.0 : restingFill;
}

QSize UpdateAvailablePill::sizeHint() const
{
    const qreal textWidth = QFontMetricsF(titleFont()).horizontalAdvance(text());
    // Rounding up keeps a fractional text width from losing its last part and eliding the title.
    return { int(std::ceil(sidePadding * 2 + markSide() + markSpacing + textWidth)), pillHeight };
}

QSize UpdateAvailablePill::minimumSizeHint() const
{
    // Room for the mark and padding alone, so a narrow layout may shrink the title away.
    return { int(std::ceil(sidePadding * 2 + markSide())), pillHeight };
}

void UpdateAvailablePill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();

    QColor fill = WorkspaceTheme::infoBG();
    // Scales the theme colour's own alpha instead of replacing it: 0.8 at rest becomes 0.6.
    fill.setAlphaF(fill.alphaF() * fillOpacity());
    QPainterPath capsule;
    capsule.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
    painter.fillPath(capsule, fill);

    // The border lies inside the edge, as the fill's own outline.
    const QRectF inner = bounds.adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
    painter.setPen(QPen(WorkspaceTheme::infoLine(), borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(inner, inner.height() / 2, inner.height() / 2);

    const QFontMetricsF metrics(font());
    const qreal side = markSide();
    const qreal available = std::max<qreal>(0, bounds.width() - sidePadding * 2 - side - markSpacing);
    const QString title = metrics.elidedText(text(), Qt::ElideRight, available);
    const qreal rowWidth = side + markSpacing + metrics.horizontalAdvance(title);
    // Centres mark and title together, but never closer to the edge than the padding. With width
    // 120, mark 11 and title 60, the row is 75 wide and starts at 22.5.
    const qreal left = bounds.left() + std::max(sidePadding, (bounds.width() - rowWidth) / 2);

    const QColor tone = WorkspaceTheme::info();
    SymbolImage::paint(
        painter, u"arrow.down.circle.fill"_s, QRectF(left, bounds.center().y() - side / 2, side, side), tone);
    painter.setPen(tone);
    painter.setFont(font());
    painter.drawText(QRectF(left + side + markSpacing, bounds.top(), available, bounds.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
}

void UpdateAvailablePill::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void UpdateAvailablePill::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace quenby
