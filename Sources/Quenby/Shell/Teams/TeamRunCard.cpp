/*
 * Lays out one run's card once, in its constructor, from the props it is given; a changed run
 * needs a new card. The props are kept as a member because the buttons' callbacks read them at
 * click time, and a callback left empty turns its click into nothing. Buttons for waiting members
 * exist only when the run has a team and something waits, so their accessors can return null.
 * Height follows from the width through the layout, since both the texts and the button row wrap.
 */
#include "Shell/Teams/TeamRunCard.h"

#include "Board/TeamPending.h"
#include "Board/TeamsListing.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/RowMenuButton.h"
#include "Shell/Library/WrapLayout.h"
#include "Shell/Teams/RunAgentChips.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// A row of buttons that wraps when the column is narrow.
class RunCardButtons final : public QWidget
{
public:
    // The layout is installed on this widget here, and heightForWidth relies on it being there.
    explicit RunCardButtons(const QList<QWidget *> &buttons)
    {
        auto *wrap = new WrapLayout(6, this);
        wrap->setContentsMargins(0, 0, 0, 0);
        for (QWidget *button : buttons)
            wrap->addWidget(button);
    }
    // The height must be asked per width: buttons that fit on one line in a wide column need more
    // lines in a narrow one.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return layout()->heightForWidth(width); }
};

// Word wrap makes the label's height depend on its width, which is one reason the card itself
// answers heightForWidth.
QLabel *runCardText(const QString &text, KitText::Token color)
{
    QLabel *label = KitText::label(text, WorkspaceFont::font(12.5), std::move(color));
    label->setWordWrap(true);
    return label;
}

} // namespace

TeamRunCard::TeamRunCard(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    using namespace KitLayout;
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    KitIdentity::setIdentifier(*this, u"team-run-"_s + m_props.run.id);
    KitIdentity::setLabel(*this, m_props.board);

    auto *boardIcon = new KitIcon({ .glyph = KitGlyph::board, .size = 14 });
    KitText::follow(*boardIcon, QPalette::WindowText, &WorkspaceTheme::secondary);
    QLabel *board = KitText::label(m_props.board, WorkspaceFont::font(14, QFont::DemiBold), &WorkspaceTheme::ink);
    board->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    board->setMinimumWidth(0);
    // The callback captures the card rather than `act`, so the props must stay alive as long as
    // the button, which they do as the card's member.
    m_menu = new RowMenuButton(
        { .actions = m_props.menu, .visible = true, .label = u"More"_s, .run = [this](const RowAction &action) {
             if (m_props.act)
                 m_props.act(action);
         } });

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    // The indent puts these lines under the board's name: 14 for the icon plus the 8 between the
    // heading row's pieces makes 22.
    texts->setContentsMargins(22, 0, 0, 0);
    if (!m_props.started.isEmpty())
        texts->addWidget(runCardText(m_props.started, &WorkspaceTheme::label));
    if (m_props.now) {
        // A line that needs a person takes the accent colour; any other stays secondary. Without a
        // `now` text no label is made and m_now stays null.
        const bool needs = TeamsListing::needsPerson(*m_props.now);
        m_now = runCardText(*m_props.now, needs ? KitText::Token(&WorkspaceTheme::accent) : &WorkspaceTheme::secondary);
        texts->addWidget(m_now);
    }

    QList<QWidget *> buttons;
    // A run without a team gets neither member button, even if its pending lists hold something.
    const bool linked = m_props.run.team.has_value();
    if (linked && !m_props.run.pending.add.isEmpty()) {
        // The count in the title is fixed when the card is built; it does not follow later changes
        // to the run.
        m_add = new KitButton({ .title = TeamPending::addItem(m_props.run.pending.add.size()),
            .style = KitButton::Style::ink,
            .size = KitButton::Size::sm,
            .action = [this] {
                if (m_props.addMembers)
                    m_props.addMembers();
            } });
        buttons.append(m_add);
    }
    if (linked && !m_props.run.pending.remove.isEmpty()) {
        m_remove = new KitButton({ .title = TeamPending::removeItem(m_props.run.pending.remove.size()),
            .style = KitButton::Style::ink,
            .size = KitButton::Size::sm,
            .action = [this] {
                if (m_props.removeMembers)
                    m_props.removeMembers();
            } });
        buttons.append(m_remove);
    }
    // Made unconditionally, so the button row always holds at least this one and m_show is never
    // null.
    m_show = new KitButton({ .title = TeamsListing::showOnBoard.toString(),
        .glyph = KitGlyph::expand,
        .style = KitButton::Style::outline,
        .size = KitButton::Size::sm,
        .action = [this] {
            if (m_props.showOnBoard)
                m_props.showOnBoard();
        } });
    buttons.append(m_show);
    // Fixed policies keep each button at its own size hint, so spare width in the row does not
    // stretch it.
    for (QWidget *button : std::as_const(buttons))
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    m_chips = new RunAgentChips({ .agents = m_props.agents, .open = [this](const QString &agent) {
                                     if (m_props.openAgent)
                                         m_props.openAgent(agent);
                                 } });

    // The inner column holds heading and texts 2 apart so they read as one block; the outer one
    // sets that block, the buttons and the chips 10 apart inside the padding.
    Column({ Column({ Row({ Aligned { boardIcon, Qt::AlignVCenter }, Item(board), Space { 4 },
                              Aligned { m_menu, Qt::AlignVCenter } },
                          8),
                        Item(texts) },
                 2),
               new RunCardButtons(buttons), m_chips },
        10, QMargins(padding, padding, padding, padding))
        .attachTo(this);
    board->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

int TeamRunCard::heightForWidth(int width) const
{
    // Needs the layout that attachTo installs in the constructor.
    return layout()->heightForWidth(width);
}

void TeamRunCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    // Filled first, then stroked inside the same box: a line centred on the widget's edge would
    // lose its outer half to clipping.
    painter.fillPath(KitShape::roundedRect(box, radius), WorkspaceTheme::surface());
    KitShape::strokeInside(painter, box, radius, WorkspaceTheme::line());
}

} // namespace quenby
