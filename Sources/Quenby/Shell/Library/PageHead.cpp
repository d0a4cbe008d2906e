/*
 * Builds a page's head row from its Props: a title, a strip of tab buttons, a stretching gap and a
 * slot of trailing controls. setProps() remakes the tabs and the trailing controls, while
 * setTabs() updates the existing buttons as long as their number is the same. Both end in
 * refresh(), which reads the selection binding and turns on the tabs whose value equals it. A
 * click takes the way through pick(), which writes the tab's value and then refreshes. Buttons and
 * tabs are matched by index, so m_buttons and m_props.tabs must keep the same length and order.
 */
#include "Shell/Library/PageHead.h"

#include "Shell/Kit/KitColor.h"
#include "Shell/Library/SoonTag.h"

#include "Shell/Kit/KitFade.h"
#include "Shell/Kit/KitFigures.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitPickItem.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitText.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

constexpr qreal headTitleSize = 27;
constexpr qreal headTitleTracking = -0.3;
// The row's parts are aligned at the bottom, so these margins below them set how high the title
// and the tabs stand over the row's lower edge.
constexpr int headTitleBelow = 12;
constexpr int headTabBelow = 8;
constexpr qreal headTabTextSize = 13.5;
constexpr qreal headCountSize = 12;
constexpr qreal headTabPadding = 12;
constexpr qreal headLabelSpacing = 7;
constexpr int headTabHeight = 30;
constexpr qreal headDotSide = 6;
// Measured from the baseline to the dot's lower edge: the dot covers the span from 3 to 9 points
// above the baseline.
constexpr qreal headDotLift = 3;
constexpr int headTabFadeMs = 150;

QFont headCountFont()
{
    return WorkspaceFont::font(headCountSize);
}

// One tab: its capsule and its label of title, count, dot and "SOON" tag on one baseline.
class PageHeadTab final : public KitPickItem
{
public:
    PageHeadTab(PageHead::Tab tab, QWidget *parent)
        : KitPickItem(QAccessible::PageTab, parent)
        , m_tab(std::move(tab))
        , m_fade(*this, headTabFadeMs)
    {
        // The `tab` parameter has been moved from by now, so the text and id are read from m_tab.
        setText(PageHead::spokenText(m_tab));
        KitIdentity::set(*this, m_tab.id, text());
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // Sets the font and the fade for the initial state, so the first paint does not depend on
        // a later change of state.
        onChanged();
    }

    // A 50-point title with a dot measures 50 + 7 + 6 = 63, and the padding on both sides makes
    // the tab 87 wide.
    QSize sizeHint() const override { return QSize(int(std::ceil(labelWidth() + 2 * headTabPadding)), headTabHeight); }

    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void onChanged() override
    {
        m_fade.set(isOn());
        setFont(WorkspaceFont::font(headTabTextSize, isOn() ? QFont::Medium : QFont::Normal));
        updateGeometry();
        update();
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        // The fill and the title's colour ease over to the new state; the weight turns at once.
        const qreal on = m_fade.value();
        if (on > 0) {
            QColor fill = WorkspaceTheme::selected();
            // The fade scales the colour's own alpha, so a translucent fill stays translucent at
            // full strength; halfway through, it has half its alpha.
            fill.setAlphaF(float(fill.alphaF() * on));
            painter.fillPath(KitShape::capsule(box), fill);
        }
        paintFocus(painter);

        const QFontMetricsF metrics(font());
        // The label is centred on the title's text box; the other parts share its baseline.
        const qreal baseline = box.center().y() - metrics.height() / 2 + metrics.ascent();
        qreal x = headTabPadding;
        painter.setFont(font());
        painter.setPen(KitColor::mix(WorkspaceTheme::secondary(), WorkspaceTheme::ink(), on));
        painter.drawText(QPointF(x, baseline), m_tab.title);
        x += metrics.horizontalAdvance(m_tab.title);
        // From here x is the right end of what has been drawn, and each optional part adds its gap
        // before itself. labelWidth() sums the same parts with the same gaps, so a new part has to
        // be added in both places.
        if (m_tab.count) {
            x += headLabelSpacing;
            painter.setFont(headCountFont());
            painter.setPen(WorkspaceTheme::text3());
            x += KitFigures::draw(painter, QPointF(x, baseline), QString::number(*m_tab.count));
        }
        if (m_tab.dot) {
            x += headLabelSpacing;
            const QRectF dot(x, baseline - headDotLift - headDotSide, headDotSide, headDotSide);
            painter.setPen(Qt::NoPen);
            painter.setBrush(WorkspaceTheme::warnDot());
            painter.drawEllipse(dot);
            x += headDotSide;
        }
        if (m_tab.soon) {
            x += headLabelSpacing;
            SoonTag::paint(painter, SoonTag::onBaseline(x, baseline));
        }
    }

public:
    // Another reading of the same tab (its count or dot, say), drawn in place.
    void setTab(PageHead::Tab tab)
    {
        // The value is not compared, since it does not show: a tab that differs only there is
        // stored without a repaint.
        if (tab.title == m_tab.title && tab.count == m_tab.count && tab.dot == m_tab.dot && tab.soon == m_tab.soon
            && tab.id == m_tab.id) {
            m_tab = std::move(tab);
            return;
        }
        // Taken before m_tab is replaced, so the new width has something to be compared with; the
        // parent lays out again only when the width really changed.
        const qreal width = labelWidth();
        m_tab = std::move(tab);
        setText(PageHead::spokenText(m_tab));
        KitIdentity::set(*this, m_tab.id, text());
        if (labelWidth() != width)
            updateGeometry();
        update();
    }

private:
    [[nodiscard]] qreal labelWidth() const
    {
        // The medium weight is measured for both states so a tab keeps its width when chosen.
        qreal width = QFontMetricsF(WorkspaceFont::font(headTabTextSize, QFont::Medium)).horizontalAdvance(m_tab.title);
        if (m_tab.count)
            width += headLabelSpacing + KitFigures::width(headCountFont(), QString::number(*m_tab.count));
        if (m_tab.dot)
            width += headLabelSpacing + headDotSide;
        if (m_tab.soon)
            width += headLabelSpacing + SoonTag::size().width();
        return width;
    }

