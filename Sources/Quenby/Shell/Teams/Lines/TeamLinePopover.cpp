/*
 * Builds the popover's controls once and then only feeds them new values. Each control reads
 * m_props through a getter and reports a click through an action, so a click changes nothing here
 * by itself: the owner answers it by calling setProps. The constructor and setProps both end in
 * apply(), which carries the titles, visibility and disabled states over to the controls.
 */
#include "Shell/Teams/Lines/TeamLinePopover.h"

#include "Board/BoardCanvasWords.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitGlyph.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitPopover.h"
#include "Shell/Kit/KitSegmented.h"
#include "Shell/Kit/Renders/KitCheck.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

TeamLinePopover::TeamLinePopover(Props props, Actions actions, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
    , m_actions(std::move(actions))
{
    auto *content = new QWidget;
    m_title = new QLabel;
    // QLabel otherwise guesses the format, and a title holding angle brackets could be read as
    // markup.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(WorkspaceFont::font(13.5, QFont::DemiBold));
    QPalette title = m_title->palette();
    title.setColor(QPalette::WindowText, WorkspaceTheme::ink());
    m_title->setPalette(title);
    m_title->setWordWrap(true);

    // Starts without titles: apply() fills in the two segments. Its value is false for the first
    // direction and true for the reversed one.
    m_directions = new KitSegmented({ .selection = { [this] { return QVariant(m_props.reversed); },
                                          [this](const QVariant &value) {
                                              if (m_actions.setReversed)
                                                  m_actions.setReversed(value.toBool());
                                          } } });
    // The pointer to member lets one getter serve either check and read whatever m_props holds at
    // that moment, not a copy from construction. The box's new value is dropped: toggle is told
    // only which permission was clicked.
    const auto check = [this](const QString &label, LinePermission permission, Check Props::*field) {
        return new KitCheck({ .label = label,
            .isOn = { [this, field] { return (m_props.*field).on; },
                [this, permission](const bool &) {
                    if (m_actions.toggle)
                        m_actions.toggle(permission);
                } } });
    };
    m_messages = check(u"Messages"_s, LinePermission::sendMessage, &Props::messages);
    m_tasks = check(u"Tasks"_s, LinePermission::delegateTask, &Props::tasks);
    // Unlike the permission checks, this one passes on the state asked for.
    m_bothWays = new KitCheck({ .label = u"Both ways"_s,
        .isOn = { [this] { return m_props.bothWays; },
            [this](const bool &on) {
                if (m_actions.setBothWays)
                    m_actions.setBothWays(on);
            } } });
    m_delete = new KitButton({ .title = u"Delete line"_s,
        .glyph = KitGlyph::trash,
        .style = KitButton::Style::danger,
        .size = KitButton::Size::sm,
        .action = [this] {
            if (m_actions.deleteLine)
                m_actions.deleteLine();
        } });

    using namespace KitLayout;
    Column({ m_title, m_directions, Row({ m_messages, m_tasks, Stretch {} }, checkSpacing), m_bothWays,
               Aligned { m_delete, Qt::AlignLeft } },
        rowSpacing)
        .attachTo(content);

    m_popover = new KitPopover({ .width = width, .padding = padding, .dialog = false }, content, this);
    auto *whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->addWidget(m_popover);
    // Last, because it touches controls made throughout the constructor.
    apply();
}

TeamLinePopover::~TeamLinePopover() = default;

void TeamLinePopover::setProps(Props props)
{
    // Equal values leave the controls alone, with no refresh and no new size.
    if (props == m_props)
        return;
    m_props = std::move(props);
    apply();
}

QRect TeamLinePopover::card() const
{
    // The body is in the popover's own coordinates, so its position is added to reach this
    // widget's.
    const QRect body = KitOutsetItem::body(*m_popover);
    return body.translated(m_popover->pos());
}

void TeamLinePopover::apply()
{
    m_title->setText(m_props.title);
    m_directions->setVisible(m_props.directions.has_value());
    if (m_props.directions) {
        const QList<KitSegmented::Segment> segments { { .value = false, .title = m_props.directions->first },
            { .value = true, .title = m_props.directions->second } };
        // The count is tested first, so the indexing below it never reads past a shorter list.
        if (m_directions->props().segments.size() != 2 || m_directions->props().segments[0].title != segments[0].title
            || m_directions->props().segments[1].title != segments[1].title) {
            KitSegmented::Props next = m_directions->props();
            next.segments = segments;
            m_directions->setProps(std::move(next));
        }
        // Outside the title test, since `reversed` can change while both titles stay the same.
        m_directions->refresh();
    }
    // Only `disabled` has to be pushed into the box; `on` comes through its getter.
    const auto follow = [](KitCheck &box, const Check &check) {
        KitCheck::Props next = box.props();
        if (next.disabled != check.disabled) {
            next.disabled = check.disabled;
            box.setProps(std::move(next));
        }
        box.setToolTip(check.disabled ? BoardCanvasWords::LineWords::lastBox.toString() : QString());
        box.refresh();
    };
    follow(*m_messages, m_props.messages);
    follow(*m_tasks, m_props.tasks);
    m_bothWays->refresh();
    // A wrapped title or a hidden direction switch changes the height needed.
    adjustSize();
}

} // namespace quenby
