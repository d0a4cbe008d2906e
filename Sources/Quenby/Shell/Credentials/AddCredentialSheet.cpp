/*
 * Collects what a new credential needs and saves it, either as a page with its own save bar or as
 * a form sheet. Edits are written to m_form, or to m_local and m_file beside it, and refresh()
 * then derives the controls' texts, visibility and enabled state from that state. save() empties
 * the secret out of the form and starts run(), a coroutine that may outlive the widget and reports
 * back through m_failure, m_entrySaved and the done callback. When the entry was saved but its
 * value was not, the form stays open with the rest locked and asks for the value alone.
 */
#include "Shell/Credentials/AddCredentialSheet.h"

#include "Cloud/CloudFailure.h"
#include "Credentials/CredentialSave.h"
#include "Credentials/GitHubAccess.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Desktop/UrlOpener.h"
#include "Shell/Credentials/CredentialFiles.h"
#include "Shell/Credentials/SecretFieldGuard.h"
#include "Shell/Credentials/CredentialTile.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitFieldGroup.h"
#include "Shell/Kit/KitFormSheet.h"
#include "Shell/Kit/KitAnchoredLayer.h"
#include "Shell/Kit/KitMenuField.h"
#include "Shell/Kit/KitMenuList.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitInputFrame.h"
#include "Shell/Kit/KitSaveBar.h"
#include "Shell/Kit/KitScroll.h"
#include "Shell/Kit/KitSegmented.h"
#include "Shell/Kit/KitSheetHeader.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/LetterTile.h"
#include "Shell/Kit/SheetHead.h"
#include "Shell/Library/LibraryTitleField.h"
#include "Shell/Marketplace/Kit/ItemCrumb.h"
#include "Shell/Models/PlatformModel.h"
#include "Support/LinkPolicy.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Stands in the page's crumb, and on its tile for as long as the name is empty.
const QString kAddSheetNewName = u"New credential"_s;

// The providers the "For" menu offers, in order.
QList<KitMenuField::Option> addSheetProviders()
{
    return { { u"anthropic"_s, u"Anthropic (Claude)"_s }, { u"openai"_s, u"OpenAI (ChatGPT, Codex)"_s },
        { GitHubAccess::provider(), GitHubAccess::providerTitle() }, { u"other"_s, u"Something else"_s } };
}

// Only spaces and tabs are trimmed from a name: a line break is kept, and counts.
QString addSheetTrimmed(const QString &text)
{
    // For a tab, a space, "work" and a space, start stops at 2 and end at 6, which gives "work".
    // Text of nothing but blanks brings start up to end and gives an empty string.
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text[start] == u' ' || text[start] == u'\t'))
        ++start;
    while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.mid(start, end - start);
}

} // namespace

