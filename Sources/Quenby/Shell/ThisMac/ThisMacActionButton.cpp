/*
 * Shows one action as a kit button and keeps its popover in step with two flags held by the page.
 * New props go through setProps, which refreshes the button's face and then calls follow; a click
 * goes through press, which either raises a flag and calls follow or hands the action to the
 * owner. follow reads the flag and m_layer to decide whether to open, rebuild or close. A
 * dismissal or a choice lowers the flag before closing, since a flag left up would bring the
 * popover back at the next setProps.
 */
#include "Shell/ThisMac/ThisMacActionButton.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitAnchoredLayer.h"
#include "Shell/Kit/KitMenuList.h"
#include "Shell/Kit/KitPopover.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/MenuRow.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

KitButton::Style thisMacButtonStyle(ThisMacStatus::ActionStyle style)
{
    switch (style) {
    case ThisMacStatus::ActionStyle::glow:
        return KitButton::Style::glow;
    case ThisMacStatus::ActionStyle::ink:
        return KitButton::Style::ink;
    case ThisMacStatus::ActionStyle::outline:
        return KitButton::Style::outline;
    case ThisMacStatus::ActionStyle::ghost:
        return KitButton::Style::ghost;
    }
    // Reached only by a value outside the four enumerators; with no default in the switch,
    // compilers can warn when an enumerator is added.
    return KitButton::Style::outline;
}

bool thisMacOpensPopover(ThisMacStatus::Action action)
{
    return action == ThisMacStatus::Action::whatHappened || action == ThisMacStatus::Action::moveToCloud;
}

} // namespace

ThisMacActionButton::ThisMacActionButton(Props props, QWidget *parent)
    : KitButton(kitProps(props.action, props.account), parent)
{
    // The base was given a title and style but no action, so this first call takes the second
    // branch in setProps and installs the press handler.
    setProps(std::move(props));
}

ThisMacActionButton::~ThisMacActionButton()
{
    // Takes down only the layer; the page's flags are left as they are.
    closePopover();
}

KitButton::Props ThisMacActionButton::kitProps(ThisMacStatus::Action action, const std::optional<QString> &account)
{
    return KitButton::Props { .title = ThisMacStatus::actionTitle(action, account),
        .style = thisMacButtonStyle(ThisMacStatus::actionStyle(action)),
        .size = KitButton::Size::sm };
}

bool ThisMacActionButton::enabledFor(ThisMacStatus::Action action, bool working)
{
    // While working, moveToCloud gives false || false and is disabled; whatHappened gives false ||
    // true and can still be clicked.
    return !working || action == ThisMacStatus::Action::whatHappened;
}

void ThisMacActionButton::setProps(Props props)
{
    m_props = std::move(props);
    KitButton::Props face = kitProps(m_props.action, m_props.account);
    face.action = [this] { press(); };
    // Callables cannot be compared, so title and style alone decide whether the face is set again.
    // The handler already installed stays right because press reads m_props at the click, not when
    // the lambda was made.
    if (face.title != KitButton::props().title || face.style != KitButton::props().style)
        KitButton::setProps(std::move(face));
    else if (!KitButton::props().action)
        KitButton::setProps(std::move(face));
    setEnabled(enabledFor(m_props.action, m_props.working));
    follow();
}

void ThisMacActionButton::press()
{
    switch (m_props.action) {
    case ThisMacStatus::Action::whatHappened:
        m_props.explaining.write(true);
        break;
    case ThisMacStatus::Action::moveToCloud:
        m_props.choosingAgent.write(true);
        break;
    default:
        if (m_props.perform)
            m_props.perform(m_props.action);
        return;
    }
    follow();
}

bool ThisMacActionButton::wantsPopover() const
{
    if (m_props.action == ThisMacStatus::Action::whatHappened)
        return m_props.explaining.value();
    if (m_props.action == ThisMacStatus::Action::moveToCloud)
        return m_props.choosingAgent.value();
    return false;
}

void ThisMacActionButton::follow()
{
    if (!thisMacOpensPopover(m_props.action) || !wantsPopover() || !window()) {
        closePopover();
        return;
    }
    QWidget *card = nullptr;
    if (m_props.action == ThisMacStatus::Action::whatHappened) {
        // The explanation's lines only change with the status; an open card stays as it is.
        if (m_layer)
            return;
        card = explanationCard(m_props.whatHappened);
    } else {
        const QPointer<ThisMacActionButton> self(this);
        card = chooserCard(m_props.agentsHere, [self](const QString &agent) {
            if (!self)
                return;
            // The chooser closes before the move starts, and shows nothing of its outcome.
            self->m_props.choosingAgent.write(false);
            // Copied out because the calls that follow may lead to new props, which would replace
            // m_props.move while it runs.
            const std::function<void(const QString &)> move = self->m_props.move;
            self->closePopover();
            if (move)
                move(agent);
        });
        // The chooser follows the agents here now: the old card goes.
        closePopover();
    }
    card->setObjectName(objectName() + u"-popover"_s);
    const QPointer<ThisMacActionButton> self(this);
    m_layer = new KitAnchoredLayer(*this, card, { .dismiss = [self] {
        if (!self)
            return;
        if (self->m_props.action == ThisMacStatus::Action::whatHappened)
            self->m_props.explaining.write(false);
        else
            self->m_props.choosingAgent.write(false);
        self->closePopover();
    } });
    m_layer->show();
}

void ThisMacActionButton::closePopover()
{
    if (m_layer) {
        KitAnchoredLayer *layer = m_layer;
        // Cleared before hide so that a nested call finds no layer. Deletion waits for the event
        // loop because this can run inside a callback from the layer or from a row of its card,
        // and deleting at once would destroy the object still handling the event.
        m_layer = nullptr;
        layer->hide();
        layer->deleteLater();
    }
}

QWidget *ThisMacActionButton::popover() const
{
    // Null as soon as closePopover has run, even while the old layer still waits to be deleted.
    return m_layer ? m_layer->card() : nullptr;
}

QWidget *ThisMacActionButton::explanationCard(const QStringList &lines)
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(explainSpacing);
    for (const QString &line : lines) {
        QLabel *label = KitText::label(line, WorkspaceFont::font(12.5), &WorkspaceTheme::ink);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    return new KitPopover({ .width = explainWidth, .padding = explainPadding }, column);
}

QWidget *ThisMacActionButton::chooserCard(const QList<PlatformAgent> &agents, std::function<void(QString)> choose)
{
    QList<KitMenuList::Row> rows;
    rows.reserve(agents.size());
    for (const PlatformAgent &agent : agents) {
        // Each row's callback keeps its own copy of the id, because it runs after the loop, when
        // the agents reference may no longer be valid.
        const QString id = agent.id;
        rows.append({ new MenuRow({ .title = agent.name,
                          .glyph = KitGlyph::cloud,
                          .action =
                              [choose, id] {
                                  if (choose)
                                      choose(id);
                              } }),
            QVariant(id) });
    }
    auto *list = new KitMenuList({ .tallest = chooserTallest, .spacing = 0 }, std::move(rows));
    return new KitPopover({ .width = chooserWidth, .padding = chooserPadding }, list);
}

} // namespace quenby
