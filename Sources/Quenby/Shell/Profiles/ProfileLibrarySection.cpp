#include "Shell/Profiles/ProfileLibrarySection.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Library/LibraryViews.h"
#include "Library/McpSignIn.h"
#include "Presentation/ProfileEditorMode.h"
#include "Shell/Kit/KitAnchoredLayer.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitPopover.h"
#include "Shell/Kit/KitSectionAdd.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Profiles/ProfileChoiceList.h"
#include "Shell/Profiles/ProfileChoicePicker.h"
#include "Shell/Profiles/ProfileEditorSection.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

const ProfileLibrarySection::LibraryChoice *libraryChoiceFor(
    const QList<ProfileLibrarySection::LibraryChoice> &choices, const QString &id)
{
    const auto found = std::find_if(choices.cbegin(), choices.cend(),
        [&id](const ProfileLibrarySection::LibraryChoice &choice) { return choice.id == id; });
    return found == choices.cend() ? nullptr : &*found;
}

} // namespace

ProfileLibrarySection::Words ProfileLibrarySection::words(ProfileLists::LibraryList list)
{
    switch (list) {
    case ProfileLists::LibraryList::skills:
        return { .title = u"Skills"_s,
            .help = u"Instructions and files the agent reads when a task calls for them."_s,
            .add = u"Add skill"_s,
            .empty = u"No skills yet. Add them on the Skills page, then pick them here."_s,
            .open = u"Open Skills"_s,
            .pickerKey = u"skills"_s };
    case ProfileLists::LibraryList::mcps:
        return { .title = u"Connections"_s,
            .help = u"MCP servers that give the agent tools for other services. What it may do with them is "
                    u"\u201CUse connections\u201D under Advanced."_s,
            .add = u"Add connection"_s,
            .empty = u"No connections yet. Add them on the Connections page, then pick them here."_s,
            .open = u"Open Connections"_s,
            .pickerKey = u"mcps"_s };
    }
    return {};
}

QList<ProfileLibrarySection::LibraryChoice> ProfileLibrarySection::choices(const QList<PlatformSkill> &skills)
{
    QList<LibraryChoice> made;
    for (const PlatformSkill &skill : skills)
        made.append({ .id = skill.id,
            .name = skill.name,
            .description = skill.description,
            .meta = skill.metaWords(),
            .runsCode = skill.runsCode });
    return made;
}

QList<ProfileLibrarySection::LibraryChoice> ProfileLibrarySection::choices(
    const QList<PlatformMcp> &mcps, const QMap<QString, McpSignInState> &signIns)
{
    QList<LibraryChoice> made;
    for (const PlatformMcp &mcp : mcps) {
        QString meta = mcp.metaWords();
        const auto state = signIns.constFind(mcp.id);
        if (state != signIns.cend() && state->value == McpSignInState::Case::needsSignIn)
            meta += u" \u00B7 "_s + McpSignIn::needsSignIn();
        const std::optional<PlatformMcp::RegistrySource> source = mcp.registrySource();
        made.append({ .id = mcp.id,
            .name = mcp.title,
            .description = mcp.id,
            .meta = meta,
            .runsCode = false,
            .letter = mcp.title,
            .icon = source ? std::optional<QString>(source->name) : std::nullopt });
    }
    return made;
}

QList<ProfileLibrarySection::LibraryChoice> ProfileLibrarySection::available(
    const QList<LibraryChoice> &choices, const QList<ProfileLists::SoftwareRow> &rows)
{
    QList<LibraryChoice> offered;
    for (const LibraryChoice &choice : choices) {
        const bool used = std::any_of(rows.cbegin(), rows.cend(),
            [&choice](const ProfileLists::SoftwareRow &row) { return row.entry == choice.id && !row.dropped; });
        if (!used)
            offered.append(choice);
    }
    return offered;
}

