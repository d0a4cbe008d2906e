#include "Shell/Profiles/ProfileEditorForm.h"

#include "Platform/PlatformWords.h"
#include "Presentation/ProfileEditorMode.h"
#include "Profiles/ProfileFields.h"
#include "Shell/Profiles/ProfileAdvancedSection.h"
#include "Shell/Profiles/ProfileChoiceList.h"
#include "Shell/Profiles/ProfileEditorSection.h"
#include "Shell/Profiles/ProfileRuntimeSection.h"
#include "Shell/Kit/BufferedText.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitFieldLabel.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitTextArea.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Kit/RuntimeTag.h"
#include "Shell/Kit/OutlineButton.h"
#include "Support/ActionTimer.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

const QStringList &formCredentialsPath()
{
    static const QStringList path { u"access"_s, u"credentials"_s };
    return path;
}

// The credentials an agent is granted: each layer, farthest parent first and the agent's own
// last, adds ids and takes an inherited one back with "-" and the id. Each grant keeps the
// name of the layer that gave it last (none for the agent's own).
struct FormGrant
{
    QString id;
    std::optional<QString> from;
};

QList<FormGrant> formGrants(const QList<PlatformDocument> &ancestors, const QStringList &own)
{
    QList<FormGrant> grants;
    const auto apply = [&grants](const QStringList &entries, const std::optional<QString> &from) {
        for (const QString &entry : entries) {
            const bool takeBack = entry.startsWith(u'-');
            const QString id = takeBack ? entry.sliced(1) : entry;
            grants.removeIf([&id](const FormGrant &grant) { return grant.id == id; });
            if (!takeBack && !id.isEmpty())
                grants.append({ id, from });
        }
    };
    for (auto layer = ancestors.crbegin(); layer != ancestors.crend(); ++layer)
        apply(layer->strings(formCredentialsPath()), layer->name());
    apply(own, std::nullopt);
    return grants;
}

bool formGranted(const QList<FormGrant> &grants, const QString &id)
{
    return std::any_of(grants.cbegin(), grants.cend(), [&id](const FormGrant &grant) { return grant.id == id; });
}

// The own list that switches one credential on or off over what the parents grant, kept as
// short as it can be.
void formSetGrant(ProfileDraft &draft, const QString &id, bool on)
{
    QStringList own = draft.document.strings(formCredentialsPath());
    own.removeAll(id);
    own.removeAll(u'-' + id);
    const bool inherited = formGranted(formGrants(draft.ancestors(), {}), id);
    if (on && !inherited)
        own.append(id);
    if (!on && inherited)
        own.append(u'-' + id);
    draft.document.setStrings(formCredentialsPath(), own);
}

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

QList<ProfileChoiceList::Item> formLibraryItems(
    const QList<ProfileLists::SoftwareRow> &rows, const QList<std::pair<QString, QString>> &library)
{
    QList<ProfileChoiceList::Item> items;
    for (const auto &[id, title] : library) {
        const auto row = std::find_if(
            rows.cbegin(), rows.cend(), [&id](const ProfileLists::SoftwareRow &r) { return r.entry == id; });
        const bool on = row != rows.cend() && !row->dropped;
        std::optional<QString> caption;
        if (row != rows.cend() && row->from && on)
            caption = u"from "_s + *row->from;
        items.append({ id, title.isEmpty() ? id : title, on, caption });
    }
    // What the draft lists that the library no longer has still shows, so it can be taken off.
    for (const ProfileLists::SoftwareRow &row : rows) {
        const bool known = std::any_of(
            library.cbegin(), library.cend(), [&row](const auto &entry) { return entry.first == row.entry; });
        if (!known && !row.dropped)
            items.append(
                { row.entry, row.entry, true, row.from ? std::optional(u"from "_s + *row.from) : std::nullopt });
    }
    return items;
}

} // namespace