// m_local is initialised from m_props, so m_props has to stay declared ahead of it in the class.
AddCredentialSheet::AddCredentialSheet(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
    , m_local(m_props.local)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The page makes the tile, the title field and the save bar; the sheet makes the name field
    // and the form sheet. The other shape's pointers stay unset, which is why later code tests
    // them before use.
    if (m_props.inPage) {
        auto *scroll = new QScrollArea(this);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        KitScroll::showThrough(*scroll);
        // Made without a parent: the scroll area takes ownership in setWidget() below.
        auto *body = new QWidget();
        auto *column = new QVBoxLayout(body);
        column->setContentsMargins(32, 22, 32, 22);
        column->setSpacing(22);
        column->addWidget(new ItemCrumb({ .trail = { u"Credentials"_s, kAddSheetNewName }, .back = [this] { cancel(); } }),
            0, Qt::AlignLeft);
        auto *head = new QHBoxLayout();
        head->setSpacing(16);
        m_tileHolder = new QWidget(body);
        m_tileHolder->setFixedSize(56, 56);
        m_tile = CredentialTile::make(kAddSheetNewName, 56, m_tileHolder);
        head->addWidget(m_tileHolder, 0, Qt::AlignLeft | Qt::AlignTop);
        auto *titles = new QVBoxLayout();
        titles->setSpacing(6);
        m_titleField = new LibraryTitleField({ .text = { [this] { return m_form.name; }, [this](const QString &name) { nameEdited(name); } },
            .placeholder = u"Name it, like github-work"_s,
            .focusOnAppear = true });
        KitIdentity::setIdentifier(*m_titleField, u"credential-add-name"_s);
        titles->addWidget(m_titleField, 0, Qt::AlignLeft);
        QLabel *line = KitText::label(u"A key or sign-in your agents use. Its value never shows again after you save."_s,
            WorkspaceFont::font(13.5), &WorkspaceTheme::secondary, body);
        line->setWordWrap(true);
        titles->addWidget(line);
        head->addLayout(titles, 1);
        column->addLayout(head);
        QWidget *fields = makeFields();
        // The band lies on both sides of the fields, so it is added twice: a band of 4 widens the
        // limit by 8, and the fields themselves keep fieldsWidth.
        fields->setMaximumWidth(int(fieldsWidth) + 2 * KitOutsetItem::band(*fields));
        KitOutsetItem::add(*column, fields);
        column->addStretch(1);
        scroll->setWidget(body);
        layout->addWidget(scroll, 1);
        // The note is made once and shown only while something is missing.
        m_saveBar = new KitSaveBar({ .note = u"Name and value are needed."_s,
            .primary = primary(),
            .disabled = true,
            .cancel = [this] { cancel(); },
            .confirm = [this] { save(); },
            .scope = this });
        layout->addWidget(m_saveBar);
    } else {
        m_nameField = new KitField({ .label = u"Name"_s,
            .text = { [this] { return m_form.name; }, [this](const QString &name) { nameEdited(name); } },
            .placeholder = u"Like claude-subscription"_s,
            .autofocus = true });
        m_sheet = new KitFormSheet({ .title = title(),
                                       .width = sheetWidth,
                                       .primary = primary(),
                                       .primaryDisabled = true,
                                       .cancel = [this] { cancel(); },
                                       .confirm = [this] { save(); } },
            { m_nameField, makeFields() }, this);
        layout->addWidget(m_sheet);
    }
    // Has to come last: it uses the menus, groups and fields of makeFields() without a null test,
    // and it replaces the disabled state the primary button was made with.
    refresh();
}

