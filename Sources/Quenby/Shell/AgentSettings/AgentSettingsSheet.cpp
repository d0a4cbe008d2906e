/*
 * Lays a settings sheet over its host, reads one agent's settings and writes back the edits. The
 * first show starts load(), which turns the settings into a draft; setState() then builds a form
 * bound to that draft, and refresh() derives what the sheet shows from the state and the agent's
 * live record, ending in place(). Save and reset both go through write(), which can outlive the
 * sheet. Code that resumes after a network wait must therefore check that the sheet still exists
 * before touching it.
 */
#include "Shell/AgentSettings/AgentSettingsSheet.h"

#include "Cloud/CloudFailure.h"
#include "Platform/AgentSettingsEndpoints.h"
#include "Presentation/AgentOverrides.h"
#include "Presentation/AgentSettingsCopy.h"
#include "Presentation/AgentSettingsPage.h"
#include "Presentation/AgentSettingsSaved.h"
#include "Presentation/ProfileEditorMode.h"
#include "Profiles/StartupCopy.h"
#include "Shell/Profiles/ProfileAdvancedSection.h"
#include "Shell/AgentSettings/AgentSettingsLines.h"
#include "Shell/Kit/BusyIndicator.h"
#include "Shell/Kit/EditBuffer.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitKeys.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitScrim.h"
#include "Shell/Kit/KitScroll.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Kit/SheetFrame.h"
#include "Shell/Kit/SheetHead.h"
#include "Shell/Models/PlatformModel.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Space between the form and the scroll bar beside it.
constexpr int sheetEditorTrailing = 8;

// Without text the words are hidden and keep their old content; with text, the accessible name is
// set along with the drawn runs so the two agree.
void sheetSay(KitWrapText *words, const std::optional<QString> &text, WorkspaceTheme::Token color, qreal size)
{
    words->setVisible(text.has_value());
    if (!text)
        return;
    words->setProps({ .runs = { { *text, WorkspaceFont::font(size) } }, .color = color });
    words->setAccessibleName(*text);
}

} // namespace

AgentSettingsSheet::AgentSettingsSheet(Props props, QWidget *host)
    : QWidget(host)
    , m_props(std::move(props))
    , m_layout(ProfileEditorLayout::of(ProfileEditorMode::agent))
    , m_host(host)
    , m_typing(new EditBuffer(this))
{
    KitIdentity::setIdentifier(*this, u"agent-settings"_s);
    // Made before the frame, so it lies beneath it: later siblings are stacked on top.
    m_scrim = new KitScrim(this);

    m_head = new SheetHead({ .title = m_props.agent.name + u"\u2019s settings"_s, .onClose = [this] { dismiss(); } });

    auto *content = new QWidget;
    m_problem = new KitWrapText({}, content);
    KitIdentity::setIdentifier(*m_problem, u"agent-settings-problem"_s);
    m_lines = new AgentSettingsLines({ .agent = live(), .model = m_props.model }, content);
    m_spinner = new QWidget(content);
    m_spinner->setMinimumHeight(spinnerHeight);
    KitIdentity::setIdentifier(*m_spinner, u"agent-settings-loading"_s);
    {
        auto *mark = new BusyIndicator(m_spinner);
        using namespace KitLayout;
        Column({ Stretch {}, Aligned { mark, Qt::AlignHCenter }, Stretch {} }).attachTo(m_spinner);
    }
    m_editor = new QScrollArea(content);
    KitIdentity::setIdentifier(*m_editor, u"agent-settings-editor"_s);
    m_editor->setWidgetResizable(true);
    m_editor->setFrameShape(QFrame::NoFrame);
    // With the bar always there, the form keeps its width, and so its line wrapping, when its
    // content grows past the view.
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editor->setWidget(new QWidget);
    KitScroll::showThrough(*m_editor);
    m_failure = new KitWrapText({}, content);
    KitIdentity::setIdentifier(*m_failure, u"agent-settings-failure"_s);
    {
        using namespace KitLayout;
        Column({ m_problem, m_lines, m_spinner, m_editor, m_failure, Stretch {} }, contentSpacing,
            QMargins(contentSides, contentEnds, contentSides, contentEnds))
            .attachTo(content);
    }

    auto *footer = new QWidget;
    footer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_reset = new KitButton({ .title = AgentSettingsCopy::reset.toString(),
                                .style = KitButton::Style::outline,
                                .size = KitButton::Size::sm,
                                .action = [this] { pressReset(); } },
        footer);
    KitIdentity::setIdentifier(*m_reset, u"agent-settings-reset"_s);
    m_warning = new KitWrapText({}, footer);
    KitIdentity::setIdentifier(*m_warning, u"agent-settings-warning"_s);
    m_warning->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Room for about two lines beside the buttons.
    m_warning->setMaximumWidth(360);
    m_cancel = new KitButton(
        { .title = u"Cancel"_s, .style = KitButton::Style::ghost, .action = [this] { dismiss(); } }, footer);
    KitIdentity::setIdentifier(*m_cancel, u"agent-settings-cancel"_s);
    m_save = new KitButton(
        { .title = m_layout.saveTitle, .style = KitButton::Style::ink, .action = [this] { pressSave(); } }, footer);
    KitIdentity::setIdentifier(*m_save, u"agent-settings-save"_s);
    {
        using namespace KitLayout;
        Row({ Aligned { m_reset, Qt::AlignVCenter }, Stretch {}, Aligned { m_warning, Qt::AlignVCenter, 0 },
                Aligned { m_cancel, Qt::AlignVCenter }, Aligned { m_save, Qt::AlignVCenter } },
            10)
            .attachTo(footer);
    }

    m_frame = new SheetFrame({ .width = size().sheetWidth }, { m_head }, content, { footer }, this);
    KitIdentity::setIdentifier(*m_frame, u"agent-settings-sheet"_s);
    // save() flushes this buffer, so fields inside the frame must find it to have their held
    // typing included.
    EditBuffer::provide(*m_frame, m_typing);
    // The main key and the keypad's are separate keys in Qt. Both go through pressSave(), which
    // checks canSave() itself, because a shortcut is not stopped by the disabled button.
    for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Enter })
        KitKeys::bind(*m_frame, QKeySequence(key), [this] { pressSave(); });

    if (m_props.model) {
        connect(m_props.model, &PlatformModel::agentsChanged, this, &AgentSettingsSheet::refresh);
    }
    followHost();
    refresh();
    // An overlay shows as it is made over a page already on screen; over a page not yet
    // shown it waits for the page. Never without a page: it would open a window.
    if (host)
        show();
}