    PageHead::Tab m_tab;
    KitFade m_fade;
};

} // namespace

PageHead::PageHead(Props props, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(margins);
    row->setSpacing(spacing);
    // Keeps the row at least 44 points high even when its parts are lower.
    row->addStrut(minimumRowHeight);

    m_title = KitText::label(
        QString(), WorkspaceFont::tracked(WorkspaceFont::display(headTitleSize, QFont::Medium), headTitleTracking),
        [] { return WorkspaceTheme::ink(); }, this);
    m_title->setContentsMargins(0, 0, 0, headTitleBelow);
    m_title->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(m_title, 0, Qt::AlignBottom);

    m_strip = new QWidget(this);
    m_stripRow = new QHBoxLayout(m_strip);
    m_stripRow->setContentsMargins(0, 0, 0, headTabBelow);
    m_stripRow->setSpacing(tabSpacing);
    m_strip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(m_strip, 0, Qt::AlignBottom);

    // Takes up the spare width, which pushes the trailing controls to the right edge, and keeps at
    // least 12 points when there is none.
    row->addSpacerItem(new QSpacerItem(minimumGap, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));

    m_trailing = new QWidget(this);
    m_trailingRow = new QHBoxLayout(m_trailing);
    m_trailingRow->setContentsMargins(0, 0, 0, headTitleBelow);
    m_trailingRow->setSpacing(trailingSpacing);
    m_trailing->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(m_trailing, 0, Qt::AlignBottom);

    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setProps(std::move(props));
}

PageHead::~PageHead() = default;

QString PageHead::spokenText(const Tab &tab)
{
    // A count of 0 is still a count: "Drafts" with 0 reads "Drafts 0", and only a tab without one
    // reads as its bare title.
    if (!tab.count)
        return tab.title;
    return tab.title + u' ' + QString::number(*tab.count);
}

void PageHead::setProps(Props props)
{
    m_props = std::move(props);
    m_title->setText(m_props.title);

    // Deleting a button also takes it out of m_stripRow. Pointers obtained earlier from button()
    // are dead after this call.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (qsizetype index = 0; index < m_props.tabs.size(); ++index) {
        auto *button = new PageHeadTab(m_props.tabs[index], m_strip);
        // The index is captured, not the tab, so setTabs() can exchange the tab's data without
        // connecting again.
        connect(button, &QAbstractButton::clicked, this, [this, index] { pick(index); });
        m_stripRow->addWidget(button, 0, Qt::AlignVCenter);
        m_buttons.append(button);
    }

    // takeAt() hands over the layout item but not its widget, so both are deleted here. The slot
    // must be empty before the factory below fills it again.
    while (QLayoutItem *item = m_trailingRow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (m_props.trailing) {
        for (QWidget *control : m_props.trailing(m_trailing)) {
            // The factory may return null entries, which are skipped.
            if (control)
                m_trailingRow->addWidget(control, 0, Qt::AlignVCenter);
        }
    }
    refresh();
}

void PageHead::setTabs(QList<Tab> tabs)
{
    if (tabs.size() != m_buttons.size()) {
        // Starts from a copy of the current props, so the title, the selection binding and the
        // trailing factory carry over.
        Props props = m_props;
        props.tabs = std::move(tabs);
        setProps(std::move(props));
        return;
    }
    for (qsizetype index = 0; index < tabs.size(); ++index)
        static_cast<PageHeadTab *>(m_buttons[index])->setTab(tabs[index]);
    // Moved only after the loop, which still reads `tabs`; refresh() then compares against the new
    // values.
    m_props.tabs = std::move(tabs);
    refresh();
}

void PageHead::refresh()
{
    const QVariant chosen = m_props.selection.value();
    // Tabs that share the chosen value are all turned on, and when none matches, none is on.
    for (qsizetype index = 0; index < m_buttons.size(); ++index)
        static_cast<PageHeadTab *>(m_buttons[index])->setOn(m_props.tabs[index].value == chosen);
}

QAbstractButton *PageHead::button(qsizetype index) const
{
    // An index out of range gives null, so callers have to check the result.
    return index >= 0 && index < m_buttons.size() ? m_buttons[index] : nullptr;
}

void PageHead::pick(qsizetype index)
{
    if (index < 0 || index >= m_props.tabs.size())
        return;
    m_props.selection.write(m_props.tabs[index].value);
    refresh();
}

} // namespace quenby
