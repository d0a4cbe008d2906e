/*
 * Shows one switch for a single Boolean of the profile draft, with a help line and any notes below
 * it. The widget stores no on/off state of its own: the switch's binding reads the draft, and a
 * flip writes back a changed copy. setProps() and the flip both end in refresh(), which makes the
 * switch read its binding again.
 */
#include "Shell/Profiles/ProfileProjectFiles.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/KitToggle.h"
#include "Shell/Kit/KitWrapText.h"

#include <QLabel>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

const ProfileDraft::Path &ProfileProjectFiles::path()
{
    // Getter and setter share this one path, so they can't come to use different keys.
    static const ProfileDraft::Path path { u"instructions"_s, u"useProjectInstructions"_s };
    return path;
}

ProfileProjectFiles::ProfileProjectFiles(Props props, QWidget *parent)
    : QWidget(parent)
{
    KitIdentity::setIdentifier(*this, u"profile-project-files"_s);
    QLabel *title
        = KitText::label(u"Project files"_s, WorkspaceFont::font(13, QFont::DemiBold), &WorkspaceTheme::ink, this);
    m_toggle = new KitToggle({ .label = u"Also follow the project's own AGENTS.md and CLAUDE.md"_s,
                                 .isOn = { [this] {
                                              // Anything but a Boolean false follows the project.
                                              const std::optional<JSONValue> value
                                                  = m_props.draft.value().value(path());
                                              return !(value && value->boolean() == false);
                                          },
                                     [this](const bool &on) {
                                         ProfileDraft draft = m_props.draft.value();
                                         // The last argument, true, matches what the getter shows
                                         // when the draft has no value, so both sides agree on the
                                         // default.
                                         draft.set(path(), JSONValue(on), JSONValue(true));
                                         m_props.draft.write(draft);
                                         refresh();
                                     } } },
        this);
    auto *help = new KitWrapText(
        { .runs = { { u"Off, it reads only this profile's instructions."_s, WorkspaceFont::font(12) } },
            .color = WorkspaceTheme::Token::secondary },
        this);
    m_notes = new KitWrapText({}, this);
    using namespace KitLayout;
    Column({ title, Aligned { m_toggle, Qt::AlignLeft }, help, m_notes }, 10, QMargins(0, 6, 0, 0)).attachTo(this);
    // Comes last because refresh() uses m_toggle and m_notes, which must exist by then.
    setProps(std::move(props));
}

void ProfileProjectFiles::setProps(Props props)
{
    m_props = std::move(props);
    refresh();
}

void ProfileProjectFiles::refresh()
{
    m_toggle->refresh();
    // The line separator breaks lines inside the single text run. No notes join to an empty
    // string, which hides the widget below.
    const QString notes = m_props.notes.join(QChar::LineSeparator);
    m_notes->setProps({ .runs = { { notes, WorkspaceFont::font(12) } }, .color = WorkspaceTheme::Token::secondary });
    m_notes->setVisible(!notes.isEmpty());
}

} // namespace quenby
