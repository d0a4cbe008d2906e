/*
 * Shows one profile as a page to edit, save, duplicate or delete, kept in step with the models
 * behind it. Each refresh works out a snapshot of what should be shown, compares it with the last
 * one and rebuilds the parts that differ, while the footer is rewritten each time. Edits run the
 * other way: the name, the description, the form and the JSON text each end in setDraft() and
 * edited() on the profiles model. Flags raised around the fields' and the form's own writes keep a
 * redraw from loading those keys back into them.
 */
#include "Shell/Profiles/ProfileItemPage.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Library/LibraryViews.h"
#include "Platform/PlatformJSON.h"
#include "Presentation/AgentSettingsCopy.h"
#include "Presentation/ProfileRestarts.h"
#include "Presentation/ProfilesListing.h"
#include "Presentation/TileFace.h"
#include "Profiles/NetworkSetting.h"
#include "Profiles/StartupCopy.h"
#include "Shell/Agent/AgentTile.h"
#include "Shell/Agents/RuntimeLabel.h"
#include "Shell/AppSection.h"
#include "Shell/AppShell.h"
#include "Shell/Board/BoardsModel.h"
#include "Shell/Kit/BufferedText.h"
#include "Shell/Kit/DashedRule.h"
#include "Shell/Kit/EditBuffer.h"
#include "Shell/Kit/InkButton.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/KitTextArea.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Kit/LetterTile.h"
#include "Shell/Kit/OutlineButton.h"
#include "Shell/Kit/RowMenuButton.h"
#include "Shell/Kit/RuntimeTag.h"
#include "Shell/Library/LibraryBox.h"
#include "Shell/Library/LibraryItemPage.h"
#include "Shell/Library/LibraryMeta.h"
#include "Shell/Library/LibraryTitleField.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ProfilesModel.h"
#include "Shell/Profiles/ProfileEditorForm.h"
#include "Shell/ShellBadge.h"
#include "Support/ActionTimer.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Takes every piece out of `box`; the widgets go once the current event is over (a button of
// the box may be what asked for the redraw).
void clearProfileItemBox(QBoxLayout *box)
{
    while (QLayoutItem *item = box->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Hidden now, so the outgoing widget is not seen beside its replacement until the
            // deferred deletion runs.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt() hands the layout item to the caller, so it is freed here; for a stretch, which
        // has no widget, this is all there is to remove.
        delete item;
    }
}

// Makes an empty holder and passes its layout back through `box`. The holder goes into the library
// page, while this page keeps the layout in a member and fills or clears it later.
QWidget *profileItemHolder(QBoxLayout *&box, QBoxLayout::Direction direction, int spacing)
{
    auto *holder = new QWidget;
    box = new QBoxLayout(direction, holder);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(spacing);
    return holder;
}

KitWrapText *profileItemWords(const QString &text, qreal size, WorkspaceTheme::Token color)
{
    return new KitWrapText({ .runs = { { text, WorkspaceFont::font(size), std::nullopt } }, .color = color });
}

// One agent running from the profile: its tile, name and board, as one flat button.
class ProfileRunningAgent final : public QAbstractButton
{
public:
    ProfileRunningAgent(const PlatformAgent &agent, const QString &board)
    {
        KitIdentity::setIdentifier(*this, u"profile-running-agent"_s);
        setAccessibleName(agent.name);
        setCursor(Qt::PointingHandCursor);
        auto *tile = new AgentTile({ .name = agent.name, .size = 22, .face = TileFace::forState(agent.state) });
        // The children let the mouse through, so a press on the tile, the name or the board
        // reaches the button itself.
        tile->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *name = KitText::label(agent.name, WorkspaceFont::font(13), &WorkspaceTheme::ink);
        name->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *meta = new LibraryMeta(board);
        meta->setAttribute(Qt::WA_TransparentForMouseEvents);
        using namespace KitLayout;
        Row({ tile, name, Space { 6 }, Stretch {}, meta }, 10).attachTo(this);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // The vertical policy is fixed, so the row's height comes from this hint and follows the
    // layout of its children.
    [[nodiscard]] QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    // QAbstractButton requires a paint method; the child widgets draw themselves, so the button
    // adds nothing of its own.
    void paintEvent(QPaintEvent *) override { }
};

} // namespace

// What the page shows, worked out from the models; each part is redrawn only when its words
// differ from what is shown.
struct ProfileItemPage::Look
{
    // Holds the board's name already looked up, so a renamed board counts as a difference and
    // redraws the row.
    struct Running
    {
        PlatformAgent agent;
        QString board;

        friend bool operator==(const Running &, const Running &) = default;
    };