// Builds the part both shapes share and keeps pointers to its controls for refresh(). The bindings
// read m_form when asked, so a control shows a changed value only once it is refreshed or given
// new props.
QWidget *AddCredentialSheet::makeFields()
{
    auto *fields = new QWidget();
    // The fields' rings lie outside their frames: the column holds that band as its own, so a
    // ring at its edge is not cut.
    const int band = KitInputFrame::ringBand;
    KitOutsetItem::reserve(*fields, band);
    auto *column = new QVBoxLayout(fields);
    column->setContentsMargins(band, band, band, band);
    column->setSpacing(16);

    auto *menus = new QHBoxLayout();
    menus->setSpacing(12);
    // Has no options yet, because the kinds on offer depend on the form's provider; refresh()
    // fills them in.
    m_kindMenu = new KitMenuField({ .label = u"Kind"_s });
    m_providerMenu = new KitMenuField({ .label = u"For"_s,
        .options = addSheetProviders(),
        .selection = { [this] { return QVariant(m_form.provider); },
            [this](const QVariant &chosen) { chooseProvider(chosen.toString()); } } });
    menus->addWidget(m_kindMenu, 1, Qt::AlignTop);
    menus->addWidget(m_providerMenu, 1, Qt::AlignTop);
    column->addLayout(menus);

    auto *tokenPage = new KitButton({ .title = GitHubAccess::openTokenPage(),
        .style = KitButton::Style::outline,
        .size = KitButton::Size::sm,
        .action =
            [this] {
                // Without an opener, or when the address is not a web one, a click does nothing.
                const QUrl page = GitHubAccess::tokenPage();
                if (m_props.opener && LinkPolicy::isWeb(page))
                    m_props.opener->open(page);
            } });
    m_gitHub = new KitFieldGroup({ .label = u"On GitHub"_s, .hint = GitHubAccess::permissions() }, tokenPage);
    KitOutsetItem::add(*column, m_gitHub);

    // The segments carry the value of m_local itself: false for the vault, true for this computer.
    m_whereChoice = new KitSegmented({ .segments = { { false, u"Larkwell\u2019s vault"_s }, { true, u"Only this computer"_s } },
        .selection = { [this] { return QVariant(m_local); }, [this](const QVariant &chosen) { setLocal(chosen.toBool()); } } });
    m_whereGroup = new KitFieldGroup({ .label = u"Where it\u2019s kept"_s }, m_whereChoice);
    m_where = m_whereGroup;
    KitOutsetItem::add(*column, m_where);

    m_keyField = new KitField({ .label = u"Saved in the vault as"_s,
        .text = { [this] { return m_form.key; }, [this](const QString &key) { setKey(key); } },
        .mono = true,
        .optional = true });
    KitOutsetItem::add(*column, m_keyField);

    m_fileButton = new KitButton({ .title = CredentialFiles::title(),
        .style = KitButton::Style::outline,
        .size = KitButton::Size::sm,
        .action = [this] { chooseFile(); } });
    m_fileFailure = KitText::label(QString(), WorkspaceFont::font(12), &WorkspaceTheme::bad, nullptr);
    m_fileFailure->setWordWrap(true);
    m_fileGroup = CredentialFiles::field(new KitFieldGroup({ .label = u"Sign-in file"_s,
                                             .hint = u"For Codex, its auth.json after `codex login`."_s },
                                             m_fileButton),
        m_fileFailure);
    KitOutsetItem::add(*column, m_fileGroup);

    m_valueField = new KitField({ .text = { [this] { return m_form.value; }, [this](const QString &value) { setValue(value); } },
        .secure = true,
        .eyeOnly = true,
        .onSubmit =
            [this] {
                // Return in the field takes the same way as the primary button, and does nothing
                // while something is missing or a save is running.
                if (valid())
                    save();
            } });
    KitIdentity::setIdentifier(*m_valueField, u"credential-add-value"_s);
    SecretFieldGuard::guard(*m_valueField->editor());
    KitOutsetItem::add(*column, m_valueField);
    return fields;
}

// Gives the text for the "Kind" menu. A kind of unknown value falls out of the switch and shows
// its raw string, so its option still has a title.
QString AddCredentialSheet::kindTitle(const PlatformCredential::Kind &kind)
{
    switch (kind.value()) {
    case PlatformCredential::Kind::apiKey:
        return u"API key"_s;
    case PlatformCredential::Kind::subscriptionToken:
        return u"Sign-in token"_s;
    case PlatformCredential::Kind::loginFile:
        return u"Sign-in file"_s;
    case PlatformCredential::Kind::token:
        return u"Token"_s;
    case PlatformCredential::Kind::oauth:
        return u"Sign-in"_s;
    case PlatformCredential::Kind::unknown:
        break;
    }
    return kind.raw();
}

// Decides whether the primary button is enabled and is asked again by save(). A running save makes
// it false, which blocks a second one. Only the page insists on a name: a sheet with a value and
// an empty name is valid, while a page whose name is three spaces is not.
bool AddCredentialSheet::valid() const
{
    if (m_working)
        return false;
    // The kind picks which secret counts. A typed value does not help a file kind, nor a chosen
    // file a typed one. The value is not trimmed, so a single space is enough.
    const bool value = m_form.kind.isFile() ? m_file.has_value() : !m_form.value.isEmpty();
    if (!value)
        return false;
    return !m_props.inPage || !addSheetTrimmed(m_form.name).isEmpty();
}

QString AddCredentialSheet::primary() const
{
    // Tested first, so a retry that sends only the value also reads as saving while it runs.
    if (m_working)
        return u"Saving\u2026"_s;
    return m_entrySaved ? u"Save value"_s : u"Add credential"_s;
}

QString AddCredentialSheet::title() const
{
    if (!m_entrySaved)
        return u"Add credential"_s;
    // An entry without a name, or with an empty one, is called by its id so that the title never
    // ends in nothing.
    const QString name = m_entrySaved->name && !m_entrySaved->name->isEmpty() ? *m_entrySaved->name : m_entrySaved->id;
    return u"Add the value for "_s + name;
}

