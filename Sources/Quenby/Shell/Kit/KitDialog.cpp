/*
 * Lays out a title, a message and a row of action buttons inside a card, and keeps all of them in
 * step with one Props value. The constructor builds the fixed parts once and then goes through
 * setProps(), which is also the way later changes come in. Each setProps() refreshes the texts and
 * the card, turns the Escape shortcut on or off, and makes the buttons anew; rebuildActions() ends
 * in fitActions(), which pins their widths to the room the card leaves. m_buttons runs parallel to
 * m_props.actions, so an index means the same action in both.
 */
#include "Shell/Kit/KitDialog.h"

#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitButtonStyle.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitKeys.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitPopover.h"
#include "Shell/Kit/KitWrapText.h"
#include "Design/WorkspaceFont.h"

#include <QHBoxLayout>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numeric>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr int kitDialogPadding = 16;
constexpr int kitDialogActionSpacing = 8;

} // namespace

KitDialog::KitDialog(Props props, QWidget *parent)
    : QWidget(parent)
    , m_title(new KitWrapText({}))
    , m_message(new KitWrapText({}))
{
    KitOutsetItem::reserve(*this, KitPopover::band);
    KitKeys::markScope(*this);
    KitIdentity::setIdentifier(*this, u"kit-dialog"_s);

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_title);
    column->addSpacing(14);
    column->addWidget(m_message);
    column->addSpacing(16);
    m_actionRow = new QHBoxLayout;
    m_actionRow->setSpacing(kitDialogActionSpacing);
    column->addLayout(m_actionRow);

    m_card = new KitPopover({ .padding = kitDialogPadding, .dialog = true }, body);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_card);

    m_escape = KitKeys::bind(*this, QKeySequence(Qt::Key_Escape), [this] { pressEscape(); });
    // Comes last because setProps() uses the two texts, the card, the action row and the shortcut,
    // which must all exist by now.
    setProps(std::move(props));
}

KitDialog::~KitDialog() = default;

void KitDialog::setProps(Props props)
{
    m_props = std::move(props);
    m_title->setProps(
        { .runs = { { m_props.title, WorkspaceFont::font(15, QFont::Bold) } }, .color = WorkspaceTheme::Token::ink });
    m_message->setProps(
        { .runs = { { m_props.message, WorkspaceFont::font(13) } }, .color = WorkspaceTheme::Token::secondary });
    m_card->setProps({ .width = m_props.width, .padding = kitDialogPadding, .dialog = true });
    // Escape answers the first action, so it has to be the way out.
    Q_ASSERT(m_props.actions.size() < 2 || m_props.actions.first().role == KitRole::cancel);
    m_escape->setEnabled(m_props.actions.size() >= 2);
    rebuildActions();
}

KitButton *KitDialog::button(qsizetype index) const
{
    // An index outside the row gives null, so callers can ask for an action that may not be there.
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index) : nullptr;
}

void KitDialog::rebuildActions()
{
    // The buttons go first, through m_buttons; the loop then takes out what is left in the row,
    // such as the stretch, so that repeated setProps() calls do not pile up stretches.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    while (QLayoutItem *item = m_actionRow->takeAt(0))
        delete item;
    // The stretch takes the spare width on the leading side and so pushes the buttons to the
    // trailing edge.
    m_actionRow->addStretch(1);
    for (qsizetype index = 0; index < m_props.actions.size(); ++index) {
        const Action &action = m_props.actions.at(index);
        auto *button = new KitButton({ .title = action.title,
            .style = kitRoleStyle(action.role),
            .size = KitButton::Size::sm,
            .action = action.run });
        KitIdentity::set(*button, u"dialog-action-%1"_s.arg(index), action.title);
        button->setEnabled(!action.disabled);
        KitOutsetItem::add(*m_actionRow, button, 0, Qt::AlignVCenter);
        m_buttons.append(button);
    }
    fitActions();
}

QList<int> KitDialog::actionWidths(const QList<int> &natural, int available, int least)
{
    QList<int> widths = natural;
    if (widths.size() >= 2)
        widths.last() += 2 * lastButtonMargin;
    // A row of n buttons has n - 1 gaps; the clamp keeps an empty row from counting a negative
    // one.
    const int spacing = kitDialogActionSpacing * int(std::max<qsizetype>(widths.size() - 1, 0));
    int excess = std::accumulate(widths.begin(), widths.end(), 0) + spacing - std::max(available, 0);
    // Take a point at a time from the widest button that can still give one.
    while (excess > 0) {
        auto widest = std::max_element(widths.begin(), widths.end());
        if (widest == widths.end() || *widest <= least)
            break;
        --*widest;
        --excess;
    }
    return widths;
}

int KitDialog::widthForActions() const
{
    // Two buttons 60 and 80 wide without their bands need 32 for the padding, 140 for themselves,
    // 8 for the last one's margins and 8 for the gap: 188.
    int needed = 2 * kitDialogPadding;
    // The hint is the title's own width, whatever width fitActions() pinned.
    for (KitButton *button : m_buttons)
        needed += button->sizeHint().width() - 2 * KitOutsetItem::band(*button);
    if (m_buttons.size() >= 2)
        needed += 2 * lastButtonMargin + kitDialogActionSpacing * int(m_buttons.size() - 1);
    return needed;
}

void KitDialog::fitActions()
{
    if (m_buttons.isEmpty())
        return;
    // Widths are worked out without the band on each side of a button, and the band is added back
    // when the width is pinned. The first button's band stands for all, as they share one size.
    const int band = KitOutsetItem::band(*m_buttons.first());
    QList<int> natural;
    for (KitButton *button : std::as_const(m_buttons)) {
        button->setMinimumWidth(0);
        button->setMaximumWidth(QWIDGETSIZE_MAX);
        natural.append(button->sizeHint().width() - 2 * band);
    }
    const KitButtonStyle::Metrics metrics = KitButtonStyle::metrics(KitButton::Size::sm);
    const int least = int(std::ceil(2 * metrics.padding + metrics.height));
    // The default card of 330 leaves 298 for the row once 16 is taken off each side.
    const QList<int> widths = actionWidths(natural, int(std::round(m_props.width)) - 2 * kitDialogPadding, least);
    for (qsizetype index = 0; index < m_buttons.size(); ++index)
        m_buttons.at(index)->setFixedWidth(widths.at(index) + 2 * band);
}

void KitDialog::pressEscape()
{
    if (m_props.actions.size() < 2)
        return;
    KitButton *first = m_buttons.value(0);
    // Goes through click(), so Escape runs the same action as the mouse; while the first action is
    // disabled, Escape does nothing.
    if (first && first->isEnabled())
        first->click();
}

} // namespace quenby