AgentSettingsSheet::~AgentSettingsSheet()
{
    // A load() still waiting holds a token of this source and drops what it read when it resumes.
    m_lifetime.request_stop();
}

// The record in the props dates from when the sheet was made. The model's record with the same id
// is preferred, and the props' one serves when there is no model or the agent is not in its list.
PlatformAgent AgentSettingsSheet::live() const
{
    if (m_props.model) {
        for (const PlatformAgent &agent : m_props.model->agents()) {
            if (agent.id == m_props.agent.id)
                return agent;
        }
    }
    return m_props.agent;
}

QSize AgentSettingsSheet::available() const
{
    const QSize whole = m_host ? m_host->size() : QWidget::size();
    // A centred sheet keeps the same margin above as below. Were `below` 20 and `top` 60, a host
    // 700 high would leave 660 when centred and 620 otherwise. A host shorter than the margins
    // gives 0, not a negative height.
    const int taken = m_props.centred ? 2 * below : m_props.top + below;
    return { whole.width(), std::max(whole.height() - taken, 0) };
}

void AgentSettingsSheet::forceState(State state)
{
    // Compared before the move overwrites the old state. The form is rebuilt only for a different
    // draft, so a change of `saving` or `failure` alone keeps the form with its focus and held
    // typing. Edits made in the form go straight into m_state.draft and do not pass through here.
    const bool newDraft = state.draft != m_state.draft;
    m_state = std::move(state);
    if (newDraft && m_state.draft)
        buildEditor();
    refresh();
}

void AgentSettingsSheet::setState(State state)
{
    forceState(std::move(state));
}

bool AgentSettingsSheet::canSave() const
{
    return !m_state.saving && m_state.draft && m_state.draft->canSave();
}

std::optional<QString> AgentSettingsSheet::warning() const
{
    if (!m_state.draft)
        return std::nullopt;
    // One warning at a time: setup over its limit comes before refused startup lines, which show
    // once the excess is gone.
    if (const std::optional<qsizetype> excess = m_state.draft->setupExcess())
        return AgentSettingsCopy::setupOver(*excess);
    return StartupCopy::cantSave(m_state.draft->startupRefused());
}

