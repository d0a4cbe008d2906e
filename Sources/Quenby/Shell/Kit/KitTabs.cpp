/*
 * Shows a row of tabs for a bound selection and paints a pill behind the one that is on. The
 * selection's value decides: a click writes the tab's value, then the value is read back, the
 * buttons are marked from it and the pill is sent to the marked one. New props replace every
 * button, so an index into the buttons is also an index into the tabs. The labels are child
 * widgets, so they come out on top of the pill painted by their parent.
 */
#include "Shell/Kit/KitTabs.h"

#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitPickItem.h"
#include "Shell/Kit/KitPill.h"
#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

namespace quenby {
namespace {

constexpr qreal tabTextSize = 13.5;
constexpr qreal tabGlyphSize = 14;
constexpr qreal tabPadding = 13;
constexpr qreal tabSpacing = 7;
constexpr int tabHeight = 30;
constexpr qreal cellTextSize = 13;
constexpr qreal cellGlyphSize = 16;
constexpr QSize cellSize(36, 32);

// One tab: its label (the control draws the pill behind the one that is on).
class KitTabItem final : public KitPickItem
{
public:
    KitTabItem(KitTabs::Tab tab, bool grouped, QWidget *parent)
        : KitPickItem(QAccessible::PageTab, parent)
        , m_tab(std::move(tab))
        , m_grouped(grouped)
    {
        setText(m_tab.title);
        setAccessibleName(m_tab.title);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // A grouped cell draws its glyph in place of the title, or a title cut to fit, so the
        // tooltip carries the full words.
        if (grouped)
            setToolTip(m_tab.title);
        // Sets the font before anything asks for a size, as sizeHint measures the text with it.
        onChanged();
    }

    QSize sizeHint() const override
    {
        if (m_grouped)
            return cellSize;
        // A title 50.2 wide with a glyph takes 50.2 + 26 + 14 + 7 = 97.2, rounded up to 98;
        // rounding down could cut the text, which is drawn without an ellipsis. A glyph alone adds
        // no spacing.
        qreal width = QFontMetricsF(font()).horizontalAdvance(text()) + 2 * tabPadding;
        if (m_tab.glyph)
            width += tabGlyphSize + (text().isEmpty() ? 0 : tabSpacing);
        return QSize(int(std::ceil(width)), tabHeight);
    }

    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void onChanged() override
    {
        // An ungrouped tab turns to a heavier weight when it is on, which can change its width, so
        // the layout is asked to measure again. Grouped cells keep one font and one size.
        setFont(m_grouped ? WorkspaceFont::font(cellTextSize)
                          : WorkspaceFont::font(tabTextSize, isOn() ? QFont::Medium : QFont::Normal));
        updateGeometry();
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintFocus(painter);
        const QColor color = isOn() ? WorkspaceTheme::ink() : WorkspaceTheme::secondary();
        const QRectF box(rect());
        if (m_grouped) {
            if (m_tab.glyph) {
                KitIcon::paint(painter, *m_tab.glyph, box, cellGlyphSize, color);
                return;
            }
            painter.setFont(font());
            painter.setPen(color);
            painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine,
                QFontMetricsF(font()).elidedText(text(), Qt::ElideRight, box.width()));
            return;
        }
        const QRectF inner = box.adjusted(tabPadding, 0, -tabPadding, 0);
        qreal x = inner.left();
        if (m_tab.glyph) {
            KitIcon::paint(
                painter, *m_tab.glyph, QRectF(x, box.top(), tabGlyphSize, box.height()), tabGlyphSize, color);
            x += tabGlyphSize + tabSpacing;
        }
        painter.setFont(font());
        painter.setPen(color);
        // With a glyph and no title the tab is 40 wide: x ends at 13 + 14 + 7 = 34, past the inner
        // right edge at 27, and the width is held at 0 instead of -7.
        painter.drawText(QRectF(x, box.top(), std::max<qreal>(0, inner.right() - x), box.height()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    }

private:
    KitTabs::Tab m_tab;
    bool m_grouped;
};

} // namespace

KitTabs::KitTabs(Props props, QWidget *parent)
    : QWidget(parent)
    , m_row(new QHBoxLayout(this))
    , m_pill(std::make_unique<KitPill>(*this, [this](qsizetype index) -> std::optional<QRectF> {
        // The pill finds a tab's place through this call, so the index is checked against the
        // buttons there are at that moment.
        if (index < 0 || index >= m_buttons.size())
            return std::nullopt;
        return QRectF(m_buttons[index]->geometry());
    }))
{
    m_row->setSpacing(spacing);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setProps(std::move(props));
}

// Defined here, where KitPill is a complete type, as the unique_ptr needs in order to delete it.
KitTabs::~KitTabs() = default;

void KitTabs::setProps(Props props)
{
    m_props = std::move(props);
    // The pill lets go of its tab before the buttons are deleted, since its place is read from
    // their geometry.
    m_pill->moveTo(std::nullopt);
    qDeleteAll(m_buttons);
    m_buttons.clear();
    const int padding = m_props.grouped ? groupPadding : 0;
    m_row->setContentsMargins(padding, padding, padding, padding);
    for (qsizetype index = 0; index < m_props.tabs.size(); ++index) {
        auto *button = new KitTabItem(m_props.tabs[index], m_props.grouped, this);
        // The captured index stays right because buttons are never moved or removed singly, only
        // replaced all together.
        connect(button, &QAbstractButton::clicked, this, [this, index] { pick(index); });
        m_row->addWidget(button, 0, Qt::AlignVCenter);
        m_buttons.append(button);
    }
    refresh();
}

void KitTabs::refresh()
{
    const QVariant chosen = m_props.selection.value();
    // The cast holds because setProps fills the list with KitTabItem alone. Tabs are compared by
    // value, so two tabs with the same value are both turned on.
    for (qsizetype index = 0; index < m_buttons.size(); ++index)
        static_cast<KitTabItem *>(m_buttons[index])->setOn(m_props.tabs[index].value == chosen);
    // Comes after the marking, as onIndex looks at the buttons' checked state. With no match it
    // gives none and no tab has the pill; with several, the first has it.
    m_pill->moveTo(onIndex());
    update();
}

QAbstractButton *KitTabs::button(qsizetype index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons[index] : nullptr;
}

std::optional<qsizetype> KitTabs::onIndex() const
{
    for (qsizetype index = 0; index < m_buttons.size(); ++index)
        if (m_buttons[index]->isChecked())
            return index;
    return std::nullopt;
}

std::optional<QRectF> KitTabs::pillRect() const
{
    return m_pill->rect();
}

void KitTabs::pick(qsizetype index)
{
    if (index < 0 || index >= m_props.tabs.size())
        return;
    // The tab is not marked directly: refresh reads the selection again, so the tabs show the
    // value it really holds after the write.
    m_props.selection.write(m_props.tabs[index].value);
    refresh();
}

void KitTabs::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_props.grouped) {
        const QRectF box(rect());
        painter.fillPath(KitShape::capsule(box), WorkspaceTheme::surface());
        KitShape::strokeInside(painter, box, box.height() / 2, WorkspaceTheme::line(), 1);
    }
    // Painted after the group's surface, which would otherwise cover it.
    if (const std::optional<QRectF> pill = m_pill->rect())
        painter.fillPath(KitShape::capsule(*pill), WorkspaceTheme::selected());
}

} // namespace quenby
