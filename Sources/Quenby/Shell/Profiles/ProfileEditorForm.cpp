/*
 * Builds the six sections of the profile form over one shared draft binding and keeps them in
 * step. The runtime section's edited callback runs refresh(), which renews the sections and works
 * out the notes on unsupported settings again, since those depend on the draft's runtime. The
 * skills, connections and credentials sections each get a binding to m_picking, and a write that
 * changes it syncs all three pickers. The sections must exist before refresh() runs, because it
 * uses them unchecked.
 */
#include "Shell/Profiles/ProfileEditorForm.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Platform/PlatformWords.h"
#include "Presentation/ProfileEditorMode.h"
#include "Profiles/ProfileFields.h"
#include "Shell/Agents/Renders/AgentsRenderSeed.h"
#include "Shell/Kit/BufferedText.h"
#include "Shell/Kit/FilePicker.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Profiles/ProfileAdvancedSection.h"
#include "Shell/Profiles/ProfileChoiceList.h"
#include "Shell/Profiles/ProfileCredentialsSection.h"
#include "Shell/Profiles/ProfileEditorSection.h"
#include "Shell/Profiles/ProfileRuntimeSection.h"
#include "Shell/Profiles/ProfileInstructionsSection.h"
#include "Shell/Profiles/ProfileLibrarySection.h"
#include "Support/ActionTimer.h"

#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
// The sections are children of the form, so Qt deletes them with it. Their callbacks and picking
// bindings capture the form itself and must not be used after it is gone.
ProfileEditorForm::ProfileEditorForm(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    KitIdentity::setIdentifier(
        *this, m_props.mode == ProfileEditorMode::agent ? u"agent-settings-form"_s : u"profile-editor-form"_s);
    setMaximumWidth(widest);
    // 01 Runtime
    m_runtimeSection = new ProfileRuntimeSection({ .mode = m_props.mode,
                                                     .draft = m_props.draft,
                                                     .runtimes = m_props.runtimes,
                                                     .catalog = m_props.catalog.data(),
                                                     .unsupported = m_props.unsupported,
                                                     .edited = [this] { refresh(); } },
        this);
    QWidget *runtime = m_runtimeSection;

    // 02 Instructions
    m_instructions = new ProfileInstructionsSection(
        { .mode = m_props.mode, .draft = m_props.draft, .files = m_props.files, .timers = m_props.timers }, this);

    // 03 Skills, 04 Connections
    m_skills = new ProfileLibrarySection({ .mode = m_props.mode,
                                             .list = ProfileLists::LibraryList::skills,
                                             .draft = m_props.draft,
                                             .choices = ProfileLibrarySection::choices(m_props.skills),
                                             .openLibrary = m_props.openLibrary,
                                             .catalog = m_props.catalog,
                                             .picking = pickingBinding() },
        this);
    m_connections
        = new ProfileLibrarySection({ .mode = m_props.mode,
                                        .list = ProfileLists::LibraryList::mcps,
                                        .draft = m_props.draft,
                                        .choices = ProfileLibrarySection::choices(m_props.mcps, m_props.signIns),
                                        .openLibrary = m_props.openLibrary,
                                        .catalog = m_props.catalog,
                                        .picking = pickingBinding() },
            this);

    // 05 Credentials
    m_access = new ProfileCredentialsSection({ .mode = m_props.mode,
                                                 .draft = m_props.draft,
                                                 .credentials = m_props.credentials,
                                                 .mcps = m_props.mcps,
                                                 .catalog = m_props.catalog,
                                                 .openCredentials = m_props.openCredentials,
                                                 .picking = pickingBinding() },
        this);
    KitIdentity::setIdentifier(*m_access, u"access"_s);

    // 06 Advanced
    m_advanced = new ProfileAdvancedSection({ .mode = m_props.mode,
                                                .draft = m_props.draft,
                                                .runtimes = m_props.runtimes,
                                                .unsupported = m_props.unsupported,
                                                .skills = m_props.skills,
                                                .mcps = m_props.mcps,
                                                .issues = m_props.issues,
                                                .openProfile = m_props.openProfile },
        this);
    // A render may ask for the advanced part open from the start; in normal use it is closed.
    if (AgentsRenderSeed::current().advancedOpen)
        m_advanced->setOpen(true);

    using namespace KitLayout;
    Column({ runtime, m_instructions, m_skills, m_connections, m_access, m_advanced, Stretch {} }, sectionSpacing)
        .attachTo(this);
    // Needs all six sections in place. It also hands out the notes on unsupported settings, which
    // the instructions, credentials and advanced sections were made without.
    refresh();
}

ProfileEditorForm::~ProfileEditorForm() = default;

// The caller owns the timer it gets.
std::unique_ptr<ActionTimer> ProfileEditorForm::timer() const
{
    return m_props.timers ? m_props.timers() : ActionTimer::eventLoop();
}

