/*
 * Lays out, paints and exposes one row of a file tree as a button. New content comes in through
 * setProps(), which stores the props, updates the child mark, tells assistive technology and asks
 * for layout and paint. frames() works out the rectangles from the props and the current width;
 * painting, name shortening and mark placement all read it, so they agree on where things sit.
 * Hovering is kept apart from the props and set by the enter and leave events. A click, by pointer
 * or by assistive technology, reaches the action through the clicked signal.
 */
#include "Shell/Kit/FileTreeRow.h"

#include "Shell/Kit/KitGlyph.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quenby {
namespace {

constexpr qreal fileTreeNameSize = 13;
constexpr qreal fileTreeColumnSize = 11;

// A row to assistive technology: a button named by the file, selected while chosen.
class FileTreeRowAccessible final : public QAccessibleWidget
{
public:
    explicit FileTreeRowAccessible(FileTreeRow *row)
        : QAccessibleWidget(row, QAccessible::Button)
    {
        addControllingSignal(QStringLiteral("clicked(bool)"));
    }

    QString text(QAccessible::Text kind) const override
    {
        // A name set on the widget itself wins; the file's name stands in only when there is none.
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return row()->props().name.text();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = row()->props().selected;
        return state;
    }

    QStringList actionNames() const override { return { pressAction() }; }

    void doAction(const QString &name) override
    {
        // click() emits the same signal as a pointer click, so the action has one path, and it
        // does nothing on a disabled row.
        if (name == pressAction())
            row()->click();
    }

private:
    [[nodiscard]] FileTreeRow *row() const { return static_cast<FileTreeRow *>(widget()); }
};

QAccessibleInterface *fileTreeRowAccessible(const QString &, QObject *object)
{
    // Qt may ask this factory about objects of other classes; null leaves those to other
    // factories.
    if (auto *row = qobject_cast<FileTreeRow *>(object))
        return new FileTreeRowAccessible(row);
    return nullptr;
}

void installFileTreeRowAccessibility()
{
    // The initialiser of a static local runs once, so a tree of many rows installs one factory and
    // not one per row.
    static const bool installed = [] {
        QAccessible::installFactory(fileTreeRowAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

KitGlyph fileTreeKindGlyph(FileTreeRow::Kind::Case kind)
{
    switch (kind) {
    case FileTreeRow::Kind::Case::folder:
        return KitGlyph::folder;
    case FileTreeRow::Kind::Case::file:
        return KitGlyph::file;
    case FileTreeRow::Kind::Case::image:
        return KitGlyph::image;
    }
    return KitGlyph::file;
}

QFont fileTreeColumnFont()
{
    return WorkspaceFont::mono(fileTreeColumnSize);
}

} // namespace

FileTreeRow::FileTreeRow(Props props, QWidget *parent)
    : QAbstractButton(parent)
{
    installFileTreeRowAccessibility();
    setAttribute(Qt::WA_Hover);
    // A tree is walked as a whole by its owner; a row on its own takes no keyboard focus, and
    // the design gives it no focused look.
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // A copy: the action may re-apply props (replacing this one) or delete the widget.
        if (const auto action = m_props.action)
            action();
    });
    setProps(std::move(props));
}

void FileTreeRow::setProps(Props props)
{
    m_props = std::move(props);
    setText(m_props.name.text());
    // The mark's widget is made on first need and afterwards only hidden, so a row that loses and
    // regains its mark reuses the same child.
    if (m_props.mark) {
        if (!m_mark)
            m_mark = new FileMark({ *m_props.mark }, this);
        else
            m_mark->setProps({ *m_props.mark });
        // A child added to a parent already on screen stays hidden until it is shown, and so does
        // one hidden by an earlier call.
        m_mark->show();
    } else if (m_mark) {
        m_mark->hide();
    }
    // A new depth moves the mark without any resize event, so it has to be placed here as well.
    placeMark();
    // The event says only that the selected state is concerned; the value is read back through
    // FileTreeRowAccessible::state(), so the new props must be stored before this point.
    if (QAccessible::isActive()) {
        QAccessible::State changed;
        changed.selected = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
    // Depth, name and mark all enter the size hints, so the layout has to ask for them again.
    updateGeometry();
    update();
}

QColor FileTreeRow::fill() const
{
    // Selection wins over hover.
    if (m_props.selected)
        return WorkspaceTheme::selected();
    // A caller can ask for the hovered fill through the look, with no pointer over the row.
    if (m_hovering || m_props.look == KitLook::hover)
        return WorkspaceTheme::hover();
    return QColor(Qt::transparent);
}

FileTreeRow::Frames FileTreeRow::frames() const
{
    const qreal middle = rowHeight / 2.0;
    Frames frames;
    // Both columns keep their widths at every width of the row, with text or without, so they
    // stay aligned down the tree; the name takes what is left.
    const qreal right = width() - trailingPadding;
    // Worked out from the right edge inward: in a row 400 wide, time spans 326 to 390, size spans
    // 262 to 318, and the name may run as far as 254.
    frames.time = QRectF(right - timeColumn, 0, timeColumn, rowHeight);
    frames.size = QRectF(frames.time.left() - columnGap - sizeColumn, 0, sizeColumn, rowHeight);
    const qreal areaRight = frames.size.left() - columnGap;

    // Worked out from the left: at depth 2 without a mark, the disclosure starts at 42, the icon
    // at 59 and the name at 80, which leaves the name 174 in a row 400 wide. The disclosure slot
    // is counted for files too, so they line up with folders at the same depth.
    qreal x = m_props.depth * indentStep + leadingPadding;
    frames.disclosure = QRectF(x, middle - disclosureSlot / 2, disclosureSlot, disclosureSlot);
    x += disclosureSlot + nameGap;
    if (m_props.mark) {
        frames.mark = QRectF(x, middle - FileMark::side / 2, FileMark::side, FileMark::side);
        x += FileMark::side + nameGap;
    }
    frames.icon = QRectF(x, middle - iconSize / 2, iconSize, iconSize);
    x += iconSize + nameGap;
    // In a row narrower than its fixed parts the difference is negative; the clamp gives an empty
    // name instead of an inverted rectangle.
    frames.name = QRectF(x, 0, std::max<qreal>(0, areaRight - x), rowHeight);
    return frames;
}

QFont FileTreeRow::nameFont() const
{
    QFont font = WorkspaceFont::font(fileTreeNameSize);
    font.setStrikeOut(m_props.gone);
    return font;
}

QString FileTreeRow::shownName() const
{
    // Measured in the same font paintEvent() draws with; another font would shorten the name too
    // early or too late.
    return QFontMetricsF(nameFont()).elidedText(m_props.name.text(), Qt::ElideMiddle, frames().name.width());
}

QSize FileTreeRow::sizeHint() const
{
    const qreal name = QFontMetricsF(nameFont()).horizontalAdvance(m_props.name.text());
    // Rounded up, because a hint even a fraction short would shorten a name that should fit whole.
    return QSize(minimumSizeHint().width() + int(std::ceil(name)), rowHeight);
}

QSize FileTreeRow::minimumSizeHint() const
{
    // Everything but the name, which shortens.
    qreal fixed = m_props.depth * indentStep + leadingPadding + disclosureSlot + nameGap + iconSize + nameGap
        + columnGap + sizeColumn + columnGap + timeColumn + trailingPadding;
    if (m_props.mark)
        fixed += FileMark::side + nameGap;
    // At depth 0 without a mark the sum is 194, and a mark adds 16 + 7 = 23. The terms mirror the
    // steps in frames(), so a piece added there must be added here too, or the name loses that
    // much room.
    return QSize(int(std::ceil(std::max<qreal>(0, fixed))), rowHeight);
}

void FileTreeRow::placeMark()
{
    if (!m_mark)
        return;
    const Frames placed = frames();
    if (placed.mark)
        m_mark->setGeometry(placed.mark->toAlignedRect());
}

void FileTreeRow::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    placeMark();
}

void FileTreeRow::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    m_hovering = true;
    update();
}

