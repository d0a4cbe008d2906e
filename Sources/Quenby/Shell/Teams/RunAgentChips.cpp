/*
 * Builds one clickable chip for each agent, in list order, and lets a wrapping layout place them.
 * A chip makes its tile, name and state word once, in its constructor, and nothing here changes
 * them afterwards, so new agent data needs a new row. A click goes from the chip through a lambda
 * that holds the agent's id to the `open` callback. The row's height depends on its width, and the
 * layout that places the chips also answers for that height.
 */
#include "Shell/Teams/RunAgentChips.h"

#include "Support/TextRules.h"

#include "Board/TeamWords.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Presentation/TileFace.h"
#include "Shell/Agent/AgentTile.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/StateChip.h"
#include "Shell/Library/WrapLayout.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// One agent's chip: the clickable capsule around the tile, the name and the state.
class RunAgentChip final : public QAbstractButton
{
public:
    explicit RunAgentChip(const PlatformAgent &agent)
    {
        using namespace KitLayout;
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        KitIdentity::setIdentifier(*this, agent.id);
        const TeamWords::ChipWord state = TeamWords::chip(agent.state);
        // The name comes from the platform: shown by the rule for texts from elsewhere, so a
        // name of many marks stalls none of the chip's layouts.
        const QString shown = TextRules::decidingLine(agent.name);
        KitIdentity::setLabel(*this, shown + u", "_s + state.word);
        auto *tile = new AgentTile({ .name = shown, .size = 18, .face = TileFace::forState(agent.state) });
        QLabel *name = KitText::label(shown, WorkspaceFont::font(12.5, QFont::Medium), &WorkspaceTheme::ink);
        auto *chip = new StateChip({ .chip = state.chip, .word = state.word, .size = 12 });
        // The parts let mouse events through to the button beneath them. Without this, a press on
        // the tile, the name or the state would land on that child and not on the chip.
        for (QWidget *part :
            { static_cast<QWidget *>(tile), static_cast<QWidget *>(name), static_cast<QWidget *>(chip) })
            part->setAttribute(Qt::WA_TransparentForMouseEvents);
        Row({ Aligned { tile, Qt::AlignVCenter }, Aligned { name, Qt::AlignVCenter },
                Aligned { chip, Qt::AlignVCenter } },
            7, QMargins(9, 5, 9, 5))
            .attachTo(this);
    }

    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        painter.fillPath(KitShape::capsule(box), underMouse() ? WorkspaceTheme::hover() : WorkspaceTheme::well());
    }
    void enterEvent(QEnterEvent *event) override
    {
        QAbstractButton::enterEvent(event);
        // The fill is chosen while painting, from underMouse(), so entering and leaving must each
        // ask for a repaint or the chip would keep its old colour.
        update();
    }
    void leaveEvent(QEvent *event) override
    {
        QAbstractButton::leaveEvent(event);
        update();
    }
};

} // namespace

RunAgentChips::RunAgentChips(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto *wrap = new WrapLayout(spacing, this);
    wrap->setContentsMargins(0, 0, 0, 0);
    for (const PlatformAgent &agent : std::as_const(m_props.agents)) {
        auto *chip = new RunAgentChip(agent);
        const QString id = agent.id;
        // The callback is looked up at click time, and a row made without one ignores clicks.
        connect(chip, &QAbstractButton::clicked, this, [this, id] {
            if (m_props.open)
                m_props.open(id);
        });
        wrap->addWidget(chip);
        m_chips.append(chip);
    }
}

int RunAgentChips::heightForWidth(int width) const
{
    return layout()->heightForWidth(width);
}

} // namespace quenby