// Replaces the form with one for the current draft, which must be set. The lists and issues handed
// to the form are read once here; refresh() updates what lies around the form, not these.
void AgentSettingsSheet::buildEditor()
{
    ++m_editorGeneration;
    // Answers the form's reads while m_state.draft is empty, as it is for a moment when load()
    // clears it before installing the new one.
    m_editorDraft = *m_state.draft;
    const quint64 generation = m_editorGeneration;
    // The old editor's held typing belongs to the draft it was editing: it is dropped, not
    // written into the one that replaces it.
    if (m_form)
        m_form->setParent(nullptr);
    delete m_form;
    m_form = nullptr;

    PlatformModel *model = m_props.model;
    const PlatformAgent agent = live();
    ProfileEditorForm::Props form {
        .draft = { [this] { return m_state.draft.value_or(m_editorDraft); },
            [this, generation](const ProfileDraft &draft) {
                // A commit from a form already replaced carries an older number and is ignored, so
                // it cannot overwrite the newer draft.
                if (generation != m_editorGeneration)
                    return;
                m_state.draft = draft;
                // An edit clears the last failure sentence; refresh() then works out Save and the
                // warning again from the new draft.
                m_state.failure.reset();
                refresh();
            } },
        .runtimes = model && model->support().shown() ? model->support().runtimes() : QList<PlatformRuntime>(),
        .credentials = model ? model->credentials() : QList<PlatformCredential>(),
        .unsupported = m_state.unsupported,
        .skills = model ? model->skills() : QList<PlatformSkill>(),
        .mcps = model ? model->mcps() : QList<PlatformMcp>(),
        .signIns = model ? model->signInStates() : QMap<QString, McpSignInState>(),
        .issues = agent.environmentIssues,
        .openLibrary = {},
        // The GitHub field reads the connected account through it.
        .catalog = model,
        .openProfile = {},
        .timers = m_props.timers,
    };
    // Only a window that can show the library gets the way there: a button that only closed
    // the sheet would lose the edits for nothing.
    if (model && model->openLibrary()) {
        form.openLibrary = [this](ProfileLists::LibraryList list, std::optional<QString> item) {
            openLibrary(list, std::move(item));
        };
    }
    if (m_props.openProfile) {
        form.openProfile = [this](QString id) {
            // Copied first: dismissing may delete the sheet, and with it m_props and this
            // callback. After dismiss() only locals and parameters are used.
            const std::function<void(QString)> open = m_props.openProfile;
            dismiss();
            open(std::move(id));
        };
    }
    m_form = new ProfileEditorForm(std::move(form));
    m_form->advanced()->setOpen(m_props.seed.advancedOpen);
    auto *holder = new QWidget;
    // The stretch after the form takes the spare height, so a short form stays at the top instead
    // of spreading out.
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, sheetEditorTrailing, 0);
    column->setSpacing(0);
    column->addWidget(m_form);
    column->addStretch(1);
    // takeWidget() hands ownership back, so the old holder has to be deleted here.
    delete m_editor->takeWidget();
    m_editor->setWidget(holder);
    KitScroll::showThrough(*m_editor);
    EditBuffer::provide(*m_frame, m_typing);
    if (m_props.seed.scrollTo) {
        // Waits for the next turn of the event loop, when the caller has finished refreshing and
        // placing the sheet; the scroll range is not settled before that. The id is copied, and
        // the guard covers a sheet deleted meanwhile.
        QTimer::singleShot(0, this, [self = QPointer<AgentSettingsSheet>(this), id = *m_props.seed.scrollTo] {
            if (self)
                self->scrollEditorTo(id);
        });
    }
}

void AgentSettingsSheet::scrollEditorTo(const QString &id)
{
    if (!m_form)
        return;
    // The form names its own sections; anything deeper (the network, the agent's own start-up
    // commands) is found by the identifier its view carries.
    QWidget *element = m_form->element(id);
    if (!element) {
        const QList<QWidget *> named = m_form->findChildren<QWidget *>(id);
        // Several views may carry the same identifier. isHidden() tells whether a view itself was
        // hidden, so one that merely lies outside the visible part still counts.
        const auto shown = std::find_if(named.cbegin(), named.cend(), [](QWidget *w) { return !w->isHidden(); });
        element = shown != named.cend() ? *shown : nullptr;
    }
    if (!element || !m_editor->widget())
        return;
    // Brings pending positions up to date before they are measured.
    if (QLayout *layout = m_editor->widget()->layout())
        layout->activate();
    // The offset inside the scrolled widget is the scroll value: an element 300 down scrolls to
    // 300, or to the bar's maximum if that is less.
    m_editor->verticalScrollBar()->setValue(element->mapTo(m_editor->widget(), QPoint()).y());
}