    QString title;
    QStringList crumbs;
    QString description;
    std::optional<QString> runtime;
    std::optional<QString> tally;
    std::optional<QString> basedOn;
    bool base = false;
    bool saved = false;
    std::optional<QString> failure;
    bool conflict = false;
    std::optional<QString> notice;
    QStringList restartLines;
    bool restartable = false;
    bool restarting = false;
    // Labels and values alternate, as in "Runtime", its title, "Network", "Open internet"; readers
    // step through the list by two.
    QStringList facts;
    QList<Running> running;
    QString footer;
    std::optional<QString> problem;
    bool ready = false;
    bool saving = false;
    QString saveTitle;
    // What the form was made with.
    QList<PlatformUnsupportedSetting> unsupported;
    QList<PlatformSkill> skills;
    QList<PlatformMcp> mcps;
    QList<PlatformCredential> credentials;

    friend bool operator==(const Look &, const Look &) = default;
};

ProfileItemPage::ProfileItemPage(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    KitIdentity::setIdentifier(*this, u"profile-item"_s);
    ProfilesModel *model = m_props.model;
    // This is the same typing buffer that is flushed before the form is rebuilt and before the
    // JSON view is switched.
    EditBuffer::provide(*this, &model->typing());
    const ProfileDraft first = shownDraft();
    const QString firstTitle = ProfilesListing::shownName(first.document.name());

    LibraryItemPage::Props page;
    page.crumbs = LibraryViews::crumbs(Marketplace::Tab::library, std::nullopt, firstTitle);
    page.title = firstTitle;
    page.share = u"profile"_s;
    page.shareFirst = false;
    page.back = [this] {
        if (m_props.back)
            m_props.back();
    };
    // The field may write its last keys while it is taken down: they reach only the draft
    // this page was made for, never one opened since.
    const QPointer<ProfilesModel> guarded(model);
    // Remembered by value: a writer whose number no longer matches the model's belongs to an
    // earlier opening and drops its text.
    const quint64 opened = model->opened();
    const QPointer<ProfileItemPage> self(this);
    page.name = KitBinding<QString> {
        [guarded] { return guarded && guarded->draft() ? guarded->draft()->document.name() : QString(); },
        [guarded, opened, self](const QString &text) {
            if (!guarded || !guarded->draft() || guarded->opened() != opened)
                return;
            ProfileDraft draft = *guarded->draft();
            draft.document.setName(ProfilesListing::cutName(text));
            // The field's own keys are not read back into it while it writes them.
            if (self)
                self->m_nameWriting = true;
            // The flag spans both calls, so a redraw set off by either one leaves the name field
            // as typed. The page is tested again afterwards, as it may have gone in between.
            guarded->setDraft(std::move(draft));
            guarded->edited();
            if (self)
                self->m_nameWriting = false;
        },
    };
    page.namePlaceholder = ProfilesListing::namePlaceholder.toString();
    // A draft without a version has not been saved yet, so a new profile starts with the keys in
    // its name.
    page.focusName = !first.version;
    page.fillsHeight = false;
    page.reveal = LibraryItemPage::Reveal { [guarded] { return guarded ? guarded->reveal() : std::nullopt; },
        [guarded](const std::optional<QString> &part) {
            if (guarded)
                guarded->setReveal(part);
        } };
    page.scrolls = true;
    // The builders hand over empty holders and set members such as m_tile and m_side. They must
    // have run before fillDescription() and refresh() below, which use those layouts without
    // testing them.
    page.tile = [this] { return QList<QWidget *> { profileItemHolder(m_tile, QBoxLayout::LeftToRight, 0) }; };
    page.description
        = [this] { return QList<QWidget *> { profileItemHolder(m_description, QBoxLayout::LeftToRight, 0) }; };
    page.meta = [this] { return QList<QWidget *> { profileItemHolder(m_meta, QBoxLayout::LeftToRight, 14) }; };
    page.actions = [this] { return QList<QWidget *> { profileItemHolder(m_actions, QBoxLayout::LeftToRight, 8) }; };
    page.content = [this] {
        QWidget *status = profileItemHolder(m_status, QBoxLayout::TopToBottom, 8);
        QWidget *main = profileItemHolder(m_main, QBoxLayout::TopToBottom, 0);
        return QList<QWidget *> { status, main };
    };
    page.side = [this] { return QList<QWidget *> { profileItemHolder(m_side, QBoxLayout::TopToBottom, 16) }; };
    m_page = new LibraryItemPage(std::move(page));

    m_footerLine = profileItemWords(QString(), 12.5, WorkspaceTheme::Token::secondary);
    m_problem = profileItemWords(QString(), 12, WorkspaceTheme::Token::bad);
    // The title stays blank until fillFooter() sets it. The press starts the save at once, and the
    // save runs on after the task handle is dropped.
    m_save = new InkButton(
        { .title = QString(), .small = true, .action = [this] { QCoro::Task<void> saving = pressSave(); } });
    KitIdentity::setIdentifier(*m_save, u"profile-save"_s);
    m_save->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *footer = new QWidget;
    {
        using namespace KitLayout;
        Row({ Aligned { m_footerLine, Qt::AlignVCenter, 2 }, Aligned { m_problem, Qt::AlignVCenter, 1 },
                Aligned { m_save, Qt::AlignVCenter, 0 } },
            14, QMargins(32, 14, 32, 14))
            .attachTo(footer);
        Column({ Aligned { m_page, {}, 1 }, new DashedRule(false), footer }, 0).attachTo(this);
    }
    // The description field and the form are made ahead of the first refresh(). That pass has no
    // earlier snapshot to compare with, so it fills the other parts and leaves these two as built.
    fillDescription();
    fillMain();
    refresh();
}