void AddCredentialSheet::setName(const QString &name)
{
    nameEdited(name);
    // Set from outside the field: the field shows it too.
    if (m_titleField)
        m_titleField->rebind({ [this] { return m_form.name; }, [this](const QString &typed) { nameEdited(typed); } });
    if (m_nameField)
        m_nameField->refresh();
}

void AddCredentialSheet::nameEdited(const QString &name)
{
    // The same text again ends here, which spares the tile from being rebuilt and the form from a
    // refresh.
    if (m_form.name == name)
        return;
    m_form.name = name;
    if (m_tile && m_tileHolder) {
        // The tile is made from the name, so a new name means a new tile. The holder keeps its 56
        // by 56 place in the layout meanwhile. A child added to a parent already on screen stays
        // hidden until it is shown, hence the show() call.
        delete m_tile;
        m_tile = CredentialTile::make(name.isEmpty() ? kAddSheetNewName : name, 56, m_tileHolder);
        m_tile->show();
    }
    refresh();
}

void AddCredentialSheet::chooseProvider(const QString &provider)
{
    m_form.choose(provider);
    refresh();
}

void AddCredentialSheet::chooseKind(const PlatformCredential::Kind &kind)
{
    m_form.kind = kind;
    refresh();
}

void AddCredentialSheet::setLocal(bool local)
{
    m_local = local;
    refresh();
}

void AddCredentialSheet::setKey(const QString &key)
{
    m_form.key = key;
    refresh();
}

void AddCredentialSheet::setValue(const QString &value)
{
    m_form.value = value;
    refresh();
}

void AddCredentialSheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Every time the form comes on screen it learns the keys the vault holds now.
    if (m_props.platform) {
        QSet<QString> names;
        for (const CloudKey &key : m_props.platform->keys())
            names.insert(key.name);
        // Replaces the earlier set instead of adding to it, so a key that has since left the vault
        // no longer counts. The refresh then brings the replacement warning up to date.
        m_form.existingKeys = names;
        refresh();
    }
}