ProfileEditorForm::ProfileEditorForm(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    KitIdentity::setIdentifier(*this, u"agent-settings-form"_s);
    setMaximumWidth(widest);

    // 01 Runtime
    m_runtimeSection = new ProfileRuntimeSection({ .mode = ProfileEditorMode::agent,
                                                     .draft = m_props.draft,
                                                     .runtimes = m_props.runtimes,
                                                     .unsupported = m_props.unsupported,
                                                     .openProfile = m_props.openProfile,
                                                     .edited = [this] { refresh(); } },
        this);
    QWidget *runtime = m_runtimeSection;

    // 02 Instructions
    auto *instructions = new ProfileEditorSection({ .number = 2, .title = u"Instructions"_s }, this);
    m_instructionsCaption = formWords(instructions);
    m_instructions = new BufferedText(
        { [this] { return ProfileFields::instructionsField(m_props.draft.value()).shown(); },
            [this](const QString &text) {
                change([&text](ProfileDraft &draft) { ProfileFields::setInstructions(draft, text); });
            } },
        [](KitBinding<QString> text) -> QWidget * {
            auto *area = new KitTextArea({ .text = std::move(text),
                .placeholder = u"Like: You build and test the API in /workspace/api. Run the tests before you say a "
                               u"change is done."_s,
                .minHeight = 110 });
            KitIdentity::set(*area, u"agent-settings-instructions"_s, u"Instructions"_s);
            return area;
        },
        timer(), instructions);
    m_instructionsHelp = formWords(instructions);
    m_instructionsNotes = formWords(instructions);
    instructions->add({ m_instructionsCaption, m_instructions, m_instructionsHelp, m_instructionsNotes });

    // 03 Skills, 04 Connections
    const auto library = [this](ProfileLists::LibraryList list) {
        return [this, list] {
            if (m_props.openLibrary)
                m_props.openLibrary(list, std::nullopt);
        };
    };
    const auto toggleLibrary = [this](ProfileLists::LibraryList list) {
        return [this, list](const QString &id, bool on) {
            change([&](ProfileDraft &draft) {
                if (on)
                    ProfileLists::addLibrary(draft, list, id);
                else
                    ProfileLists::removeLibrary(draft, list, id);
            });
        };
    };
    auto *skills = new ProfileEditorSection({ .number = 3, .title = u"Skills"_s }, this);
    m_skills = new ProfileChoiceList({ .empty = u"No skills in your library yet."_s,
                                       .toggle = toggleLibrary(ProfileLists::LibraryList::skills),
                                       .button = u"Open Skills"_s,
                                       .action = library(ProfileLists::LibraryList::skills) },
        skills);
    KitIdentity::setIdentifier(*m_skills, u"agent-settings-skills"_s);
    skills->add(m_skills);
    auto *connections = new ProfileEditorSection({ .number = 4, .title = u"Connections"_s }, this);
    m_connections = new ProfileChoiceList({ .empty = u"No connections in your library yet."_s,
                                            .toggle = toggleLibrary(ProfileLists::LibraryList::mcps),
                                            .button = u"Open Connections"_s,
                                            .action = library(ProfileLists::LibraryList::mcps) },
        connections);
    KitIdentity::setIdentifier(*m_connections, u"agent-settings-connections"_s);
    connections->add(m_connections);

    // 05 Credentials
    m_access = new ProfileEditorSection({ .number = 5, .title = u"Credentials"_s }, this);
    KitIdentity::setIdentifier(*m_access, u"access"_s);
    m_credentials = new ProfileChoiceList(
        { .empty = u"No credentials on this account yet."_s,
            .toggle = [this](const QString &id,
                          bool on) { change([&](ProfileDraft &draft) { formSetGrant(draft, id, on); }); } },
        m_access);
    KitIdentity::setIdentifier(*m_credentials, u"agent-settings-credentials"_s);
    m_accessNotes = formWords(m_access);
    m_access->add({ m_credentials, m_accessNotes });

    // 06 Advanced
    m_advanced = new ProfileAdvancedSection(
        { .draft = m_props.draft, .runtimes = m_props.runtimes, .issues = m_props.issues }, this);

    using namespace KitLayout;
    Column({ runtime, instructions, skills, connections, m_access, m_advanced, Stretch {} }, sectionSpacing)
        .attachTo(this);
    refresh();
}