BufferedText *ProfileEditorForm::instructionsField() const
{
    return m_instructions->field();
}

ProfileChoiceList *ProfileEditorForm::skillsList() const
{
    return m_skills->rows();
}

ProfileChoiceList *ProfileEditorForm::connectionsList() const
{
    return m_connections->rows();
}

ProfileChoiceList *ProfileEditorForm::credentialsList() const
{
    return m_access->rows();
}

// Each call makes a new binding, but all of them read and write the same m_picking, which is how
// the sections share one slot. With "skills" open, writing "credentials" changes the slot, and the
// sync then closes the first picker and opens the second. Writing the key already held does
// nothing, so no picker is rebuilt for it.
KitBinding<std::optional<QString>> ProfileEditorForm::pickingBinding()
{
    return { [this] { return m_picking; },
        [this](const std::optional<QString> &key) {
            if (key == m_picking)
                return;
            // Stored before the sync, because each section reads the slot back through its binding
            // to decide whether its picker is open.
            m_picking = key;
            syncPickers();
        } };
}

void ProfileEditorForm::syncPickers()
{
    // Built one after another: a picker asked for while the later sections are still being
    // made has nothing to close yet.
    for (ProfileLibrarySection *section : { m_skills, m_connections }) {
        if (section)
            section->syncPicker();
    }
    if (m_access)
        m_access->syncPicker();
}

QWidget *ProfileEditorForm::element(const QString &id) const
{
    if (id == u"access"_s)
        return m_access;
    if (id == u"advanced"_s)
        return m_advanced;
    return nullptr;
}

// The prefix is compared as plain text, not by whole key parts: "access" matches
// "access.credentials", and "instruct" matches "instructions.useProjectInstructions". The notes
// keep the order of the settings, and repeated settings give repeated notes.
QStringList ProfileEditorForm::unsupportedNotes(const ProfileDraft &draft,
    const QList<PlatformUnsupportedSetting> &unsupported, const QString &prefix, const std::optional<QString> &except)
{
    const std::optional<QString> runtime = draft.runtime();
    if (!runtime)
        return {};
    QStringList notes;
    for (const PlatformUnsupportedSetting &setting : unsupported) {
        // An empty `except` differs from any field, so by default nothing is left out.
        if (setting.field.startsWith(prefix) && setting.field != except)
            notes.append(u"Not supported by "_s + PlatformWords::runtime(*runtime) + u": "_s + setting.reason);
    }
    return notes;
}

// Like the sections' own edits, this changes a copy and writes it back, but the refresh that
// follows renews the whole form.
void ProfileEditorForm::change(const std::function<void(ProfileDraft &)> &edit)
{
    ProfileDraft draft = m_props.draft.value();
    edit(draft);
    m_props.draft.write(draft);
    refresh();
}

void ProfileEditorForm::refresh()
{
    const ProfileDraft draft = m_props.draft.value();

    m_runtimeSection->refresh();

    // The project instructions setting also begins with "instruct", so it is left out here; its
    // note goes to the advanced section below, and would otherwise show twice.
    ProfileInstructionsSection::Props instructions { .mode = m_props.mode,
        .draft = m_props.draft,
        .notes = unsupportedNotes(draft, m_props.unsupported, u"instruct"_s, u"instructions.useProjectInstructions"_s),
        .files = m_props.files,
        .timers = m_props.timers };
    m_instructions->setProps(std::move(instructions));
    // These two only read again: their choices, and the sign-in states built into them, are not
    // handed over anew here.
    m_skills->refresh();
    m_connections->refresh();
    // setProps() replaces the whole set, so each prop the section needs has to be given again.
    // Leaving out openCredentials, for example, would take "New credential" out of the picker. A
    // prop added to the constructor's call belongs here too.
    ProfileCredentialsSection::Props access { .mode = m_props.mode,
        .draft = m_props.draft,
        .credentials = m_props.credentials,
        .mcps = m_props.mcps,
        .catalog = m_props.catalog,
        .openCredentials = m_props.openCredentials,
        .notes = unsupportedNotes(draft, m_props.unsupported, u"access"_s),
        .picking = pickingBinding() };
    // This refreshes the section and ends in its syncPicker(), so an open credentials picker is
    // rebuilt with each refresh of the form.
    m_access->setProps(std::move(access));

    // Here the section's present props are the starting point, so only the three sets of notes
    // change and the rest stays as the constructor gave it.
    ProfileAdvancedSection::Props advanced = m_advanced->props();
    advanced.toolNotes = unsupportedNotes(draft, m_props.unsupported, u"capabilities"_s);
    advanced.softwareNotes = unsupportedNotes(draft, m_props.unsupported, u"software"_s);
    advanced.projectFilesNotes = unsupportedNotes(draft, m_props.unsupported, u"instructions.useProjectInstructions"_s);
    m_advanced->setProps(std::move(advanced));
}

} // namespace quenby