// Works only from m_state and the live record, so it may be called at any time after construction
// and repeated without harm.
void AgentSettingsSheet::refresh()
{
    const PlatformAgent agent = live();
    sheetSay(m_problem, m_state.page ? m_state.page->problem : std::nullopt, WorkspaceTheme::Token::accent, 12.5);

    // Passed to the notices because a failed row shown in the editor's startup list carries the
    // output there, and the notices then leave it out.
    const std::optional<qint64> startupRow
        = m_state.draft ? m_state.draft->startupFailedRow(agent.environmentIssues) : std::nullopt;
    m_lines->setProps({ .agent = agent, .model = m_props.model, .startupRow = startupRow });

    m_editor->setVisible(m_state.draft.has_value() && m_form);
    // The spinner stands for "nothing read and nothing failed". After a first read that failed
    // only the failure shows; after a failed reload the editor stays, with the failure beneath it.
    m_spinner->setVisible(!m_state.draft && !m_state.failure);
    sheetSay(m_failure, m_state.failure, WorkspaceTheme::Token::bad, 12.5);

    m_reset->setVisible(m_state.page && m_state.page->canReset);
    m_reset->setEnabled(!m_state.saving);
    const std::optional<QString> warned = warning();
    sheetSay(m_warning, warned, WorkspaceTheme::Token::bad, 12);
    // Changes only the title in the present props, which keeps the button's style and action.
    KitButton::Props save = m_save->props();
    save.title = m_state.saving ? u"Saving\u2026"_s : m_layout.saveTitle;
    m_save->setProps(std::move(save));
    m_save->setEnabled(canSave());
    // Notices and warnings that came or went change the frame's natural height.
    place();
}

// Closing is left to the owner's callback; without one nothing happens. The callback may delete
// the sheet, so callers touch no member after this returns.
void AgentSettingsSheet::dismiss()
{
    if (m_props.done)
        m_props.done();
}

void AgentSettingsSheet::openLibrary(ProfileLists::LibraryList list, std::optional<QString> item)
{
    // Taken before dismiss(), after which m_props may be gone.
    const QPointer<PlatformModel> model = m_props.model;
    dismiss();
    if (!model)
        return;
    // The focus is set before the library opens, so the item is already known when it does.
    model->setLibraryFocus(std::move(item));
    if (model->openLibrary())
        model->openLibrary()(list);
}

void AgentSettingsSheet::pressSave()
{
    if (!canSave())
        return;
    // Not tied to the sheet: the write runs to its end whether or not the sheet stays.
    QCoro::Task<void> saving = save();
}

void AgentSettingsSheet::pressReset()
{
    // Needs a page that was read and allows a reset, and no write under way.
    if (m_state.saving || !m_state.page || !m_state.page->canReset)
        return;
    QCoro::Task<void> resetting = reset();
}

// Reads the settings, or takes the seeded ones, and installs a new draft. Returns true only when
// that draft is in place; false means the read failed or the sheet went away.
QCoro::Task<bool> AgentSettingsSheet::load()
{
    const QPointer<AgentSettingsSheet> self(this);
    std::optional<PlatformAgentSettings> settings = m_props.seed.settings;
    std::exception_ptr failed;
    if (!settings) {
        try {
            // Having no model is raised as a failure, so it takes the same path as a failed
            // request.
            if (!m_props.model)
                throw CloudFailure(u"unavailable"_s, std::nullopt);
            // Taken before the wait, because m_lifetime belongs to the sheet and cannot be read
            // once the sheet is gone.
            const std::stop_token stop = m_lifetime.get_token();
            QCoro::Task<PlatformAgentSettings> reading
                = AgentSettingsEndpoints::agentSettings(m_props.model->client(), m_props.agent.id);
            PlatformAgentSettings read = co_await std::move(reading);
            if (!self || stop.stop_requested())
                co_return false;
            settings = std::move(read);
        } catch (...) {
            failed = std::current_exception();
        }
        // The catch above also lands here, so a request that failed after the sheet was deleted
        // ends without touching it.
        if (!self)
            co_return false;
    }
    // Copied after the wait, so it carries the state of this moment, including a `saving` flag
    // that write() has set.
    State next = m_state;
    if (!settings) {
        // Only the failure changes: a draft from an earlier read stays, with its edits.
        next.failure = AgentSettingsPage::unread(failed);
        setState(std::move(next));
        co_return false;
    }
    ProfileDraft draft(settings->overrides, settings->revision, settings->ancestors());
    // The prepared edit applies to seeded settings alone, never to settings read from the
    // platform.
    if (m_props.seed.settings && m_props.seed.draftEdit)
        m_props.seed.draftEdit(draft);
    next.draft = std::move(draft);
    next.page = AgentSettingsPage::of(*settings);
    next.unsupported = settings->unsupported;
    next.failure.reset();
    // A reload that brings the same draft still builds the editor afresh, so the form shows
    // what was read.
    m_state.draft.reset();
    setState(std::move(next));
    co_return true;
}