// Brings the controls in line with the present state and is called after each change to it. It
// changes neither the form nor the outcome of a save, so calling it once too often costs only
// work. A new piece of state needs its effect here and a refresh() wherever it is set.
void AddCredentialSheet::refresh()
{
    // From here on the entry exists and only its value is wanted: name, kind, provider, place and
    // key are locked, since a retry sends the saved entry and would ignore changes to them.
    const bool held = m_entrySaved.has_value();
    const bool isFile = m_form.kind.isFile();

    QList<KitMenuField::Option> kinds;
    for (const PlatformCredential::Kind &kind : m_form.kinds())
        kinds.append({ kind.raw(), kindTitle(kind) });
    m_kindMenu->setProps({ .label = u"Kind"_s,
        .options = kinds,
        .selection = { [this] { return QVariant(m_form.kind.raw()); },
            [this](const QVariant &chosen) {
                // The menu hands back a raw string, which is looked up among the form's present
                // kinds. One that is no longer on offer matches nothing and changes nothing.
                for (const PlatformCredential::Kind &kind : m_form.kinds()) {
                    if (kind.raw() == chosen.toString())
                        chooseKind(kind);
                }
            } },
        .disabled = held || m_form.kindFixed() });
    m_providerMenu->setProps({ .label = u"For"_s,
        .options = addSheetProviders(),
        .selection = { [this] { return QVariant(m_form.provider); },
            [this](const QVariant &chosen) { chooseProvider(chosen.toString()); } },
        .disabled = held });
    m_gitHub->setVisible(m_form.kindFixed());

    m_where->setVisible(m_props.onThisMac);
    m_whereChoice->setEnabled(!held);
    if (m_props.onThisMac)
        m_whereGroup->setProps({ .label = u"Where it\u2019s kept"_s,
            .hint = m_local ? std::optional<QString>(
                                  u"Agents on this computer read it from your keyring. It never leaves this computer, and cloud agents can\u2019t use it."_s)
                            : std::nullopt });
    // The local choice counts only where it is offered: with onThisMac false and m_local true this
    // is still the vault, and the key field stays visible. save() applies the same two conditions.
    const bool vault = !(m_props.onThisMac && m_local);
    m_keyField->setVisible(vault);
    if (vault) {
        // The present props are copied, changed and set again, so the label, the text binding and
        // the rest stay as makeFields() gave them.
        KitField::Props key = m_keyField->props();
        // As a placeholder, the effective key shows through while the field is empty.
        key.placeholder = m_form.effectiveKey();
        key.disabled = held;
        key.hint = !held && m_form.replacesSavedValue()
            ? std::optional<QString>(
                  m_form.effectiveKey() + u" already has a saved value. Saving replaces it for everything that uses it."_s)
            : std::nullopt;
        m_keyField->setProps(std::move(key));
    }

    m_fileGroup->setVisible(isFile);
    m_valueField->setVisible(!isFile);
    if (isFile) {
        KitButton::Props button = m_fileButton->props();
        button.title = m_file ? u"Chosen"_s : CredentialFiles::title();
        m_fileButton->setProps(std::move(button));
        // One failure has two places: beneath the button for a file kind, in the value field's
        // error otherwise. m_failure is written when a save ends, so the message stays through
        // edits until the next outcome replaces it.
        m_fileFailure->setText(m_failure.value_or(QString()));
        m_fileFailure->setVisible(m_failure.has_value());
    } else {
        const auto kind = m_form.kind.value();
        KitField::Props value = m_valueField->props();
        value.label = kind == PlatformCredential::Kind::subscriptionToken || kind == PlatformCredential::Kind::token
            ? u"Token"_s
            : u"Value"_s;
        // The order matters: a provider that fixes the kind gets its own placeholder even if that
        // kind would match the next case.
        value.placeholder = m_form.kindFixed()                                 ? GitHubAccess::tokenPlaceholder()
            : kind == PlatformCredential::Kind::subscriptionToken ? u"The token from claude setup-token"_s
                                                                   : u"Paste the value"_s;
        value.hint = m_local && m_props.onThisMac ? u"Kept in this computer\u2019s keyring. You won\u2019t see it again after you save."_s
                                                  : u"Saved to the vault. You won\u2019t see it again after you save."_s;
        value.error = m_failure;
        m_valueField->setProps(std::move(value));
    }

    if (m_titleField)
        m_titleField->setEnabled(!held);
    if (m_nameField) {
        KitField::Props name = m_nameField->props();
        name.disabled = held;
        m_nameField->setProps(std::move(name));
    }
    if (m_saveBar) {
        m_saveBar->setDisabled(!valid());
        // While saving, valid() is false as well although nothing is missing, so the button is
        // disabled without the note.
        const bool note = !valid() && !m_working;
        if (QLabel *shown = m_saveBar->note())
            shown->setVisible(note);
        KitButton::Props save = m_saveBar->saveButton()->props();
        save.title = primary();
        m_saveBar->saveButton()->setProps(std::move(save));
    }
    if (m_sheet) {
        // The sheet's own title is fixed when made; the value-only mode retitles its head.
        if (SheetHead *head = m_sheet->header() ? m_sheet->header()->head() : nullptr) {
            if (head->props().title != title()) {
                SheetHead::Props next = head->props();
                next.title = title();
                head->setProps(std::move(next));
            }
        }
        m_sheet->setPrimaryDisabled(!valid());
        if (KitButton *button = m_sheet->primaryButton()) {
            KitButton::Props save = button->props();
            save.title = primary();
            button->setProps(std::move(save));
        }
    }
}

void AddCredentialSheet::chooseFile()
{
    CredentialFiles::chooseFor(this, m_props.files, [this](std::optional<QByteArray> chosen) {
        // Whatever comes back replaces the file held so far, and an answer without one clears it;
        // valid() then turns false for a file kind.
        m_file = std::move(chosen);
        refresh();
    });
}