ProfileItemPage::~ProfileItemPage() = default;

// ---- Reading -----------------------------------------------------------------------------------

ProfileDraft ProfileItemPage::shownDraft() const
{
    // With nothing open, a new draft is made on each call, so readers need no case for a missing
    // one. Writers must test the model's draft themselves, since changes to this copy go nowhere.
    if (m_props.model->draft())
        return *m_props.model->draft();
    return ProfileDraft(PlatformDocument::profile(u"profile"_s, QString()), std::nullopt, {});
}

QList<PlatformRuntime> ProfileItemPage::runtimes() const
{
    const PlatformSupport &support = m_props.platform->support();
    return ProfilesListing::runtimes(support.shown() ? support.runtimes() : QList<PlatformRuntime>());
}

QStringList ProfileItemPage::factLines(const ProfileDraft &draft) const
{
    // The runtime and the parent are listed only when set, the network in each case: a draft with
    // neither gives 2 strings, one with both gives 6.
    QStringList lines;
    if (const std::optional<QString> type = draft.document.runtimeType())
        lines << u"Runtime"_s << ProfilesListing::runtimeTitle(*type, runtimes());
    if (const std::optional<QString> parent = draft.document.extends())
        lines << u"Based on"_s << ProfilesListing::profileName(*parent, m_props.platform->profiles());
    lines << u"Network"_s
          << (NetworkSetting::egress(draft) == NetworkEgress::allowlist ? u"Only some addresses"_s
                                                                        : u"Open internet"_s);
    return lines;
}

QList<FactsBox::Row> ProfileItemPage::facts(const ProfileDraft &draft) const
{
    const QStringList lines = factLines(draft);
    QList<FactsBox::Row> rows;
    // Takes the strings two at a time: with 4 of them `at` is 0 and then 2. The bound also keeps
    // lines[at + 1] inside the list, and an empty list gives no rows.
    for (qsizetype at = 0; at + 1 < lines.size(); at += 2)
        rows.append(FactsBox::Row { lines[at], FactsBox::text(lines[at + 1]) });
    return rows;
}

QString ProfileItemPage::footerLine() const
{
    const ProfileDraft draft = shownDraft();
    const qsizetype agents = ProfileRestarts::usingCount(
        draft.document.id(), m_props.platform->agents(), m_props.platform->profileDocuments());
    return ProfilesListing::footerLine(draft.changed(), agents);
}

// One problem at a time: a setup over its limit is named first, and a refused startup shows only
// once the setup fits.
std::optional<QString> ProfileItemPage::saveProblem() const
{
    const ProfileDraft draft = shownDraft();
    if (const std::optional<qsizetype> excess = draft.setupExcess())
        return AgentSettingsCopy::setupOver(*excess);
    return StartupCopy::cantSave(draft.startupRefused());
}

bool ProfileItemPage::saveReady() const
{
    const ProfileDraft draft = shownDraft();
    if (!draft.canSave())
        return false;
    // A draft with a version needs nothing beyond canSave(); a new one must also carry a name that
    // canCreate() accepts.
    return draft.version || LibraryViews::canCreate(draft.document.name(), true);
}

// The cases are tried in order: a save under way wins, then a draft without a version reads as a
// creation, and otherwise the caption depends on how many agents use the profile.
QString ProfileItemPage::saveTitle() const
{
    if (m_props.model->saving())
        return ProfilesListing::saving.toString();
    const ProfileDraft draft = shownDraft();
    if (!draft.version)
        return ProfilesListing::createProfile.toString();
    const qsizetype agents = ProfileRestarts::usingCount(
        draft.document.id(), m_props.platform->agents(), m_props.platform->profileDocuments());
    return NetworkSetting::saveCaption(ProfileEditorMode::profile, agents);
}