ProfileLibrarySection::ProfileLibrarySection(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
    , m_words(words(m_props.list))
{
    const bool skills = m_props.list == ProfileLists::LibraryList::skills;
    m_section = new ProfileEditorSection({ .number = skills ? 3 : 4, .title = m_words.title }, this);
    KitIdentity::setIdentifier(*m_section, skills ? u"profile-skills"_s : u"profile-connections"_s);
    auto *head = new QWidget(m_section);
    m_help = new KitWrapText(
        { .runs = { { m_words.help, WorkspaceFont::font(12) } }, .color = WorkspaceTheme::Token::secondary }, head);
    m_help->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_add = KitSectionAdd::make(
        m_words.add, [this] { setPicking(m_words.pickerKey); }, head);
    KitIdentity::setIdentifier(*m_add, skills ? u"profile-add-skill"_s : u"profile-add-connection"_s);
    {
        using namespace KitLayout;
        Row({ Aligned { m_help, Qt::AlignVCenter, 1 }, Space { 8 }, Aligned { m_add, Qt::AlignVCenter } })
            .attachTo(head);
    }
    m_rows = new ProfileChoiceList({}, m_section);
    KitIdentity::setIdentifier(*m_rows, skills ? u"agent-settings-skills"_s : u"agent-settings-connections"_s);
    m_section->add({ head, m_rows });
    {
        using namespace KitLayout;
        Column({ m_section }).attachTo(this);
    }
    refresh();
}

ProfileLibrarySection::~ProfileLibrarySection()
{
    delete m_layer.data();
}

void ProfileLibrarySection::setProps(Props props)
{
    m_props = std::move(props);
    refresh();
}

ProfileChoicePicker *ProfileLibrarySection::picker() const
{
    if (!m_layer)
        return nullptr;
    auto *card = qobject_cast<KitPopover *>(m_layer->card());
    return card ? qobject_cast<ProfileChoicePicker *>(card->content()) : nullptr;
}

void ProfileLibrarySection::change(const std::function<void(ProfileDraft &)> &edit)
{
    ProfileDraft draft = m_props.draft.value();
    edit(draft);
    m_props.draft.write(draft);
    refresh();
}

void ProfileLibrarySection::setPicking(const std::optional<QString> &key)
{
    m_props.picking.write(key);
    syncPicker();
}

void ProfileLibrarySection::request(const LibraryRequest &request)
{
    setPicking(std::nullopt);
    if (!m_props.catalog)
        return;
    m_props.catalog->setLibraryRequest(request);
    if (m_props.catalog->openLibrary())
        m_props.catalog->openLibrary()(m_props.list);
}

void ProfileLibrarySection::refresh()
{
    const ProfileDraft draft = m_props.draft.value();
    const ProfileLists::LibraryList list = m_props.list;
    const bool skills = list == ProfileLists::LibraryList::skills;
    const bool agent = m_props.mode == ProfileEditorMode::agent;
    QList<ProfileChoiceList::Item> items;
    for (const ProfileLists::SoftwareRow &row : ProfileLists::libraryRows(draft, list)) {
        const LibraryChoice *choice = libraryChoiceFor(m_props.choices, row.entry);
        ProfileChoiceList::Item item;
        item.id = row.entry;
        item.tile = skills ? ProfileChoiceList::Tile::skill : ProfileChoiceList::Tile::connection;
        item.tileName = choice && choice->letter ? *choice->letter : row.entry;
        item.icon = choice ? choice->icon : std::nullopt;
        item.title = choice ? choice->name : row.entry;
        item.monoTitle = skills;
        if (agent) {
            if (row.from)
                item.notes.append({ u"from "_s + *row.from, WorkspaceTheme::Token::text3 });
            else
                item.notes.append({ u"this agent only"_s, WorkspaceTheme::Token::accent, true });
        }
        if (!choice)
            item.notes.append({ u"not in your library"_s, WorkspaceTheme::Token::bad });
        if (choice && !choice->description.isEmpty())
            item.lines.append(choice->description);
        if (choice) {
            item.meta = choice->meta;
            item.runsCode = choice->runsCode;
        }
        item.button = row.dropped ? u"Add back"_s : u"Remove"_s;
        item.dropped = row.dropped;
        items.append(std::move(item));
    }
    ProfileChoiceList::Props rows {
        .items = std::move(items),
        .empty = m_words.empty,
        .emptyLink = m_props.openLibrary ? std::optional<QString>(m_words.open) : std::nullopt,
        .emptyAction =
            [this] {
                if (m_props.openLibrary)
                    m_props.openLibrary(m_props.list, std::nullopt);
            },
        .press =
            [this](const QString &id) {
                const QList<ProfileLists::SoftwareRow> now
                    = ProfileLists::libraryRows(m_props.draft.value(), m_props.list);
                const auto row = std::find_if(
                    now.cbegin(), now.cend(), [&id](const ProfileLists::SoftwareRow &r) { return r.entry == id; });
                const bool dropped = row != now.cend() && row->dropped;
                change([&](ProfileDraft &d) {
                    if (dropped)
                        ProfileLists::addLibrary(d, m_props.list, id);
                    else
                        ProfileLists::removeLibrary(d, m_props.list, id);
                });
            },
        .open = {},
    };
    if (m_props.openLibrary) {
        rows.open = [this](const QString &id) {
            if (m_props.openLibrary)
                m_props.openLibrary(m_props.list, id);
        };
    }
    m_rows->setProps(std::move(rows));
    syncPicker();
}

void ProfileLibrarySection::syncPicker()
{
    // The open picker is made again from the draft each time, so what it offers follows it.
    if (m_layer) {
        m_layer->hide();
        m_layer->deleteLater();
        m_layer.clear();
    }
    if (m_props.picking.value() != m_words.pickerKey)
        return;
    const QList<ProfileLists::SoftwareRow> rowsNow = ProfileLists::libraryRows(m_props.draft.value(), m_props.list);
    const QList<LibraryChoice> offered = available(m_props.choices, rowsNow);
    ProfileChoicePicker::Props picker;
    if (offered.isEmpty())
        picker.note
            = m_props.choices.isEmpty() ? u"Your library is empty."_s : u"Everything in your library is here."_s;
    for (const LibraryChoice &choice : offered)
        picker.offers.append({ choice.id, choice.name, choice.meta });
    picker.pick = [this](const QString &id) {
        // The pop-over goes on the next turn (deleteLater): this runs inside one of its buttons.
        change([&](ProfileDraft &d) { ProfileLists::addLibrary(d, m_props.list, id); });
        setPicking(std::nullopt);
    };
    if (m_props.catalog) {
        picker.extras.append({ .title = u"From Explore"_s,
            .look = ProfileChoicePicker::Extra::Look::menuRow,
            .glyph = KitGlyph::globe,
            .ruleBefore = true,
            .action = [this] { request(LibraryRequest::explore()); } });
        const LibraryViews::Section section = m_props.list == ProfileLists::LibraryList::skills
            ? LibraryViews::Section::skills
            : LibraryViews::Section::connections;
        for (const LibraryViews::OwnWay &way : LibraryViews::ownWays(section)) {
            picker.extras.append({ .title = way.title,
                .look = ProfileChoicePicker::Extra::Look::menuRow,
                .glyph = KitGlyph::plus,
                .ruleBefore = false,
                .action = [this, way] { request(LibraryRequest::ownWay(way)); } });
        }
    }
    if (m_props.openLibrary) {
        picker.extras.append({ .title = m_words.open,
            .look = ProfileChoicePicker::Extra::Look::link,
            .ruleBefore = true,
            .action = [this] {
                setPicking(std::nullopt);
                if (m_props.openLibrary)
                    m_props.openLibrary(m_props.list, std::nullopt);
            } });
    }
    auto *card = new KitPopover({ .width = ProfileChoicePicker::width, .padding = ProfileChoicePicker::padding },
        new ProfileChoicePicker(std::move(picker)));
    m_layer = new KitAnchoredLayer(*m_add, card, { .dismiss = [this] { setPicking(std::nullopt); } });
    m_layer->show();
}

} // namespace quenby