void AddCredentialSheet::cancel()
{
    // Cleared in the form directly, so the field has to be told to read its text again or it would
    // go on showing the secret.
    m_form.value.clear();
    m_valueField->refresh();
    // Remembered for a save that is still running: run() then leaves done alone, so the callback
    // is not called a second time with an id.
    m_cancelled = true;
    if (m_props.done)
        m_props.done(std::nullopt);
}

void AddCredentialSheet::save()
{
    // Has to come before m_working is set, because valid() is false from then on.
    if (!valid())
        return;
    m_working = true;
    // Ids already in use, handed to take() along with the request for the entry. Without a
    // platform the set is empty.
    QSet<QString> taken;
    if (m_props.platform) {
        for (const PlatformCredential &credential : m_props.platform->credentials())
            taken.insert(credential.id);
    }
    // take() empties the form's value: the secret leaves the form before any request.
    CredentialForm::Taken made = m_form.take(taken);
    PlatformCredential entry;
    if (m_entrySaved) {
        // A retry sends the entry that was saved the first time, with its id, and not the one
        // take() has just made; only the value is new.
        entry = *m_entrySaved;
    } else if (m_local && m_props.onThisMac) {
        // No vault key is what keeps the value on this computer.
        entry = PlatformCredential(made.entry.id, made.entry.name, std::nullopt, made.entry.kind, made.entry.provider,
            std::nullopt, std::nullopt, std::nullopt, std::nullopt, made.entry.isDefault);
    } else {
        entry = made.entry;
    }
    // Leaves m_file empty, as take() does with the typed value. After a failed save the secret has
    // to be typed or chosen again before valid() allows another try.
    std::optional<QByteArray> file = std::exchange(m_file, std::nullopt);
    m_valueField->refresh();
    // Shows the saving title and disables the primary button before the request starts.
    refresh();
    // The save is not tied to the form: it runs on after a cancel.
    auto saving = run(std::move(entry), std::move(made.value), std::move(file));
    Q_UNUSED(saving);
}

QCoro::Task<void> AddCredentialSheet::run(PlatformCredential entry, QString value, std::optional<QByteArray> file)
{
    // The form or the platform may be deleted while the coroutine waits. A QPointer turns null
    // then, and what else is needed from the form is copied here, before the first wait.
    const QPointer<AddCredentialSheet> self(this);
    const QPointer<PlatformModel> platform(m_props.platform);
    const bool wasSaved = m_entrySaved.has_value();
    const std::shared_ptr<AgentdCredentialStore> keychain = m_props.keychain;
    CredentialSave::Outcome outcome;
    std::optional<CloudHTTPClient> client;
    try {
        if (platform)
            client = platform->client();
    } catch (const std::exception &) {
        // Whatever kept the client from being made, the person is asked to sign in.
    }
    if (client) {
        // The entry is not moved, unlike the value and the file, because it is needed again below
        // for m_entrySaved and for the id given to done.
        outcome = co_await CredentialSave::run(*client, entry, std::move(value), std::move(file), wasSaved, keychain);
        // Read again whatever the answer: a refused value may follow an entry the platform now
        // holds, and the list shows that entry while the form waits for its value.
        if (platform)
            co_await platform->refresh();
    } else {
        // Nothing was sent, so whether the entry exists stays as it was before. This covers a
        // missing platform as well as a client that could not be made.
        outcome = { wasSaved, CloudFailure(u"sign_in_required"_s, std::nullopt).userText() };
    }
    // Past this point members are touched, so a form deleted during the wait ends here. The save
    // itself has already run its course.
    if (!self)
        co_return;
    // Has to be cleared before refresh(), or valid() would stay false and the title would go on
    // saying that it saves.
    m_working = false;
    m_failure = outcome.failure;
    if (outcome.failure) {
        // Puts the form into its value-only state. If the entry was not saved either, m_entrySaved
        // stays empty, the fields stay open to change and the next save builds its entry afresh.
        if (outcome.entrySaved)
            m_entrySaved = entry;
        refresh();
        co_return;
    }
    refresh();
    // The id tells the owner which credential was saved, where a cancel gives none.
    if (!m_cancelled && m_props.done)
        m_props.done(entry.id);
}

} // namespace quenby