QList<DeleteWords::Dependent> ProfileItemPage::dependents() const
{
    // Tested on the model itself and not through shownDraft(), whose made-up draft would have its
    // id looked up as if it were a real profile.
    if (!m_props.model->draft())
        return {};
    return ProfilesListing::dependents(m_props.model->draft()->document.id(), m_props.platform->profiles(),
        m_props.platform->profileDocuments(), m_props.platform->agents());
}

// Only reads the models. The whole snapshot is worked out in one go, and redraw() decides from it
// what to touch.
ProfileItemPage::Look ProfileItemPage::look() const
{
    const ProfilesModel &model = *m_props.model;
    const PlatformModel &platform = *m_props.platform;
    const ProfileDraft draft = shownDraft();
    const QString id = draft.document.id();
    Look made;
    made.title = ProfilesListing::shownName(draft.document.name());
    made.crumbs = LibraryViews::crumbs(Marketplace::Tab::library, std::nullopt, made.title);
    made.description = draft.document.description().value_or(QString());
    made.runtime = draft.document.runtimeType();
    const ProfilesListing::Index index(platform.profiles(), platform.profileDocuments(), platform.agents());
    if (const std::optional<AgentsPage::Tally> tally = ProfilesListing::tally(id, index, platform.devices()))
        made.tally = tally->text;
    if (const std::optional<QString> parent = draft.document.extends())
        made.basedOn = u"based on "_s + ProfilesListing::profileName(*parent, platform.profiles());
    made.base = draft.isAbstract();
    made.saved = draft.version.has_value();
    made.failure = model.failure();
    made.conflict = model.conflict();
    made.notice = model.notice();
    made.restartLines = model.restarts().lines();
    made.restartable = !model.restartable().isEmpty();
    made.restarting = model.restarting();
    made.facts = factLines(draft);
    for (const PlatformAgent &agent : ProfileRestarts::users(id, platform.agents(), platform.profileDocuments())) {
        // An agent without a board, a board that is not found and a page without a boards model
        // all end in the same "not on a board" words.
        std::optional<PlatformBoard> board;
        if (agent.board && m_props.boards)
            board = m_props.boards->board(*agent.board);
        made.running.append(Look::Running { agent, board ? board->name : ProfilesListing::notOnBoard.toString() });
    }
    made.footer = footerLine();
    made.problem = saveProblem();
    made.ready = saveReady();
    made.saving = model.saving();
    made.saveTitle = saveTitle();
    made.unsupported = model.unsupported();
    made.skills = platform.skills();
    made.mcps = platform.mcps();
    made.credentials = platform.credentials();
    return made;
}

// ---- Drawing -----------------------------------------------------------------------------------

void ProfileItemPage::refresh()
{
    // A change made while the page redraws (the form writing as it is rebuilt) is read once
    // the redraw is over, never from inside it.
    if (m_refreshing) {
        m_refreshAgain = true;
        return;
    }
    m_refreshing = true;
    // Repeats instead of recursing. However many requests arrive during one pass, they are met by
    // a single further pass.
    do {
        m_refreshAgain = false;
        redraw();
    } while (m_refreshAgain);
    m_refreshing = false;
}

void ProfileItemPage::redraw()
{
    const Look next = look();
    // Null on the first pass, which makes the tests below draw their parts without comparing.
    const Look *shown = m_shown.get();
    if (!shown || shown->title != next.title || shown->crumbs != next.crumbs) {
        m_page->setTitle(next.title, next.crumbs);
        clearProfileItemBox(m_tile);
        m_tile->addWidget(new LetterTile({ .name = next.title, .size = 56 }));
        // A rename from the dialog reaches the name field too.
        if (shown && m_page->nameField() && !m_formWriting && !m_nameWriting)
            m_page->nameField()->rebind(*m_page->props().name);
    }
    // A field holding keys keeps showing them; otherwise it shows a change made elsewhere.
    if (shown && shown->description != next.description && !m_descriptionWriting)
        m_descriptionField->refresh();
    if (!shown || shown->runtime != next.runtime || shown->tally != next.tally || shown->basedOn != next.basedOn
        || shown->base != next.base)
        fillMeta(next);
    // The menu also depends on m_advanced, which is not part of the snapshot; toggleJSON() redraws
    // it for that.
    if (!shown || shown->saved != next.saved)
        fillActions(next);
    if (!shown || shown->failure != next.failure || shown->conflict != next.conflict || shown->notice != next.notice
        || shown->restartLines != next.restartLines || shown->restartable != next.restartable
        || shown->restarting != next.restarting)
        fillStatus(next);
    if (!shown || shown->facts != next.facts || shown->running != next.running)
        fillSide(next);
    // Not compared first: this sets new props on widgets that stay in place, so nothing is
    // replaced.
    fillFooter(next);
    // This and the next flag are settled before m_shown is replaced, because `shown` points into
    // the old snapshot and must not be read after that.
    const bool listsChanged = shown
        && (shown->unsupported != next.unsupported || shown->skills != next.skills || shown->mcps != next.mcps
            || shown->credentials != next.credentials);
    // Reading the draft again is enough while the lists are the same. It is left out when the form
    // is itself the writer, and on the first pass, when the form has just been made.
    const bool reread = !listsChanged && m_form && !m_formWriting && shown;
    // Kept before the form is touched: a form that writes the draft as it is made or reads it
    // again calls back here, and must find the page up to date, not rebuild it once more.
    m_shown = std::make_unique<Look>(next);
    if (listsChanged && !m_advanced)
        buildForm();
    else if (reread)
        m_form->refresh();
}

