/*
 * Shows a profile's GitHub choice and its chosen credentials, and turns presses into edits of the
 * draft. Edits go through change(), which copies the draft, edits the copy, writes it back through
 * the binding and refreshes the section. refresh() works out the field, rows and notes again from
 * the props, then calls syncPicker(). The picking slot in the props decides whether the picker is
 * open, and syncPicker() builds or drops the floating layer to match, so the slot has to be
 * written first.
 */
#include "Shell/Profiles/ProfileCredentialsSection.h"

#include "Credentials/GitHubAccess.h"
#include "Credentials/MemberKeys.h"
#include "Credentials/ProfileGitHub.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Library/LibraryUsage.h"
#include "Shell/Kit/KitAnchoredLayer.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitMenuField.h"
#include "Shell/Kit/KitPopover.h"
#include "Shell/Kit/KitSectionAdd.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Profiles/ProfileChoiceList.h"
#include "Shell/Profiles/ProfileChoicePicker.h"
#include "Shell/Profiles/ProfileEditorSection.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr qreal credentialsGitHubWidest = 360;

const PlatformDocument::Path &credentialsOwnPath()
{
    static const PlatformDocument::Path path { u"access"_s, u"credentials"_s };
    return path;
}

// None and empty text both hide the widget. None returns before setProps(), so the former words
// stay in the hidden widget: its visibility, not its text, tells whether anything is said.
void credentialsSay(KitWrapText *words, const std::optional<QString> &text, WorkspaceTheme::Token color, qreal size)
{
    words->setVisible(text.has_value() && !text->isEmpty());
    if (!text)
        return;
    words->setProps({ .runs = { { *text, WorkspaceFont::font(size) } }, .color = color });
    words->setAccessibleName(*text);
}

QString credentialsTitle(const PlatformCredential &credential)
{
    return credential.name && !credential.name->isEmpty() ? *credential.name : credential.id;
}

} // namespace

// The catalog and its GitHub state may each be null, so both are tested before connected is read.
std::optional<QString> ProfileCredentialsSection::login(const PlatformModel *catalog)
{
    if (!catalog || !catalog->github() || !catalog->github()->connected)
        return std::nullopt;
    return catalog->github()->login.value_or(u"connected"_s);
}

QString ProfileCredentialsSection::kindWords(const PlatformCredential &credential)
{
    return credential.kind.words();
}

// Makes the widgets and leaves their changing content to refresh(). The lambdas read m_props when
// they run, so props replaced by setProps() take effect without wiring anything again.
ProfileCredentialsSection::ProfileCredentialsSection(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    m_section = new ProfileEditorSection({ .number = 5, .title = u"Credentials"_s }, this);

    m_githubBlock = new QWidget(m_section);
    KitIdentity::setIdentifier(*m_githubBlock, u"profile-github"_s);
    // The field deals in plain strings, so none travels as an empty one: the getter turns none
    // into it, and the setter turns it back before it reaches the draft.
    m_github = new KitMenuField(
        { .label = GitHubAccess::fieldTitle(),
            .selection = { [this] {
                              const std::optional<QString> shown
                                  = ProfileGitHub::githubChoice(m_props.draft.value(), m_props.credentials).shown;
                              return QVariant(shown.value_or(QString()));
                          },
                [this](const QVariant &value) {
                    const QString picked = value.toString();
                    change([&](ProfileDraft &draft) {
                        ProfileGitHub::setGitHubToken(draft,
                            picked.isEmpty() ? std::nullopt : std::optional<QString>(picked), m_props.credentials);
                    });
                } } },
        m_githubBlock);
    m_github->setMaximumWidth(int(credentialsGitHubWidest));
    m_githubFrom = new KitWrapText({}, m_githubBlock);
    m_githubHelp = new KitWrapText({}, m_githubBlock);

    auto *listHead = new QWidget(m_section);
    auto *lead = new KitWrapText({ .runs = { { u"Keys and sign-ins the agent may use."_s, WorkspaceFont::font(12) } },
                                     .color = WorkspaceTheme::Token::secondary },
        listHead);
    lead->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_add = KitSectionAdd::make(
        u"Add credential"_s, [this] { setPicking(pickerKey.toString()); }, listHead);
    KitIdentity::setIdentifier(*m_add, u"profile-add-credential"_s);
    m_rows = new ProfileChoiceList({}, m_section);
    KitIdentity::setIdentifier(*m_rows, u"agent-settings-credentials"_s);
    m_keysNote = new KitWrapText({}, m_section);
    m_notes = new KitWrapText({}, m_section);
    {
        using namespace KitLayout;
        Column({ Aligned { m_github, Qt::AlignLeft }, m_githubFrom, m_githubHelp }, 3, QMargins(0, 0, 0, 8))
            .attachTo(m_githubBlock);
        Row({ Aligned { lead, Qt::AlignVCenter, 1 }, Space { 8 }, Aligned { m_add, Qt::AlignVCenter } })
            .attachTo(listHead);
    }
    m_section->add({ m_githubBlock, listHead, m_rows, m_keysNote, m_notes });
    {
        using namespace KitLayout;
        Column({ m_section }).attachTo(this);
    }
    // Comes last because it uses the widgets made above. It also opens the picker at once if the
    // slot already holds this section's key.
    refresh();
}