// Sends the draft's overrides with the version they were read at. The checks are made here again
// because the flush can change the draft after pressSave() looked at it.
QCoro::Task<void> AgentSettingsSheet::save()
{
    // Text typed in the last moments reaches the draft first.
    m_typing->flush();
    // What was just flushed may itself stand in the way (setup over its limit, a refused
    // line, the edit typed back to what was read): Save is off again, and nothing is sent.
    if (!m_state.draft || !m_state.draft->version || !m_state.draft->canSave())
        co_return;
    const ProfileDraft draft = *m_state.draft;
    // Overrides of locked settings stop the save before any request; the sentence shows as the
    // sheet's failure and the draft is kept.
    if (!AgentOverrides::locked(draft.document).isEmpty()) {
        State next = m_state;
        next.failure = CloudFailure(u"agent_settings_locked"_s, std::nullopt).userText();
        setState(std::move(next));
        co_return;
    }
    // Everything write() needs is handed over by value or guarded pointer, and nothing of the
    // sheet is used after this wait, so the sheet may be deleted meanwhile.
    co_await write(this, m_props.model, m_props.agent.id, draft.document, *draft.version);
}

QCoro::Task<void> AgentSettingsSheet::reset()
{
    if (!m_state.draft || !m_state.draft->version)
        co_return;
    // A reset saves an empty document as the overrides, at the version that was read. Unsaved
    // edits are not sent, and held typing is not flushed.
    co_await write(this, m_props.model, m_props.agent.id, PlatformDocument(), *m_state.draft->version);
}

// The shared write behind save and reset. It is static and takes its arguments by value, so they
// live in the coroutine rather than in the sheet: the write completes, and the model hears of it,
// even if the sheet closes. `self` is null from then on and is checked after each wait.
QCoro::Task<void> AgentSettingsSheet::write(QPointer<AgentSettingsSheet> self, QPointer<PlatformModel> model,
    QString agent, PlatformDocument overrides, qint64 revision)
{
    if (self) {
        State saving = self->m_state;
        // Set before the request goes out: Save and Reset turn off, so a second write cannot start
        // with the same revision.
        saving.saving = true;
        self->setState(std::move(saving));
    }
    // Ends the saving state on the state as it is now, keeping edits or a reload that came during
    // the wait. Without a failure to report it leaves the present one alone, so a sentence set by
    // load() survives.
    const auto finish = [&self](std::optional<QString> failure) {
        if (!self)
            return;
        State done = self->m_state;
        done.saving = false;
        if (failure)
            done.failure = std::move(failure);
        self->setState(std::move(done));
    };

    std::optional<AgentSettingsEndpoints::SavedSettings> saved;
    std::exception_ptr failed;
    try {
        if (!model)
            throw CloudFailure(u"unavailable"_s, std::nullopt);
        QCoro::Task<AgentSettingsEndpoints::SavedSettings> sending
            = AgentSettingsEndpoints::saveAgentSettings(model->client(), agent, std::move(overrides), revision);
        saved = co_await std::move(sending);
    } catch (...) {
        failed = std::current_exception();
    }

    if (saved) {
        // The model learns of the save even when the sheet has gone meanwhile.
        if (model)
            model->replace(saved->agent);
        // Checked after the model has been updated, since views reacting to the new record may
        // close the sheet.
        if (!self)
            co_return;
        const AgentSettingsSaved next = AgentSettingsSaved::of(saved->restartToApply, saved->agent);
        if (next.kind == AgentSettingsSaved::Kind::restartDue) {
            // Stays open, read again, so the notices offer the restart that applies the change.
            QCoro::Task<bool> reading = self->load();
            // `saving` stays set until the reload ends, so Save remains off while the old draft is
            // being replaced.
            co_await std::move(reading);
            finish(std::nullopt);
            co_return;
        }
        // Before dismiss(), which may delete the sheet; an owner that keeps it finds it ready for
        // use again.
        finish(std::nullopt);
        self->dismiss();
        co_return;
    }

    if (!self)
        co_return;
    const AgentSettingsSaved refusal = AgentSettingsSaved::of(failed);
    // This refusal calls for fresh settings. A successful reload replaces the draft, edits
    // included, and clears the failure, so the refusal's text is set after it.
    if (refusal.kind == AgentSettingsSaved::Kind::reread) {
        QCoro::Task<bool> reading = self->load();
        const bool reread = co_await std::move(reading);
        // Only a reload that succeeded shows the settings as they are now; after a failed one
        // the stale draft stays with the load's own failure sentence, not a claim that the
        // editor was brought up to date.
        finish(reread ? std::optional<QString>(refusal.text) : std::nullopt);
        co_return;
    }
    // The draft stays as it was, so the edits are there for another try.
    finish(refusal.text);
}