void ProfileItemPage::fillDescription()
{
    const QPointer<ProfilesModel> guarded(m_props.model);
    const QPointer<ProfileItemPage> self(this);
    const quint64 opened = m_props.model->opened();
    KitBinding<QString> bound { [guarded] {
                                   return guarded && guarded->draft()
                                       ? guarded->draft()->document.description().value_or(QString())
                                       : QString();
                               },
        [guarded, opened, self](const QString &text) {
            // Late text from a field being taken down is dropped when the draft is gone or another
            // opening has taken its place.
            if (!guarded || !guarded->draft() || guarded->opened() != opened)
                return;
            ProfileDraft draft = *guarded->draft();
            draft.document.setDescription(text);
            // Marks the change as the field's own, so redraw() does not load the description back
            // into it while it is being typed.
            if (self)
                self->m_descriptionWriting = true;
            guarded->setDraft(std::move(draft));
            guarded->edited();
            if (self)
                self->m_descriptionWriting = false;
        } };
    // BufferedText is given a maker and not a finished widget, because the inner field is bound to
    // a text binding that BufferedText supplies.
    const BufferedText::Field input = [](KitBinding<QString> text) -> QWidget * {
        auto *input = new KitField(
            { .text = std::move(text), .placeholder = ProfilesListing::descriptionPlaceholder.toString() });
        KitIdentity::setIdentifier(*input, u"profile-description"_s);
        return input;
    };
    // Without a timer factory the field measures its quiet wait on the event loop.
    auto *field = m_props.timers ? new BufferedText(std::move(bound), input, m_props.timers())
                                 : new BufferedText(std::move(bound), input);
    field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    field->setMaximumWidth(descriptionWidest);
    m_descriptionField = field;
    // The layout's parent widget is the holder made for it; the holder must expand, or the field
    // could not grow towards its widest.
    m_description->parentWidget()->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_description->addWidget(field, 1);
    // Takes the room left over once the field has reached its maximum width, which keeps the field
    // at the left.
    m_description->addStretch();
}

void ProfileItemPage::fillMeta(const Look &look)
{
    clearProfileItemBox(m_meta);
    if (look.runtime)
        m_meta->addWidget(RuntimeLabel::make(*look.runtime));
    if (look.tally)
        m_meta->addWidget(new LibraryMeta(*look.tally));
    if (look.basedOn)
        m_meta->addWidget(new LibraryMeta(*look.basedOn));
    if (look.base)
        m_meta->addWidget(new ShellBadge({ .text = LibraryViews::baseTag(), .filled = false }));
    // Packs the pieces to the left; those that are absent leave no gap. The next clearing removes
    // the stretch along with them.
    m_meta->addStretch();
}

void ProfileItemPage::fillActions(const Look &look)
{
    clearProfileItemBox(m_actions);
    // The entry names where it leads, so the menu has to be made anew whenever m_advanced flips.
    const QString json = m_advanced ? u"Back to the form"_s : u"Edit as JSON"_s;
    ProfilesModel *model = m_props.model;
    auto *button
        = new RowMenuButton({ .actions = LibraryViews::itemMenu(LibraryViews::Section::profiles, look.saved, json),
            .visible = true,
            .label = ProfilesListing::menuLabel.toString(),
            .run = [this, model](const RowAction &action) {
                // The custom entry is the switch between form and JSON. Deleting is only asked for
                // through the props; without that callback the choice does nothing.
                if (action.value() == RowAction::custom)
                    toggleJSON();
                else if (action.value() == RowAction::duplicate)
                    model->duplicate();
                else if (action.value() == RowAction::delete_ && m_props.askDelete)
                    m_props.askDelete();
            } });
    KitIdentity::setIdentifier(*button, u"profile-menu"_s);
    KitOutsetItem::add(*m_actions, button, 0, Qt::AlignVCenter);
}

