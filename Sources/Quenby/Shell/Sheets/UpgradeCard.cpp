/*
 * Draws a clickable card whose words live in two child labels under a box layout, while the wash,
 * edge and arrow are painted by the card itself beneath them. Pointer events pass through event()
 * to setHovering(), which flips the flag and retargets the fade; paintEvent() then blends the edge
 * from the fade's current value, while border() answers from the flag alone. Height follows width
 * because the reason wraps, so the size queries are all answered by the layout.
 */
#include "Shell/Sheets/UpgradeCard.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Presentation/PlanUpgrade.h"
#include "Shell/Kit/KitColor.h"
#include "Shell/Kit/KitFade.h"
#include "Shell/Kit/KitHover.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/SymbolImage.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

constexpr qreal upgradeTitleSize = 13;
constexpr qreal upgradeReasonSize = 11.5;

QLabel *upgradeLabel(const QString &text, const QFont &font, KitText::Token color, QWidget *parent)
{
    // Plain text in a colour that follows the appearance.
    QLabel *label = KitText::label(text, font, std::move(color), parent);
    // Clicks anywhere on the card belong to the card.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

UpgradeCard::UpgradeCard(std::function<void()> open, QWidget *parent)
    : QAbstractButton(parent)
    , m_open(std::move(open))
    , m_hover(std::make_unique<KitFade>(*this, hoverMs))
{
    setObjectName(u"profile-upgrade"_s);
    // paintEvent() draws no button text, so this one serves as the accessible name and as the
    // title label's words; it has to be set before text() is read below.
    setText(PlanUpgrade::menuTitle.toString());
    setAccessibleName(text());
    setAccessibleDescription(PlanUpgrade::reason.toString());
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    m_title = upgradeLabel(
        text(), WorkspaceFont::font(upgradeTitleSize, QFont::DemiBold), KitText::Token(&WorkspaceTheme::ink), this);
    m_reason = upgradeLabel(PlanUpgrade::reason.toString(), WorkspaceFont::font(upgradeReasonSize),
        KitText::Token(&WorkspaceTheme::secondary), this);
    // Wrapping is what makes the card's height depend on its width, and so what heightForWidth()
    // has to account for.
    m_reason->setWordWrap(true);
    m_reason->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // The title's row keeps room for the arrow, which the card paints at its trailing end.
    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(0);
    titleRow->addWidget(m_title, 1, Qt::AlignVCenter);
    // The reserve is 6 + 11 = 17. On a card 200 wide the title's cell ends at 200 - 10 - 17 = 173
    // and arrowBox() starts at 200 - 10 - 11 = 179, which leaves the gap of 6.
    titleRow->addSpacing(arrowGap + int(std::ceil(arrowSide)));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(sidePadding, endPadding, sidePadding, endPadding);
    column->setSpacing(lineSpacing);
    column->addLayout(titleRow);
    column->addWidget(m_reason);

    connect(this, &QAbstractButton::clicked, this, [this] {
        // A copy: the action may close the popover holding the card.
        if (const auto open = m_open)
            open();
    });
}

// Defined here because the header only forward-declares KitFade, and the unique_ptr needs the
// complete type to delete it.
UpgradeCard::~UpgradeCard() = default;

// A repeat of the current state returns early, so a run of pointer events over the card neither
// sets the fade again nor asks for a repaint.
void UpgradeCard::setHovering(bool hovering)
{
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    m_hover->set(hovering);
    update();
}

// Under the pointer the appearance makes no difference; it only decides the strength at rest.
qreal UpgradeCard::borderOpacity(bool hovering, bool dark)
{
    if (hovering)
        return 0.7;
    return dark ? 0.4 : 0.35;
}

QColor UpgradeCard::border() const
{
    const bool dark = WorkspaceTheme::appearance() == Appearance::dark;
    return KitColor::faded(WorkspaceTheme::coral(), borderOpacity(m_hovering, dark));
}

// Computed from the title's laid-out geometry, so it is meaningful only after the layout has run.
// QRect's integer centre is that of a pixel, hence the added half: a title at y 8 and 17 high has
// centre 16, so the middle is 16.5 and the arrow spans 11 to 22.
QRectF UpgradeCard::arrowBox() const
{
    const qreal middle = m_title->geometry().center().y() + 0.5;
    return QRectF(width() - sidePadding - arrowSide, middle - arrowSide / 2, arrowSide, arrowSide);
}

bool UpgradeCard::hasHeightForWidth() const
{
    return true;
}

// A narrower card can break the reason into more lines and grow taller. The layout's total
// includes the paddings set as its margins; the constructor installs that layout, so it is there
// for all the size queries.
int UpgradeCard::heightForWidth(int width) const
{
    return layout()->totalHeightForWidth(width);
}

QSize UpgradeCard::sizeHint() const
{
    return layout()->totalSizeHint();
}

QSize UpgradeCard::minimumSizeHint() const
{
    return layout()->totalMinimumSize();
}

// An event that says nothing about hovering yields no value and leaves the state alone; either way
// the event goes on to the base class, which handles clicks and keys.
bool UpgradeCard::event(QEvent *event)
{
    // The whole card is the hit area: the pointer is over it anywhere in its rectangle.
    if (const std::optional<bool> over = KitHover::over(*event, [](const QPoint &) { return true; }))
        setHovering(*over);
    return QAbstractButton::event(event);
}

void UpgradeCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    painter.fillPath(KitShape::roundedRect(box, radius), WorkspaceTheme::accentTint());
    // The edge eases between its rest and hovered strengths.
    const bool dark = WorkspaceTheme::appearance() == Appearance::dark;
    const qreal rest = borderOpacity(false, dark);
    // Linear between the two strengths: in the dark, a fade value of 0.5 gives 0.4 + (0.7 - 0.4) *
    // 0.5 = 0.55.
    const qreal strength = rest + (borderOpacity(true, dark) - rest) * m_hover->value();
    KitShape::strokeInside(painter, box, radius, KitColor::faded(WorkspaceTheme::coral(), strength), 1);
    SymbolImage::paint(painter, u"arrow.up.right"_s, arrowBox(), WorkspaceTheme::accent());
}

QVariantAnimation *UpgradeCard::hoverFade() const
{
    return m_hover->running();
}

} // namespace quenby