ProfileEditorForm::~ProfileEditorForm() = default;

std::unique_ptr<ActionTimer> ProfileEditorForm::timer() const
{
    return m_props.timers ? m_props.timers() : ActionTimer::eventLoop();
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

    m_runtimeSection->refresh();

    formSay(
        m_instructionsCaption, formCaption(ProfileFields::instructionsField(draft)), WorkspaceTheme::Token::text3, 11);
    m_instructions->refresh();
    // The text area has no refresh the buffered field can call: it is asked directly, and
    // only while no typing is held (that text is what it shows).
    if (auto *area = qobject_cast<KitTextArea *>(m_instructions->field()); area && !m_instructions->typed())
        area->refresh();
    formSay(m_instructionsHelp, ProfileFields::instructionsHelp(draft, ProfileEditorMode::agent),
        WorkspaceTheme::Token::secondary);
    formSay(m_instructionsNotes,
        formNotes(
            unsupportedNotes(draft, m_props.unsupported, u"instruct"_s, u"instructions.useProjectInstructions"_s)),
        WorkspaceTheme::Token::secondary);

    refreshLists(draft);
    formSay(m_accessNotes, formNotes(unsupportedNotes(draft, m_props.unsupported, u"access"_s)),
        WorkspaceTheme::Token::secondary);

    ProfileAdvancedSection::Props advanced = m_advanced->props();
    advanced.toolNotes = unsupportedNotes(draft, m_props.unsupported, u"capabilities"_s);
    advanced.softwareNotes = unsupportedNotes(draft, m_props.unsupported, u"software"_s);
    m_advanced->setProps(std::move(advanced));
}

void ProfileEditorForm::refreshLists(const ProfileDraft &draft)
{
    QList<std::pair<QString, QString>> skills;
    for (const PlatformSkill &skill : m_props.skills)
        skills.append({ skill.id, skill.name });
    ProfileChoiceList::Props skillList = m_skills->props();
    skillList.items = formLibraryItems(ProfileLists::libraryRows(draft, ProfileLists::LibraryList::skills), skills);
    skillList.button = m_props.openLibrary ? std::optional(u"Open Skills"_s) : std::nullopt;
    m_skills->setProps(std::move(skillList));

    QList<std::pair<QString, QString>> mcps;
    for (const PlatformMcp &mcp : m_props.mcps)
        mcps.append({ mcp.id, mcp.title });
    ProfileChoiceList::Props mcpList = m_connections->props();
    mcpList.items = formLibraryItems(ProfileLists::libraryRows(draft, ProfileLists::LibraryList::mcps), mcps);
    mcpList.button = m_props.openLibrary ? std::optional(u"Open Connections"_s) : std::nullopt;
    m_connections->setProps(std::move(mcpList));

    const QList<FormGrant> grants = formGrants(draft.ancestors(), draft.document.strings(formCredentialsPath()));
    QList<ProfileChoiceList::Item> credentials;
    for (const PlatformCredential &credential : m_props.credentials) {
        const auto grant
            = std::find_if(grants.cbegin(), grants.cend(), [&](const FormGrant &g) { return g.id == credential.id; });
        const QString title = credential.name.value_or(
            credential.provider.isEmpty() ? credential.id : credential.provider + u" \u00B7 "_s + credential.id);
        std::optional<QString> caption;
        if (grant != grants.cend() && grant->from)
            caption = u"from "_s + *grant->from;
        credentials.append({ credential.id, title, grant != grants.cend(), caption });
    }
    ProfileChoiceList::Props credentialList = m_credentials->props();
    credentialList.items = std::move(credentials);
    m_credentials->setProps(std::move(credentialList));
}

} // namespace quenby