void FileTreeRow::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    m_hovering = false;
    update();
}

void FileTreeRow::paintEvent(QPaintEvent *)
{
    namespace Theme = WorkspaceTheme;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath outline = KitShape::roundedRect(QRectF(rect()), radius);
    // The clip keeps everything painted below, not just the fill, inside the rounded corners.
    painter.setClipPath(outline);
    const QColor background = fill();
    if (background.alpha() > 0)
        painter.fillPath(outline, background);

    // The mark is not painted here: it is a child widget that draws itself where placeMark() put
    // it.
    const Frames placed = frames();
    if (m_props.kind.value == Kind::Case::folder) {
        KitIcon::paint(painter, m_props.kind.open ? KitGlyph::chevronDown : KitGlyph::chevronRight, placed.disclosure,
            disclosureSlot, Theme::text3());
    }
    KitIcon::paint(painter, fileTreeKindGlyph(m_props.kind.value), placed.icon, iconSize, Theme::text3());

    painter.setFont(nameFont());
    painter.setPen(m_props.gone ? Theme::text3() : Theme::ink());
    painter.drawText(placed.name, Qt::AlignLeft | Qt::AlignVCenter, shownName());

    const QFont columnFont = fileTreeColumnFont();
    const QFontMetricsF columnMetrics(columnFont);
    painter.setFont(columnFont);
    painter.setPen(Theme::text3());
    // Absent or empty text draws nothing while its column keeps its width; text too long is cut at
    // its end, so it cannot run into the neighbouring column.
    const auto column = [&](const QRectF &box, const std::optional<QString> &text) {
        if (text && !text->isEmpty() && box.width() > 0)
            painter.drawText(
                box, Qt::AlignRight | Qt::AlignVCenter, columnMetrics.elidedText(*text, Qt::ElideRight, box.width()));
    };
    column(placed.size, m_props.size);
    column(placed.time, m_props.time);
}

} // namespace quenby
