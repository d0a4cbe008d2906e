/*
 * Stacks a heading over a painted card and lays the given rows out inside the card. The title
 * feeds both the heading and the accessible name, while the compact flag changes nothing but the
 * card's inner margins, so the two can be set in either order.
 */
#include "Settings/SettingsSection.h"

#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/MonoLabel.h"
#include "Design/WorkspaceTheme.h"

#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

constexpr int headingInset = 6;
constexpr int headingGap = 8;
constexpr int cardEndInset = 4;

// The rounded card behind a section's rows, its outline inside its edge.
class SectionCard final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        // The fill and the outline share one box and one radius, so their corners meet; both
        // colours are read while painting.
        painter.fillPath(KitShape::roundedRect(box, SettingsSection::cardRadius), WorkspaceTheme::surface());
        KitShape::strokeInside(painter, box, SettingsSection::cardRadius, WorkspaceTheme::line(), 1);
    }
};

} // namespace

SettingsSection::SettingsSection(Props props, const QList<QWidget *> &content, QWidget *parent)
    : QWidget(parent)
    , m_heading(new MonoLabel({}, this))
    , m_card(new SectionCard(this))
    , m_cardLayout(new QVBoxLayout(m_card))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_heading->setContentsMargins(headingInset, 0, 0, 0);
    m_card->setObjectName(u"settings-section-card"_s);
    m_card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_cardLayout->setSpacing(0);
    // Through outset items: a row with a ring band is spaced by its frame.
    for (QWidget *child : content)
        KitOutsetItem::add(*m_cardLayout, child);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, spaceAbove, 0, 0);
    column->setSpacing(headingGap);
    column->addWidget(m_heading);
    column->addWidget(m_card);

    setProps(std::move(props));
    // Gives the card its first margins: 18 at the sides and 4 at the ends. Without this call it
    // would keep the style's default ones.
    setCompact(false);
}

void SettingsSection::setProps(Props props)
{
    m_props = std::move(props);
    m_heading->setProps({ m_props.title });
    setAccessibleName(m_props.title);
}

void SettingsSection::setCompact(bool compact)
{
    m_compact = compact;
    const int side = cardSideInset(compact);
    // The end insets stay at 4 in both forms; only the sides move, between 18 and 12.
    m_cardLayout->setContentsMargins(side, cardEndInset, side, cardEndInset);
}

} // namespace quenby