// The layer's callbacks capture this section, so an open layer goes with it. The QPointer reads
// null if Qt has already destroyed the layer, and deleting null does nothing.
ProfileCredentialsSection::~ProfileCredentialsSection()
{
    delete m_layer.data();
}

void ProfileCredentialsSection::setProps(Props props)
{
    m_props = std::move(props);
    refresh();
}

QStringList ProfileCredentialsSection::ownList() const
{
    return m_props.draft.value().document.strings(credentialsOwnPath());
}

// The bound draft changes only at the write, and the refresh must follow it because it reads the
// draft back. That refresh covers this section, not the whole form.
void ProfileCredentialsSection::change(const std::function<void(ProfileDraft &)> &edit)
{
    ProfileDraft draft = m_props.draft.value();
    edit(draft);
    m_props.draft.write(draft);
    refresh();
}

// The form's binding syncs the pickers itself when the key changes; the call here also covers a
// write that leaves the key as it was.
void ProfileCredentialsSection::setPicking(const std::optional<QString> &key)
{
    m_props.picking.write(key);
    syncPicker();
}

ProfileChoicePicker *ProfileCredentialsSection::picker() const
{
    if (!m_layer)
        return nullptr;
    auto *card = qobject_cast<KitPopover *>(m_layer->card());
    return card ? qobject_cast<ProfileChoicePicker *>(card->content()) : nullptr;
}

void ProfileCredentialsSection::refresh()
{
    const ProfileDraft draft = m_props.draft.value();
    const std::optional<QString> account = login(m_props.catalog.data());
    const GitHubChoice choice = ProfileGitHub::githubChoice(draft, m_props.credentials);

    // Starting from the field's present props keeps the label and selection callbacks given in the
    // constructor; only the options are replaced.
    KitMenuField::Props github = m_github->props();
    github.options.clear();
    for (const GitHubAccess::Option &option : GitHubAccess::options(m_props.credentials, account, choice.shown))
        github.options.append({ option.value, option.title });
    m_github->setProps(std::move(github));
    // The source is named only when the draft does not make the choice itself: with own false, a
    // shown value and from "Base", the words are "from Base".
    credentialsSay(m_githubFrom,
        !choice.own && choice.shown && choice.from ? std::optional<QString>(u"from "_s + *choice.from) : std::nullopt,
        WorkspaceTheme::Token::text3, 11);
    credentialsSay(m_githubHelp,
        GitHubAccess::help(choice.shown, account, !GitHubAccess::tokens(m_props.credentials).isEmpty()),
        WorkspaceTheme::Token::secondary, 12);

    const QStringList own = ownList();
    QList<PlatformCredential> pool;
    for (const PlatformCredential &credential : m_props.credentials) {
        // GitHub tokens belong to the field above, so they get no row here, although their ids
        // live in the same list.
        if (!GitHubAccess::isToken(credential))
            pool.append(credential);
    }
    QList<ProfileChoiceList::Item> items;
    for (const LibraryUsage::AccessLine &line : LibraryUsage::accessCredentials(pool, m_props.mcps, own)) {
        if (!own.contains(line.credential.id))
            continue;
        ProfileChoiceList::Item item;
        item.id = line.credential.id;
        item.tile = ProfileChoiceList::Tile::key;
        item.title = credentialsTitle(line.credential);
        if (const std::optional<QString> variable = MemberKeys::keyVariable(draft, line.credential))
            item.lines.append(MemberKeys::availableAs(*variable));
        if (line.alsoUsedBy)
            item.lines.append(u"also used by "_s + *line.alsoUsedBy);
        item.meta = kindWords(line.credential);
        item.button = u"Remove"_s;
        items.append(std::move(item));
    }
    // The empty words go by the whole account, tokens included: with one GitHub token and nothing
    // else, the text is "None chosen", not "No credentials yet".
    m_rows->setProps({ .items = std::move(items),
        .empty = m_props.credentials.isEmpty()
            ? u"No credentials yet. Add one in Credentials: a subscription sign-in, an API key or a token."_s
            : u"None chosen. Add the ones this agent may use."_s,
        .press = [this](const QString &id) {
            // A repeated id goes in one press: removing a from [a, b, a] leaves [b].
            change([&id](ProfileDraft &d) {
                QStringList list = d.document.strings(credentialsOwnPath());
                list.removeAll(id);
                d.document.setStrings(credentialsOwnPath(), list);
            });
        } });
    credentialsSay(m_keysNote,
        m_props.mcps.isEmpty() ? std::nullopt : std::optional<QString>(LibraryUsage::connectionKeysNote()),
        WorkspaceTheme::Token::secondary, 12);
    credentialsSay(m_notes,
        m_props.notes.isEmpty() ? std::nullopt : std::optional<QString>(m_props.notes.join(QChar::LineSeparator)),
        WorkspaceTheme::Token::secondary, 12);
    // An edit changes what is left to offer, so an open picker is built again.
    syncPicker();
}