// Static, with a guarded pointer, so showEvent() can let go of the task while it runs.
QCoro::Task<void> AgentSettingsSheet::loadOnShow(QPointer<AgentSettingsSheet> self)
{
    if (!self)
        co_return;
    QCoro::Task<bool> reading = self->load();
    co_await std::move(reading);
}

void AgentSettingsSheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    followHost();
    if (m_loadStarted)
        return;
    // Set before the read starts. Hiding and showing the sheet again does not read a second time,
    // which would replace the draft and lose its edits.
    m_loadStarted = true;
    QCoro::Task<void> loading = loadOnShow(this);
}

// Covers the present parent and watches it for resizes, moving the filter off the former one.
// Installing the filter again on the same host does not double it.
void AgentSettingsSheet::followHost()
{
    QWidget *host = parentWidget();
    if (m_host != host) {
        if (m_host)
            m_host->removeEventFilter(this);
        m_host = host;
    }
    if (m_host) {
        m_host->installEventFilter(this);
        setGeometry(m_host->rect());
    }
    // Called directly because setGeometry() with an unchanged size brings no resize event.
    place();
}

bool AgentSettingsSheet::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange)
        followHost();
    // The sheet places its frame itself: when what the frame holds asks for another size
    // (the editor built, a notice come or gone), the request lands here.
    if (event->type() == QEvent::LayoutRequest)
        place();
    return QWidget::event(event);
}

bool AgentSettingsSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && event->type() == QEvent::Resize)
        setGeometry(m_host->rect());
    // The host's events are only watched, not consumed, so the host still handles them.
    return QWidget::eventFilter(watched, event);
}

void AgentSettingsSheet::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

// Sizes and positions the frame within the host. The order matters: the editor's height and the
// frame's width go in first, then the layout is activated, and only then does the size hint
// describe the present content.
void AgentSettingsSheet::place()
{
    // Events can arrive during construction, before the frame exists.
    if (!m_frame)
        return;
    // The sheet's own measure of its width and editor height, not QWidget::size().
    const AgentSettingsSize measured = size();
    m_editor->setFixedHeight(measured.editorHeight);
    SheetFrame::Props frame = m_frame->props();
    // This runs on every layout request, so the frame's props are set only when the width really
    // differs.
    if (frame.width != qreal(measured.sheetWidth)) {
        frame.width = measured.sheetWidth;
        m_frame->setProps(frame);
    }
    m_scrim->setGeometry(rect());
    if (QLayout *layout = m_frame->layout())
        layout->activate();
    const int band = SheetFrame::band;
    const int room = available().height();
    // The frame widget reaches `band` beyond the visible sheet on each side. It is taken off here
    // to compare the sheet itself with the room, and added back in the final geometry.
    const int natural = m_frame->sizeHint().height() - 2 * band;
    const int body = std::clamp(natural, 0, room);
    // Were `below` 20 in a centred host 700 high, the room would be 660; a sheet 500 high then
    // starts at 20 + 80 = 100 and leaves 100 beneath. Content taller than the room is cut to it,
    // and the sheet starts at `below`.
    const int top = m_props.centred ? below + (room - body) / 2 : m_props.top;
    const int left = (width() - measured.sheetWidth) / 2;
    m_frame->setGeometry(left - band, top - band, measured.sheetWidth + 2 * band, body + 2 * band);
}

} // namespace quenby