void ProfileItemPage::fillStatus(const Look &look)
{
    clearProfileItemBox(m_status);
    // The buttons these pointed to have just been given up for deletion. They are set again below
    // only if the new look calls for them.
    m_reload = nullptr;
    m_restart = nullptr;
    ProfilesModel *model = m_props.model;
    if (look.failure) {
        auto *row = new QWidget;
        auto *text = profileItemWords(*look.failure, 12.5, WorkspaceTheme::Token::accent);
        KitIdentity::setIdentifier(*text, u"profile-failure"_s);
        QWidget *reload = nullptr;
        // Reloading is offered only for a conflict; another failure shows its words alone.
        if (look.conflict) {
            const QPointer<ProfilesModel> guarded(model);
            m_reload
                = new OutlineButton({ .title = ProfilesListing::reload.toString(), .small = true, .action = [guarded] {
                                         if (!guarded || !guarded->selected())
                                             return;
                                         // Opens the selected profile again through the model. The
                                         // press does not wait for it, and the page changes when
                                         // it is next refreshed.
                                         QCoro::Task<void> opening = guarded->open(*guarded->selected());
                                     } });
            KitIdentity::setIdentifier(*m_reload, u"profile-reload"_s);
            reload = m_reload;
        }
        using namespace KitLayout;
        if (reload)
            Row({ Aligned { text, Qt::AlignVCenter, 1 }, Aligned { reload, Qt::AlignVCenter, 0 } }, 10).attachTo(row);
        else
            Row({ Aligned { text, Qt::AlignVCenter, 1 } }, 10).attachTo(row);
        m_status->addWidget(row);
    }
    if (look.notice) {
        auto *notice = profileItemWords(*look.notice, 12.5, WorkspaceTheme::Token::green);
        KitIdentity::setIdentifier(*notice, u"profile-notice"_s);
        m_status->addWidget(notice);
    }
    if (!look.restartLines.isEmpty()) {
        auto *lines = new QWidget;
        auto *column = new QVBoxLayout(lines);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(3);
        for (const QString &line : look.restartLines)
            column->addWidget(profileItemWords(line, 12.5, WorkspaceTheme::Token::secondary));
        m_status->addWidget(lines);
    }
    if (look.restartable) {
        const QPointer<ProfilesModel> guarded(model);
        m_restart = new OutlineButton({ .title = look.restarting ? AgentSettingsCopy::restartingButton.toString()
                                                                 : AgentSettingsCopy::restartThem.toString(),
            .small = true,
            .action = [guarded] {
                if (guarded) {
                    QCoro::Task<void> restarting = guarded->restartFollowers();
                }
            } });
        // While the restart runs the button stays in place under another title but takes no
        // presses, so a second restart cannot be started from it.
        m_restart->setEnabled(!look.restarting);
        m_restart->setToolTip(AgentSettingsCopy::restartHelp.toString());
        KitIdentity::setIdentifier(*m_restart, u"profile-restart"_s);
        m_status->addWidget(m_restart, 0, Qt::AlignLeft);
    }
    // Hides the holder when no status was added, and shows it again as soon as a later look brings
    // one.
    m_status->parentWidget()->setVisible(m_status->count() > 0);
}

