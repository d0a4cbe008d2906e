#include "Shell/Profiles/ProfileEditorForm.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Platform/PlatformWords.h"
#include "Presentation/ProfileEditorMode.h"
#include "Profiles/ProfileFields.h"
#include "Shell/Kit/BufferedText.h"
#include "Shell/Kit/FilePicker.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitFieldLabel.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Kit/OutlineButton.h"
#include "Shell/Kit/RuntimeTag.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Profiles/ProfileAdvancedSection.h"
#include "Shell/Profiles/ProfileChoiceList.h"
#include "Shell/Profiles/ProfileCredentialsSection.h"
#include "Shell/Profiles/ProfileEditorSection.h"
#include "Shell/Profiles/ProfileInstructionsSection.h"
#include "Shell/Profiles/ProfileLibrarySection.h"
#include "Support/ActionTimer.h"

#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

KitWrapText *formWords(QWidget *parent, const QString &identifier = QString())
{
    auto *words = new KitWrapText({}, parent);
    if (!identifier.isEmpty())
        KitIdentity::setIdentifier(*words, identifier);
    return words;
}

void formSay(KitWrapText *words, const std::optional<QString> &text, WorkspaceTheme::Token color, qreal size = 12)
{
    words->setVisible(text.has_value() && !text->isEmpty());
    if (!text)
        return;
    words->setProps({ .runs = { { *text, WorkspaceFont::font(size) } }, .color = color });
    words->setAccessibleName(*text);
}

std::optional<QString> formNotes(const QStringList &notes)
{
    return notes.isEmpty() ? std::nullopt : std::optional<QString>(notes.join(QChar::LineSeparator));
}

std::optional<QString> formCaption(const ProfileDraft::InheritedValue &value)
{
    return value.caption();
}

} // namespace

ProfileEditorForm::ProfileEditorForm(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    KitIdentity::setIdentifier(
        *this, m_props.mode == ProfileEditorMode::agent ? u"agent-settings-form"_s : u"profile-editor-form"_s);
    setMaximumWidth(widest);
    const ProfileDraft first = m_props.draft.value();
    m_modelText = first.document.modelText();

    // 01 Runtime
    auto *runtime = new ProfileEditorSection({ .number = 1, .title = u"Runtime"_s }, this);
    m_runtime = new RuntimeTag({ .size = 13 }, runtime);
    KitIdentity::setIdentifier(*m_runtime, u"agent-settings-runtime"_s);
    m_profileLine = formWords(runtime, u"agent-settings-profile"_s);
    m_openProfile = new OutlineButton({ .title = u"Open"_s,
                                          .small = true,
                                          .action =
                                              [this] {
                                                  const QList<PlatformDocument> profiles
                                                      = m_props.draft.value().profiles();
                                                  if (m_props.openProfile && !profiles.isEmpty())
                                                      m_props.openProfile(profiles.first().id());
                                              } },
        runtime);
    KitIdentity::setIdentifier(*m_openProfile, u"agent-settings-open-profile"_s);
    auto *profileRow = new QWidget(runtime);
    {
        using namespace KitLayout;
        Row({ Aligned { m_runtime, Qt::AlignVCenter }, Space { 6 }, Aligned { m_profileLine, Qt::AlignVCenter, 1 },
                Aligned { m_openProfile, Qt::AlignVCenter } },
            10)
            .attachTo(profileRow);
    }
    auto *modelLabel = new KitFieldLabel({ .text = u"Model"_s }, runtime);
    m_model = new BufferedText(
        { [this] { return m_modelText; },
            [this](const QString &text) {
                m_modelText = text;
                change([&text](ProfileDraft &draft) { ProfileFields::setModel(draft, text); });
            } },
        [this](KitBinding<QString> text) -> QWidget * {
            const ProfileDraft::InheritedValue model = ProfileFields::modelField(m_props.draft.value());
            auto *field = new KitField({ .text = std::move(text),
                .placeholder = model.inherited.value_or(u"the runtime\u2019s own default"_s),
                .mono = true });
            KitIdentity::set(*field, u"agent-settings-model"_s, u"Model"_s);
            return field;
        },
        timer(), runtime);
    m_modelCaption = formWords(runtime);
    m_modelNotes = formWords(runtime);
    auto *modelBlock = new QWidget(runtime);
    {
        using namespace KitLayout;
        Column({ modelLabel, m_model, m_modelCaption }, 6).attachTo(modelBlock);
    }
    runtime->add({ profileRow, modelBlock, m_modelNotes });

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

    using namespace KitLayout;
    Column({ runtime, m_instructions, m_skills, m_connections, m_access, m_advanced, Stretch {} }, sectionSpacing)
        .attachTo(this);
    refresh();
}

ProfileEditorForm::~ProfileEditorForm() = default;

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

KitBinding<std::optional<QString>> ProfileEditorForm::pickingBinding()
{
    return { [this] { return m_picking; },
        [this](const std::optional<QString> &key) {
            if (key == m_picking)
                return;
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

QStringList ProfileEditorForm::unsupportedNotes(const ProfileDraft &draft,
    const QList<PlatformUnsupportedSetting> &unsupported, const QString &prefix, const std::optional<QString> &except)
{
    const std::optional<QString> runtime = draft.runtime();
    if (!runtime)
        return {};
    QStringList notes;
    for (const PlatformUnsupportedSetting &setting : unsupported) {
        if (setting.field.startsWith(prefix) && setting.field != except)
            notes.append(u"Not supported by "_s + PlatformWords::runtime(*runtime) + u": "_s + setting.reason);
    }
    return notes;
}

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

    m_runtime->setProps({ .type = draft.runtime().value_or(QString()), .size = 13 });
    const QList<PlatformDocument> profiles = draft.profiles();
    formSay(m_profileLine,
        profiles.isEmpty() ? std::nullopt : std::optional<QString>(u"Builds on "_s + profiles.first().name()),
        WorkspaceTheme::Token::secondary);
    m_openProfile->setVisible(m_props.openProfile && !profiles.isEmpty());
    m_model->refresh();
    formSay(m_modelCaption, formCaption(ProfileFields::modelField(draft)), WorkspaceTheme::Token::text3, 11);
    formSay(m_modelNotes, formNotes(unsupportedNotes(draft, m_props.unsupported, u"model"_s)),
        WorkspaceTheme::Token::secondary);

    ProfileInstructionsSection::Props instructions { .mode = m_props.mode,
        .draft = m_props.draft,
        .notes = unsupportedNotes(draft, m_props.unsupported, u"instruct"_s, u"instructions.useProjectInstructions"_s),
        .files = m_props.files,
        .timers = m_props.timers };
    m_instructions->setProps(std::move(instructions));
    m_skills->refresh();
    m_connections->refresh();
    ProfileCredentialsSection::Props access { .mode = m_props.mode,
        .draft = m_props.draft,
        .credentials = m_props.credentials,
        .mcps = m_props.mcps,
        .catalog = m_props.catalog,
        .openCredentials = m_props.openCredentials,
        .notes = unsupportedNotes(draft, m_props.unsupported, u"access"_s),
        .picking = pickingBinding() };
    m_access->setProps(std::move(access));

    ProfileAdvancedSection::Props advanced = m_advanced->props();
    advanced.toolNotes = unsupportedNotes(draft, m_props.unsupported, u"capabilities"_s);
    advanced.softwareNotes = unsupportedNotes(draft, m_props.unsupported, u"software"_s);
    advanced.projectFilesNotes = unsupportedNotes(draft, m_props.unsupported, u"instructions.useProjectInstructions"_s);
    m_advanced->setProps(std::move(advanced));
}

} // namespace quenby