void ProfileCredentialsSection::syncPicker()
{
    // This can run inside a callback of the very layer being closed, such as a pick or a
    // dismissal. The layer is therefore hidden now and deleted later from the event loop, while
    // clearing the pointer makes picker() give null at once.
    if (m_layer) {
        m_layer->hide();
        m_layer->deleteLater();
        m_layer.clear();
    }
    // None differs from the key as well, so an empty slot and another section's key both end here,
    // with the picker closed.
    if (m_props.picking.value() != pickerKey.toString())
        return;
    const QStringList own = ownList();
    QList<PlatformCredential> pool;
    for (const PlatformCredential &credential : m_props.credentials) {
        if (!GitHubAccess::isToken(credential))
            pool.append(credential);
    }
    ProfileChoicePicker::Props picker;
    for (const LibraryUsage::AccessLine &line : LibraryUsage::accessCredentials(pool, m_props.mcps, own)) {
        if (!own.contains(line.credential.id))
            picker.offers.append({ line.credential.id, credentialsTitle(line.credential), kindWords(line.credential) });
    }
    if (picker.offers.isEmpty())
        picker.note
            = m_props.credentials.isEmpty() ? u"You have no credentials yet."_s : u"Every credential is here."_s;
    picker.pick = [this](const QString &id) {
        change([&id](ProfileDraft &d) {
            // Removing before appending keeps the id single and puts it last: with [a, b], picking
            // c gives [a, b, c] and picking a gives [b, a].
            QStringList list = d.document.strings(credentialsOwnPath());
            list.removeAll(id);
            list.append(id);
            d.document.setStrings(credentialsOwnPath(), list);
        });
        // change() has refreshed while the slot still held the key, which built the picker again;
        // clearing the slot is what closes it.
        setPicking(std::nullopt);
    };
    if (m_props.openCredentials) {
        picker.extras.append({ .title = u"New credential"_s,
            .look = ProfileChoicePicker::Extra::Look::button,
            .glyph = KitGlyph::plus,
            .ruleBefore = true,
            .action = [this] {
                // The picker closes before the credentials page is asked for. The callback is
                // tested again because m_props is read at the press, not when the entry was made.
                setPicking(std::nullopt);
                if (m_props.openCredentials)
                    m_props.openCredentials();
            } });
    }
    auto *card = new KitPopover({ .width = ProfileChoicePicker::width, .padding = ProfileChoicePicker::padding },
        new ProfileChoicePicker(std::move(picker)));
    // A dismissal clears the slot and lets the sync take the layer down. Hiding the layer alone
    // would leave the key set, and the next refresh would bring the picker back.
    m_layer = new KitAnchoredLayer(*m_add, card, { .dismiss = [this] { setPicking(std::nullopt); } });
    m_layer->show();
}

} // namespace quenby