// The form receives its lists with its props, so a change in the skills, servers, credentials or
// unsupported settings calls for a new form, where a changed draft needs only a refresh.
void ProfileItemPage::buildForm()
{
    // Text held for the old form is written first, while it still belongs to this draft.
    m_props.model->typing().flush();
    if (m_form) {
        // Taken out of the column at once, so the old form does not stand beside the new one. Its
        // deletion waits for the event loop, as a write from that form may be what led here.
        m_main->removeWidget(m_form);
        m_form->setParent(nullptr);
        m_form->deleteLater();
        m_form = nullptr;
    }
    ProfilesModel *model = m_props.model;
    PlatformModel *platform = m_props.platform;
    AppShell *shell = m_props.shell;
    const QPointer<ProfilesModel> guarded(model);
    const QPointer<ProfileItemPage> self(this);
    const quint64 opened = model->opened();
    ProfileEditorForm::Props form {
        .mode = ProfileEditorMode::profile,
        .draft = { [self] { return self ? self->shownDraft() : ProfileDraft(); },
            [self, guarded, opened](const ProfileDraft &draft) {
                if (!self || !guarded || !guarded->draft() || guarded->opened() != opened)
                    return;
                // While this is up, redraw() neither has the form read the draft again nor rebinds
                // the name field.
                self->m_formWriting = true;
                guarded->setDraft(draft);
                guarded->edited();
                // Either call above may take the page down, so the pointer is tested once more
                // before the flag is cleared.
                if (self)
                    self->m_formWriting = false;
            } },
        .runtimes = runtimes(),
        .credentials = platform->credentials(),
        .unsupported = model->unsupported(),
        .skills = platform->skills(),
        .mcps = platform->mcps(),
        .signIns = platform->signInStates(),
        .issues = {},
        .openLibrary = {},
        .catalog = platform,
        .openProfile = {},
        .timers = m_props.timers,
    };
    const QPointer<PlatformModel> library(platform);
    form.openLibrary = [library](ProfileLists::LibraryList list, std::optional<QString> item) {
        if (!library)
            return;
        // The focus is set first, so it is already in place when the library opens.
        library->setLibraryFocus(std::move(item));
        if (library->openLibrary())
            library->openLibrary()(list);
    };
    // Another profile opens only while nothing would be lost by leaving this one.
    form.openProfile = [guarded](QString id) {
        if (!guarded || (guarded->draft() && guarded->draft()->changed()))
            return;
        QCoro::Task<void> opening = guarded->open(std::move(id));
    };
    // "New credential" leaves for the credentials page, which the window's shell shows.
    if (shell) {
        const QPointer<AppShell> window(shell);
        form.openCredentials = [window] {
            if (window)
                window->setSection(AppSection::of(AppSection::Page::credentials));
        };
    }
    m_form = new ProfileEditorForm(std::move(form));
    // Position 0 puts the form above the JSON column, which is already in the layout, on the first
    // build and on each rebuild.
    m_main->insertWidget(0, m_form);
    m_form->setVisible(!m_advanced);
}

void ProfileItemPage::fillMain()
{
    m_jsonColumn = new QWidget;
    m_jsonColumn->setMaximumWidth(jsonWidest);
    auto *note = profileItemWords(ProfilesListing::jsonNote.toString(), 12.5, WorkspaceTheme::Token::secondary);
    // The text area edits a text of its own, not the draft. What is typed here reaches the draft
    // only when useJSON() accepts it.
    m_json = new KitTextArea(
        { .text = { [this] { return m_advancedText; }, [this](const QString &text) { m_advancedText = text; } },
            .mono = true,
            .minHeight = jsonMinHeight });
    KitIdentity::setIdentifier(*m_json, u"profile-json"_s);
    auto *use = new OutlineButton(
        { .title = ProfilesListing::useJSON.toString(), .small = true, .action = [this] { useJSON(); } });
    KitIdentity::setIdentifier(*use, u"profile-json-use"_s);
    m_jsonError = profileItemWords(QString(), 12, WorkspaceTheme::Token::accent);
    m_jsonError->hide();
    {
        using namespace KitLayout;
        Column({ note, m_json,
                   Row({ Aligned { use, Qt::AlignVCenter, 0 }, Aligned { m_jsonError, Qt::AlignVCenter, 1 } }, 10) },
            12)
            .attachTo(m_jsonColumn);
    }
    m_jsonColumn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_main->addWidget(m_jsonColumn);
    m_jsonColumn->hide();
    buildForm();
}

void ProfileItemPage::fillSide(const Look &look)
{
    clearProfileItemBox(m_side);
    QList<QWidget *> content;
    if (look.running.isEmpty())
        content.append(
            profileItemWords(ProfilesListing::runningEmpty.toString(), 12.5, WorkspaceTheme::Token::secondary));
    AppShell *shell = m_props.shell;
    for (const Look::Running &running : look.running) {
        auto *button = new ProfileRunningAgent(running.agent, running.board);
        // Copied for the click handler, since the look it comes from may be gone by the time of
        // the press.
        const QString id = running.agent.id;
        connect(button, &QAbstractButton::clicked, this, [shell, id] {
            if (shell)
                shell->openAgent(id, AgentPageTab(AgentPageTab::chat));
        });
        content.append(button);
    }
    auto *box = new LibraryBox({ .title = ProfilesListing::runningTitle.toString(), .content = content });
    KitIdentity::setIdentifier(*box, u"profile-running"_s);
    m_side->addWidget(box);
    QList<FactsBox::Row> rows;
    // Pairs up the strings as facts() does, but from the snapshot, so the box shows exactly what
    // redraw() compared.
    for (qsizetype at = 0; at + 1 < look.facts.size(); at += 2)
        rows.append(FactsBox::Row { look.facts[at], FactsBox::text(look.facts[at + 1]) });
    m_side->addWidget(new FactsBox(rows));
}

