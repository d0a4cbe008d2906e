/*
 * Shows the three platform decisions side by side as one rounded control and reports clicks to the
 * host. The constructor makes one segment per entry of PlatformDecision::allCases(), and setProps
 * and button later find a segment by its index in that same list. The segments take the input but
 * draw nothing; the picker's own paintEvent fills and letters them from m_props. A click only
 * calls the host's choose, so the coloured segment moves when the host hands new props to
 * setProps.
 */
#include "Shell/Profiles/DecisionPicker.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitShape.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Space left and right of each word, so a word 30 wide gets a segment 30 + 2 * 9 = 48 wide.
constexpr int decisionSide = 9;

WorkspaceTheme::Token decisionTone(PlatformDecision decision)
{
    switch (decision.value()) {
    case PlatformDecision::allow:
        return WorkspaceTheme::Token::green;
    case PlatformDecision::ask:
        return WorkspaceTheme::Token::accent;
    case PlatformDecision::deny:
        return WorkspaceTheme::Token::bad;
    }
    // Reached only by a value outside the three cases, which gets the neutral label colour.
    return WorkspaceTheme::Token::text3;
}

// One of the three words as a click target; the picker paints all three, so that their
// fills share its rounded edge.
class DecisionSegment final : public QAbstractButton
{
public:
    DecisionSegment(PlatformDecision decision, QWidget *parent)
        : QAbstractButton(parent)
        , m_decision(decision)
    {
        setText(decision.raw());
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        // Tab reaches a segment, but a mouse click leaves the keyboard focus where it was.
        setFocusPolicy(Qt::TabFocus);
    }

    [[nodiscard]] PlatformDecision decision() const { return m_decision; }

    [[nodiscard]] QSize sizeHint() const override
    {
        // Measured in the heavier face, so the line keeps its width as the decision moves.
        const QFontMetrics metrics(WorkspaceFont::font(12.5, QFont::DemiBold));
        return { metrics.horizontalAdvance(text()) + 2 * decisionSide, DecisionPicker::height };
    }
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // Kept empty because a child paints after its parent: anything drawn here would cover the
    // picker's fill and text.
    void paintEvent(QPaintEvent *) override { }

private:
    PlatformDecision m_decision;
};

} // namespace

DecisionPicker::DecisionPicker(Props props, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (const PlatformDecision &decision : PlatformDecision::allCases()) {
        auto *segment = new DecisionSegment(decision, this);
        KitIdentity::setIdentifier(*segment, u"decision-"_s + decision.raw());
        // The decision is captured by value, while choose is looked up at the click, so a callback
        // replaced through setProps is the one that runs.
        connect(segment, &QAbstractButton::clicked, this, [this, decision] {
            if (m_props.choose)
                m_props.choose(decision);
        });
        row->addWidget(segment);
        // Appended in allCases() order; the index lookups in setProps and button depend on it.
        m_buttons.append(segment);
    }
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setProps(std::move(props));
}

void DecisionPicker::setProps(Props props)
{
    m_props = std::move(props);
    const QList<PlatformDecision> &all = PlatformDecision::allCases();
    for (qsizetype index = 0; index < m_buttons.size() && index < all.size(); ++index) {
        m_buttons.at(index)->setChecked(all.at(index) == m_props.decision);
    }
    setToolTip(m_props.isDefault ? u"The platform's default"_s : m_props.setHelp);
    update();
}

// Gives nullptr for a decision that allCases() does not hold.
QAbstractButton *DecisionPicker::button(PlatformDecision decision) const
{
    const QList<PlatformDecision> &all = PlatformDecision::allCases();
    const qsizetype index = all.indexOf(decision);
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index) : nullptr;
}

void DecisionPicker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    painter.save();
    painter.setClipPath(KitShape::roundedRect(box, radius));
    for (QAbstractButton *button : m_buttons) {
        // The cast holds because the constructor puts nothing but DecisionSegment objects into
        // m_buttons.
        const PlatformDecision decision = static_cast<DecisionSegment *>(button)->decision();
        const bool inForce = decision == m_props.decision;
        const QColor tone = WorkspaceTheme::color(decisionTone(decision));
        QColor fill = WorkspaceTheme::surface();
        if (inForce) {
            fill = tone;
            // The tone becomes a thin wash, so the opaque surface goes down first and the wash
            // blends with that, not with whatever lies behind the picker.
            fill.setAlphaF(m_props.isDefault ? 0.06 : 0.12);
            painter.fillRect(button->geometry(), WorkspaceTheme::surface());
        }
        painter.fillRect(button->geometry(), fill);
        painter.setPen(inForce ? tone : WorkspaceTheme::text3());
        painter.setFont(WorkspaceFont::font(12.5, inForce ? QFont::DemiBold : QFont::Normal));
        painter.drawText(button->geometry(), Qt::AlignCenter, button->text());
    }
    // Drops the rounded clip before the border is stroked, so the outline is not cut by it.
    painter.restore();
    KitShape::strokeInside(painter, box, radius, WorkspaceTheme::line());
}

} // namespace quenby