void ProfileItemPage::fillFooter(const Look &look)
{
    // Props are read, changed and set back whole, so what is not touched here, such as the colors
    // and the save action, carries over.
    KitWrapText::Props line = m_footerLine->props();
    line.runs = { { look.footer, WorkspaceFont::font(12.5), std::nullopt } };
    m_footerLine->setProps(std::move(line));
    KitWrapText::Props problem = m_problem->props();
    problem.runs = { { look.problem.value_or(QString()), WorkspaceFont::font(12), std::nullopt } };
    m_problem->setProps(std::move(problem));
    m_problem->setVisible(look.problem.has_value());
    InkButton::Props save = m_save->props();
    save.title = look.saveTitle;
    m_save->setProps(std::move(save));
    m_save->setEnabled(look.ready && !look.saving);
    // Not ready: disabled and drawn at half strength; ready and saving: only disabled.
    if (look.ready) {
        // Clearing the effect also deletes it, so a save that becomes unready later gets a new
        // one.
        m_save->setGraphicsEffect(nullptr);
    } else if (!m_save->graphicsEffect()) {
        // Reached only when no fade is in place; without that test each refresh of an unready
        // draft would swap in another effect.
        auto *fade = new QGraphicsOpacityEffect(m_save);
        fade->setOpacity(0.5);
        m_save->setGraphicsEffect(fade);
    }
}

// ---- Actions -----------------------------------------------------------------------------------

void ProfileItemPage::write(const std::function<void(ProfileDraft &)> &change)
{
    // Changes a copy of the open draft and hands it back; with none open nothing happens. No
    // writing flag is raised here, so the redraw that follows brings the new values into the name,
    // the description and the form. The change runs before this returns, so callers may capture by
    // reference.
    ProfilesModel *model = m_props.model;
    if (!model->draft())
        return;
    ProfileDraft draft = *model->draft();
    change(draft);
    model->setDraft(std::move(draft));
    model->edited();
}

void ProfileItemPage::toggleJSON()
{
    // Keys still held in a field are written first; otherwise the JSON made below would lack the
    // last words typed.
    m_props.model->typing().flush();
    if (!m_advanced) {
        // Each switch to JSON starts from the current draft, so text left unused on an earlier
        // visit is replaced and its error is cleared.
        m_advancedText = PlatformJSON::text(shownDraft().document);
        m_advancedError.reset();
        m_json->refresh();
        m_jsonError->hide();
    }
    m_advanced = !m_advanced;
    m_jsonColumn->setVisible(m_advanced);
    if (m_form) {
        m_form->setVisible(!m_advanced);
        if (!m_advanced)
            m_form->refresh();
    }
    // The menu's wording follows m_advanced, which the snapshot does not hold, so refresh() would
    // not see that it has to change.
    if (m_shown)
        fillActions(*m_shown);
}

void ProfileItemPage::setAdvancedText(const QString &text)
{
    m_advancedText = text;
    // The area reads the text through its binding and has to be told when the text is set from
    // here.
    m_json->refresh();
}

void ProfileItemPage::useJSON()
{
    const QString id = shownDraft().document.id();
    const std::optional<PlatformDocument> parsed = PlatformJSON::document(m_advancedText);
    // The id must be written out in the JSON and be the one already shown, so the text can change
    // a profile but not turn it into another. With "builder" open, JSON naming "tester" is
    // refused, and so is JSON that leaves the id out.
    if (parsed && parsed->id() == id && parsed->value({ u"id"_s }).has_value()) {
        if (m_props.model->draft())
            write([&parsed](ProfileDraft &draft) { draft.replace(*parsed); });
        m_advancedError.reset();
        m_jsonError->hide();
        return;
    }
    // On a refusal the draft and the typed JSON both stay as they are, so the text can be
    // corrected and tried again.
    m_advancedError = ProfilesListing::jsonRefusal(id);
    KitWrapText::Props error = m_jsonError->props();
    error.runs = { { *m_advancedError, WorkspaceFont::font(12), std::nullopt } };
    m_jsonError->setProps(std::move(error));
    m_jsonError->show();
}

QCoro::Task<void> ProfileItemPage::pressSave()
{
    const QPointer<ProfilesModel> model(m_props.model);
    // Read before the save, because a new draft may have gained its version by the time the save
    // is done.
    const bool wasNew = model->draft() && !model->draft()->version;
    // The model or the page may go during this wait. What follows uses only locals of the
    // coroutine and tests the guarded pointer first.
    const bool saved = co_await model->save();
    if (!model)
        co_return;
    // save() answers true only while the saved draft is still the one open.
    if (saved && LibraryViews::backToListAfterSave(wasNew))
        model->close();
}

} // namespace quenby
