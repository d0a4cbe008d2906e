/*
 * Runs the guided tour as a layer over the whole window: a scrim with holes over the lit controls,
 * and a panel with the words and buttons. A change of step goes through setTour, which rebuilds
 * the panel and then lets arrive open the page the step speaks of. rebuild makes the panel, place
 * works out where holes and panel belong, and applyPlace moves them there at once or eased,
 * keeping mask and painting in step. Signals about frames, dictation, credentials and status lead
 * back to rebuild or place. attach supplies the frames, so spotlight steps have nothing to light
 * before it.
 */
#include "Shell/Tour/GuidedTourOverlay.h"

#include "AgentWorkspace.h"
#include "AppNotifications.h"
#include "Credentials/ConnectNeed.h"
#include "Design/BlurredShadow.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceShadow.h"
#include "Design/WorkspaceTheme.h"
#include "Dictation/AppState.h"
#include "Dictation/Preferences.h"
#include "Feedback/FeedbackWindowController.h"
#include "Lifecycle/FirstLaunch.h"
#include "Onboarding/GuidedTourSeen.h"
#include "Onboarding/TourSpotlight.h"
#include "Settings/ShortcutRecorder.h"
#include "Shell/AppShell.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitRule.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/SheetFrame.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ShellAccount.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/Tour/GuidedTourChoices.h"
#include "Shell/Tour/GuidedTourTargets.h"
#include "Shell/Tour/TourFrames.h"
#include "Support/Failure.h"
#include "Support/MemoryDefaultsStore.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEasingCurve>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QVariantAnimation>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

constexpr qreal tourGap = 14;
// Bounds the card too: its height is at most the window's less twice this, so a window 600 high
// allows 576.
constexpr qreal tourMargin = 12;
// The callout's shadow falls in a band around its body, as a sheet's does.
constexpr int tourCalloutBand = SheetFrame::band;
constexpr qreal tourCalloutRadius = 20;
// The corner of the cut-outs in the scrim; the ring and the click mask use tourRingRadius.
constexpr qreal tourHoleCorner = 10;
constexpr qreal tourRingRadius = 16;
constexpr qreal tourRingWidth = 1.5;

// The numbers of the counter: the step's in the accent colour, " / " and the total in the
// third text colour.
QWidget *tourCounter(const GuidedTour &tour, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    const GuidedTour::Counter counter = tour.counter();
    QLabel *number = KitText::label(counter.number, WorkspaceFont::font(11), WorkspaceTheme::accent, row);
    number->setObjectName(u"guided-tour-number"_s);
    QLabel *total
        = KitText::label(u" / "_s + counter.total, WorkspaceFont::font(11), WorkspaceTheme::text3, row);
    line->addWidget(number);
    line->addWidget(total);
    line->addStretch(1);
    // Names the row as a whole, so the two labels can be read as one counter.
    KitIdentity::setLabel(*row, counter.number + u" / "_s + counter.total);
    return row;
}

QLabel *tourWrapped(const QString &text, const QFont &font, KitText::Token color, QWidget *parent)
{
    QLabel *label = KitText::label(text, font, std::move(color), parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // Setting a policy replaces the one that word wrapping adjusted, so height-for-width is
    // switched on again here. place relies on it when it measures the panel.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    label->setSizePolicy(policy);
    return label;
}

KitButton *tourButton(const QString &title, KitButton::Style style, const QString &identifier,
    std::function<void()> action, QWidget *parent)
{
    auto *button = new KitButton(
        { .title = title, .style = style, .size = KitButton::Size::sm, .action = std::move(action) }, parent);
    KitIdentity::set(*button, identifier, title);
    // The layer keeps the keyboard: Return, Escape and Ctrl+[ are its own.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// The lit step's callout: the words over the foot band, on the page background with corners
// of 20, an inside outline and the popover shadow in a band around the body.
class TourCallout final : public QWidget
{
public:
    // Takes both widgets over as children, so they go when the callout goes. The margins leave the
    // band around them free for the shadow.
    TourCallout(QWidget *words, QWidget *foot, QWidget *parent)
        : QWidget(parent)
        , m_foot(foot)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(tourCalloutBand, tourCalloutBand, tourCalloutBand, tourCalloutBand);
        column->setSpacing(0);
        words->setParent(this);
        column->addWidget(words);
        auto *rule = new KitRule({ .dashed = true, .strong = true }, this);
        column->addWidget(rule);
        foot->setParent(this);
        column->addWidget(foot);
        m_rule = rule;
    }

    // The widget without its shadow band; applyPlace adds the same band when it sets the geometry,
    // so this matches the body that place worked out.
    [[nodiscard]] QRectF body() const
    {
        return QRectF(rect()).adjusted(tourCalloutBand, tourCalloutBand, -tourCalloutBand, -tourCalloutBand);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPainterPath shape = KitShape::roundedRect(body(), tourCalloutRadius);
        // Painted from back to front: the shadow, the page background over it, the foot band, then
        // the outline.
        WorkspaceShadow::cast(painter, m_shadow, WorkspaceShadow::pop, shape);
        painter.fillPath(shape, WorkspaceTheme::background());
        painter.save();
        // The foot band is a plain rectangle, and without the clip it would fill the rounded
        // bottom corners. It begins at the top of the rule, wherever the words above have pushed
        // it.
        painter.setClipPath(shape);
        painter.fillRect(QRectF(m_rule->geometry().topLeft(), QPointF(body().right(), body().bottom())),
            WorkspaceTheme::sidebar());
        painter.restore();
        KitShape::strokeInside(painter, body(), tourCalloutRadius, WorkspaceTheme::outline(), 1);
    }

private:
    QWidget *m_foot = nullptr;
    QWidget *m_rule = nullptr;
    BlurredShadow m_shadow;
};

// Stays between 0 and 1 and eases in and out like the standard curve of the design.
QEasingCurve tourEase()
{
    // The control points are symmetric, so half the time gives half the way, with a slow start and
    // a slow end.
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

// Mixes the edges one by one: a left edge going from 100 to 200 stands at 125 when progress is
// 0.25.
QRectF tourBlend(const QRectF &from, const QRectF &to, qreal progress)
{
    const auto mix = [progress](qreal a, qreal b) { return a + (b - a) * progress; };
    return QRectF(QPointF(mix(from.left(), to.left()), mix(from.top(), to.top())),
        QPointF(mix(from.right(), to.right()), mix(from.bottom(), to.bottom())));
}

} // namespace

// One prepared tour for the whole process. It has to be set before a layer is constructed, since
// the constructor copies it; while it is set, arrive does not start the check for missing targets.
std::optional<GuidedTour> &GuidedTourOverlay::rendering()
{
    static std::optional<GuidedTour> prepared;
    return prepared;
}

GuidedTourOverlay::GuidedTourOverlay(Services services, QWidget *parent)
    : QWidget(parent)
    , m_services(std::move(services))
{
    setObjectName(u"guided-tour-layer"_s);
    // The layer must be able to hold the focus, or its keys would go to the page below.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_NoSystemBackground);
    setVisible(false);
    // Gives store() something to return in any case. What the tour records then lasts only as long
    // as this layer.
    if (!m_services.defaults)
        m_memory = std::make_shared<MemoryDefaultsStore>();
    // The wait can be supplied from outside; without one the ordinary pause is used.
    if (!m_services.sleep)
        m_services.sleep = pauseFor;

    // Window shortcuts, for when a control lit in a hole has taken the keyboard; while the
    // layer itself has it, it claims these keys before any shortcut sees them.
    const auto key = [this](QKeySequence keys, std::function<void()> act) {
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        // A held key fires the shortcut once, so it does not run through several steps. The
        // shortcuts start disabled, and showLayer switches them on.
        shortcut->setAutoRepeat(false);
        shortcut->setEnabled(false);
        connect(shortcut, &QShortcut::activated, this, std::move(act));
        m_keys.append(shortcut);
    };
    key(QKeySequence(Qt::Key_Return), [this] { next(); });
    key(QKeySequence(Qt::Key_Enter), [this] { next(); });
    key(QKeySequence(Qt::Key_Escape), [this] {
        // Escape does nothing on the last step, which has no Skip button either.
        if (m_tour && !m_tour->isLast())
            close(GuidedTour::Exit::skipped);
    });
    key(QKeySequence(Qt::CTRL | Qt::Key_BracketLeft), [this] { back(); });

    // While it runs the tour keeps the keyboard: a page that comes up under it (and focuses a
    // field), or a control clicked in a hole, hands the focus back on the next turn.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // Focus inside the layer, in another window or nowhere is left alone, and so is everything
        // while a connect sheet is open.
        if (!m_tour || m_connecting || !isVisible() || !now || now == this || isAncestorOf(now)
            || now->window() != window())
            return;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Asked again because the tour may have ended, or a sheet may have opened, before
                // the queued call runs.
                if (m_tour && !m_connecting && isVisible())
                    setFocus(Qt::OtherFocusReason);
            },
            Qt::QueuedConnection);
    });

    connect(&AppNotifications::shared(), &AppNotifications::posted, this, [this](const QString &name) {
        if (name == AppNotifications::replayTour)
            replay();
    });

    // The facts a first tour waits for arrive in no fixed order. Each of these signals tries
    // again, and considerOpening returns early while something is lacking or a tour already runs.
    if (ShellAccount *account = m_services.account)
        connect(account, &ShellAccount::userChanged, this, &GuidedTourOverlay::considerOpening);
    if (AppShell *shell = m_services.shell) {
        AgentWorkspace &workspace = shell->workspace();
        connect(&workspace, &AgentWorkspace::showFirstRunChanged, this, &GuidedTourOverlay::considerOpening);
        // The account panel raises itself as it opens; the tour stays on top.
        connect(&workspace, &AgentWorkspace::activePopoverChanged, this, [this] {
            // Queued, so it runs after the panel has finished raising itself.
            if (running())
                QMetaObject::invokeMethod(this, [this] { raise(); }, Qt::QueuedConnection);
        });
        PlatformModel &platform = shell->platform();
        connect(&platform, &PlatformModel::supportChanged, this, &GuidedTourOverlay::considerOpening);
        connect(&platform, &PlatformModel::credentialsChanged, this, [this] {
            if (!m_tour)
                return;
            const QSet<ConnectRuntime> now = connectedNow();
            // Credentials can change without altering which runtimes count as connected; the panel
            // is then left as it is.
            if (now == m_tour->connected())
                return;
            m_tour->setConnected(now);
            rebuild();
        });
        // The status decides whether the step offers its set-up button, so only that step needs
        // drawing again.
        connect(&shell->thisMac(), &ThisMacModel::statusChanged, this, [this] {
            if (m_tour && m_tour->step() == GuidedTourStep::thisMac)
                rebuild();
        });
    }
    if (AppState *dictation = m_services.dictation) {
        // These changes show only on the dictation step. Other steps read the values afresh when
        // they are built.
        const auto redraw = [this] {
            if (m_tour && m_tour->step() == GuidedTourStep::dictation)
                rebuild();
        };
        connect(dictation, &AppState::shortcutRecordingChanged, this, redraw);
        connect(dictation, &AppState::accessibilityGrantedChanged, this, redraw);
        Preferences *preferences = dictation->preferences();
        connect(preferences, &Preferences::shortcutChanged, this, redraw);
        connect(preferences, &Preferences::activationChanged, this, redraw);
        connect(preferences, &Preferences::autoPasteChanged, this, redraw);
        connect(preferences, &Preferences::dictationEnabledChanged, this, redraw);
    }

    // Only stored here. The prepared tour is shown by attach, once there is a root to take frames
    // from.
    if (rendering()) {
        m_tour = rendering();
        m_wantsDictation = false;
    }
}

GuidedTourOverlay::~GuidedTourOverlay()
{
    // Waiting checks end at once and find the layer gone.
    m_stop.request_stop();
    // The sheet is given the layer's parent where there is one, so it may not be a child that goes
    // with the layer.
    if (m_sheet)
        delete m_sheet.data();
}

// Can be called again for another root: the old tracker is deleted first. The present frames are
// fetched at once, before any tour is shown, so that rebuild can already find its holes.
void GuidedTourOverlay::attach(QWidget &root)
{
    m_root = &root;
    delete m_tracker;
    m_tracker = new TourFrames(root, this);
    connect(m_tracker, &TourFrames::changed, this, &GuidedTourOverlay::setFrames);
    setFrames(m_tracker->frames());
    if (m_tour) {
        showLayer();
        rebuild();
        arrive();
    }
    considerOpening();
}

// Card steps only store the frames, which are then ready for the next spotlight step. On a
// spotlight step the holes follow their controls without easing, since a moving layout needs no
// animation of its own.
void GuidedTourOverlay::setFrames(TourTargets::Frames frames)
{
    if (frames == m_frames)
        return;
    m_frames = std::move(frames);
    if (m_tour && m_tour->step().isSpotlight()) {
        // A step whose targets came only now gets its callout.
        if (!m_panel && !GuidedTourTargets::holes(m_tour->step(), m_tour->window().agent, m_frames).isEmpty())
            rebuild();
        else
            place(false);
    }
}

// MARK: opening and closing

DefaultsStore &GuidedTourOverlay::store() const
{
    // The constructor makes the memory store whenever the defaults are missing, so one of the two
    // exists.
    return m_services.defaults ? *m_services.defaults : *m_memory;
}

bool GuidedTourOverlay::firstRunShowing() const
{
    return m_services.shell && m_services.shell->workspace().showFirstRun();
}

std::optional<OnboardingOutcome> GuidedTourOverlay::firstRunRecord() const
{
    return FirstLaunch::recorded(store());
}

// Cheap to call at any time. It returns at once when a tour runs, the account is missing or
// offline, the shell is missing or nobody is signed in; GuidedTour::opens decides the rest.
void GuidedTourOverlay::considerOpening()
{
    if (m_tour || !m_services.account || m_services.account->offline() || !m_services.shell)
        return;
    const std::optional<AccountUser> user = m_services.account->user();
    if (!user)
        return;
    const std::optional<QString> account = user->sub;
    const GuidedTourSeen seen(store());
    // True only when a first run is recorded as presented; no record at all compares as false.
    const bool pending = firstRunRecord() == OnboardingOutcome::presented;
    // Support that turned out to be absent is known too; only the unknown case is not.
    const bool supportKnown = m_services.shell->platform().support().value() != PlatformSupport::Case::unknown;
    if (GuidedTour::opens(account, seen.read(*account), pending, supportKnown, firstRunShowing()))
        open(GuidedTour::Mode::firstTime, account);
}

// Needs no signed-in user and ties the tour to no account, but it stays away while the first run
// shows or another tour is open.
void GuidedTourOverlay::replay()
{
    if (firstRunShowing() || m_tour || !m_services.shell)
        return;
    open(GuidedTour::Mode::replay, std::nullopt);
}

// Both callers have checked that the shell exists. What the window offers is read once here, so
// the tour keeps this picture even if an agent ends or the platform changes while it runs.
void GuidedTourOverlay::open(GuidedTour::Mode mode, std::optional<QString> account)
{
    AppShell &shell = *m_services.shell;
    const PlatformModel &platform = shell.platform();
    GuidedTour::Window window;
    window.platform = platform.support().value() == PlatformSupport::Case::present;
    window.thisMac = shell.thisMac().status().showsInSidebar;
    // Ended agents do not count: a list holding only those gives the same result as an empty one.
    window.agent = std::any_of(platform.agents().cbegin(), platform.agents().cend(),
        [](const PlatformAgent &agent) { return !agent.state.isEnded(); });
    GuidedTour tour(window, mode, firstRunRecord() == OnboardingOutcome::presented);
    tour.setAccount(std::move(account));
    tour.setConnected(connectedNow());
    // A tour that asks for consent starts with the switch off, so dictation is turned on only by
    // the person's own choice. Otherwise the switch starts from the present setting.
    m_wantsDictation = tour.asksConsent() ? false : (m_services.dictation && m_services.dictation->dictationEnabled());
    // Cleared for each tour, or an answer given in an earlier one would block the consent of this
    // one.
    m_consentApplied = false;
    // Closed before setTour, because arrive may open a popover for the step the tour starts on.
    if (shell.workspace().activePopover())
        shell.workspace().setActivePopover(std::nullopt);
    shell.setSidebar(false);
    setTour(std::move(tour));
}

// The order matters: recording ends first, and consent and the seen record are settled while
// m_tour still exists. setTour(nullopt) comes last, as it drops the tour and announces the end.
void GuidedTourOverlay::close(GuidedTour::Exit exit)
{
    if (!m_tour)
        return;
    stopRecording();
    if (m_tour->asksConsent() && !m_consentApplied) {
        // Some exits may carry no answer, and then nothing is recorded.
        if (const std::optional<OnboardingOutcome> outcome = m_tour->consent(exit))
            applyConsent(*outcome);
    }
    m_tour->finished(GuidedTourSeen(store()));
    if (m_services.shell && m_services.shell->workspace().activePopover())
        m_services.shell->workspace().setActivePopover(std::nullopt);
    setTour(std::nullopt);
}

void GuidedTourOverlay::applyConsent(OnboardingOutcome outcome)
{
    if (!m_tour || !m_tour->asksConsent() || m_consentApplied)
        return;
    // Set before the calls below, so that a second call, even from inside one of them, returns at
    // once.
    m_consentApplied = true;
    FirstLaunch::record(outcome, store());
    // Passes the shortcut as it stands now, which includes one recorded during the tour.
    if (AppState *dictation = m_services.dictation)
        dictation->resolveFirstRun(outcome == OnboardingOutcome::accepted, dictation->preferences()->shortcut());
    // The microphone is asked for only after dictation was accepted.
    if (outcome != OnboardingOutcome::accepted)
        return;
    if (m_services.askMicrophone) {
        m_services.askMicrophone();
    } else if (AppState *dictation = m_services.dictation) {
        // Nothing waits for the answer; the dictation owner reports a refusal itself.
        QCoro::Task<void> asking = dictation->requestMicrophoneAccess();
    }
}

// Worked out afresh from the credentials on each call, and empty without a shell.
QSet<ConnectRuntime> GuidedTourOverlay::connectedNow() const
{
    QSet<ConnectRuntime> connected;
    if (!m_services.shell)
        return connected;
    const QList<PlatformCredential> &credentials = m_services.shell->platform().credentials();
    for (const ConnectRuntime runtime : ConnectRuntime::allCases()) {
        if (ConnectNeed::connected(runtime, credentials))
            connected.insert(runtime);
    }
    return connected;
}

// MARK: moving through the steps

void GuidedTourOverlay::setTour(std::optional<GuidedTour> tour)
{
    // The old state is read before the move below replaces it; it decides what is announced and
    // whether arrive runs.
    const bool wasRunning = m_tour.has_value();
    const std::optional<GuidedTourStep> before = m_tour ? std::optional(m_tour->step()) : std::nullopt;
    const std::optional<qsizetype> beforeIndex = m_tour ? std::optional(m_tour->index()) : std::nullopt;
    m_tour = std::move(tour);
    const bool stepChanged = m_tour ? !before || *before != m_tour->step() : before.has_value();
    if (!m_tour) {
        if (m_ease)
            m_ease->stop();
        // deleteLater, because the end of the tour often comes from a click on a button inside
        // this very panel.
        if (m_panel) {
            m_panel->hide();
            m_panel->deleteLater();
            m_panel = nullptr;
        }
        // With no holes and no placed index left over, the next tour appears in place and does not
        // ease from where this one ended.
        m_shownHoles.clear();
        m_placedIndex.reset();
        // m_tour is empty by now, so this retires a recorder that is still there.
        followRecording();
        clearMask();
        hide();
    } else {
        showLayer();
        rebuild();
    }
    // Only a start or an end gets here. Moving between steps does not announce anything.
    if (wasRunning != running()) {
        for (QShortcut *shortcut : std::as_const(m_keys))
            shortcut->setEnabled(running());
        // The board canvas and other pages that read keys for the whole window stand aside.
        if (m_services.shell)
            m_services.shell->workspace().setGuidedTourRunning(running());
        Q_EMIT runningChanged(running());
    }
    // The index counts as well as the step: a pending checkMissing gives up when the index has
    // moved, so a new one has to be started.
    if (stepChanged || (m_tour && beforeIndex != m_tour->index()))
        arrive();
}

// Ends a recording before leaving the step, so a half-made shortcut is not carried along. On the
// last step the same button and keys finish the tour.
void GuidedTourOverlay::next()
{
    if (!m_tour || m_connecting)
        return;
    stopRecording();
    if (m_tour->isLast()) {
        close(GuidedTour::Exit::finished);
        return;
    }
    // Moves a copy, because setTour compares the old tour with the new one; advancing m_tour in
    // place would hide the change and arrive would not run.
    GuidedTour moved = *m_tour;
    moved.advance(m_wantsDictation);
    setTour(std::move(moved));
}

// Does nothing on the first step, where rebuild leaves out the Back button too.
void GuidedTourOverlay::back()
{
    if (!m_tour || m_connecting || m_tour->isFirst())
        return;
    GuidedTour moved = *m_tour;
    moved.back();
    setTour(std::move(moved));
}

void GuidedTourOverlay::setUpNow()
{
    if (!m_tour)
        return;
    if (m_services.setUpThisMac)
        m_services.setUpThisMac();
    else if (m_services.shell)
        m_services.shell->thisMac().setUp();
    // Setting up runs code outside this class that may have closed the tour, so it is checked
    // again before being copied.
    if (!m_tour)
        return;
    GuidedTour moved = *m_tour;
    moved.advance(m_wantsDictation);
    setTour(std::move(moved));
}

// Brings the window to the step: first the page, then the popover, then the check for missing
// targets. Steps that name no page leave the current one showing.
void GuidedTourOverlay::arrive()
{
    if (!m_tour || !m_services.shell)
        return;
    AppShell &shell = *m_services.shell;
    const GuidedTourStep step = m_tour->step();
    std::optional<AppSection::Page> page;
    if (step == GuidedTourStep::profiles || step == GuidedTourStep::newAgent)
        page = AppSection::Page::profiles;
    else if (step == GuidedTourStep::agent && m_tour->window().agent)
        page = AppSection::Page::platformAgents;
    // Left alone when the page is already open, so going between profiles and newAgent does not
    // set the section again.
    if (page && !shell.section().is(*page)) {
        shell.setChosen(true);
        shell.setSection(AppSection::of(*page));
    }
    AgentWorkspace &workspace = shell.workspace();
    // The feedback step needs the profile popover open. On any other step an open popover is
    // closed, which also tidies up after going back from feedback.
    if (step == GuidedTourStep::feedback)
        workspace.setActivePopover(WorkspacePopover::profile);
    else if (workspace.activePopover())
        workspace.setActivePopover(std::nullopt);
    if (step.isSpotlight() && !rendering()) {
        // The task object is dropped right away, but a QCoro coroutine starts at once and goes on
        // without it.
        QCoro::Task<void> checking = checkMissing(step);
    }
}

QCoro::Task<void> GuidedTourOverlay::checkMissing(GuidedTourStep step)
{
    // Waits for late targets and then drops the step if there is still nothing to light. The layer
    // may be destroyed during the wait, so after it only `self` is used and never a member
    // directly.
    const QPointer<GuidedTourOverlay> self(this);
    const qsizetype index = m_tour ? m_tour->index() : -1;
    try {
        co_await m_services.sleep(std::chrono::duration_cast<std::chrono::milliseconds>(missingWait), m_stop.get_token());
    } catch (const CancelledError &) {
        // A cancelled wait counts as over.
    }
    // The person may have moved on meanwhile. Step and index must both match, or this check would
    // drop a step it was not started for.
    if (!self || !self->m_tour || self->m_tour->step() != step || self->m_tour->index() != index)
        co_return;
    // The frames of now, not those of the arrival.
    if (!GuidedTourTargets::holes(step, self->m_tour->window().agent, self->m_frames).isEmpty())
        co_return;
    GuidedTour dropped = *self->m_tour;
    dropped.drop(step);
    // drop may leave the tour unchanged; the step then stays as a bare scrim.
    if (dropped == *self->m_tour)
        co_return;
    self->setTour(std::move(dropped));
}

// MARK: the choices

bool GuidedTourOverlay::dictationSwitch() const
{
    // While consent is open the answer lives only in m_wantsDictation; the real setting changes
    // when applyConsent runs at the close.
    if (m_tour && m_tour->asksConsent())
        return m_wantsDictation;
    return m_services.dictation && m_services.dictation->dictationEnabled();
}

void GuidedTourOverlay::setDictationSwitch(bool on)
{
    // Remembered in both cases, because advance takes it when the tour moves on. Without a consent
    // question the real setting changes at once as well.
    m_wantsDictation = on;
    const bool immediate = !(m_tour && m_tour->asksConsent());
    if (immediate && m_services.dictation)
        m_services.dictation->setDictationEnabled(on);
    // During consent no setting changes and so no signal arrives; the card must be rebuilt from
    // here to show or hide the key row.
    rebuild();
}

void GuidedTourOverlay::toggleRecording()
{
    AppState *state = m_services.dictation;
    if (!state)
        return;
    if (state->shortcutRecording()) {
        stopRecording();
        return;
    }
    // No recorder is made here. The change signal leads through rebuild to followRecording, which
    // creates it.
    state->beginShortcutRecording();
}

void GuidedTourOverlay::stopRecording()
{
    AppState *state = m_services.dictation;
    if (state)
        state->endShortcutRecording();
}

ShortcutRecorder *GuidedTourOverlay::recorder() const
{
    return m_recorder;
}

// Keeps a recorder exactly as long as it is wanted: a recording is on, the tour stands on the
// dictation step with the switch on, and no connect sheet is open. It is safe to repeat, as
// nothing happens when wish and state already agree.
void GuidedTourOverlay::followRecording()
{
    AppState *state = m_services.dictation;
    const bool wanted = state && state->shortcutRecording() && m_tour && !m_connecting
        && m_tour->step() == GuidedTourStep::dictation && dictationSwitch();
    if (wanted && !m_recorder) {
        m_recorder = new ShortcutRecorder(*state, this);
    } else if (!wanted && m_recorder) {
        // It may be the recorder that just ended the recording: it goes once its event is done.
        m_recorder->retire();
        m_recorder = nullptr;
    }
}

void GuidedTourOverlay::connectRuntime(ConnectRuntime runtime)
{
    if (!m_tour || m_connecting || !m_services.connectSheet || m_tour->connected().contains(runtime))
        return;
    // Set before the layer hides. Until it is cleared, next, back, rebuild and the focus handler
    // all stand still.
    m_connecting = runtime;
    const QPointer<GuidedTourOverlay> self(this);
    // Runs when the sheet closes, possibly after the layer has gone, hence the QPointer. The sheet
    // may be the caller, so it is deleted later; the tour then comes back on the step it left.
    const auto closed = [self] {
        if (!self)
            return;
        self->m_connecting.reset();
        if (self->m_sheet)
            self->m_sheet->deleteLater();
        self->m_sheet = nullptr;
        if (self->m_tour) {
            self->showLayer();
            self->rebuild();
        }
    };
    // The sheet shows over the window on its own; the layer draws nothing meanwhile.
    hide();
    // Return and Escape should reach the sheet and not move the tour; showLayer switches the
    // shortcuts on again.
    for (QShortcut *shortcut : std::as_const(m_keys))
        shortcut->setEnabled(false);
    m_sheet = m_services.connectSheet(runtime, closed, parentWidget() ? parentWidget() : this);
    // No sheet came, so the tour is brought back here. If `closed` already ran inside the call,
    // m_connecting is empty and it does not run twice.
    if (!m_sheet && m_connecting)
        closed();
}

// MARK: drawing

void GuidedTourOverlay::showLayer()
{
    // Covers the whole parent, so holes and panel share its coordinates from the top left corner.
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    for (QShortcut *shortcut : std::as_const(m_keys))
        shortcut->setEnabled(true);
    // Shown before it is raised and focused, because a hidden widget cannot take the keyboard.
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
}

// Throws the panel away and builds it again from m_tour, without changing the step. Anything that
// alters a title, note or button goes through here, as the panel's parts are not updated one by
// one.
void GuidedTourOverlay::rebuild()
{
    if (m_panel) {
        // Maybe inside a click of one of its buttons: it goes once that has been handled.
        m_panel->hide();
        // Taken out of the layer at once, so the old panel is no longer among its children while
        // it waits to be deleted.
        m_panel->setParent(nullptr);
        m_panel->deleteLater();
        m_panel = nullptr;
    }
    // Comes before the early return, so the recorder is brought in line even when no panel is
    // built.
    followRecording();
    if (!m_tour || m_connecting)
        return;
    const GuidedTour &tour = *m_tour;
    const GuidedTourStep step = tour.step();
    const bool lit = step.isSpotlight();
    if (lit && GuidedTourTargets::holes(step, tour.window().agent, m_frames).isEmpty()) {
        // A bare scrim until the targets come or the step is dropped.
        place(false);
        return;
    }

    // The words: the counter, the title, the body and the step's own buttons.
    auto *words = new QWidget;
    auto *column = new QVBoxLayout(words);
    column->setSpacing(8);
    column->addWidget(tourCounter(tour, words));
    const GuidedTourCopy copy = step.copy();
    QLabel *title = tourWrapped(copy.title,
        WorkspaceFont::tracked(WorkspaceFont::font(lit ? 17 : 22, QFont::Bold), -0.5), WorkspaceTheme::ink, words);
    title->setObjectName(u"guided-tour-title"_s);
    column->addWidget(title);
    QLabel *body = tourWrapped(copy.body, WorkspaceFont::font(13), WorkspaceTheme::secondary, words);
    body->setObjectName(u"guided-tour-body"_s);
    column->addWidget(body);
    if (step == GuidedTourStep::feedback) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        row->setContentsMargins(0, 4, 0, 0);
        // A supplied handler comes first; otherwise the shared feedback window opens. The tour
        // stays on this step either way.
        const auto send = [this](FeedbackKind kind) {
            if (m_services.feedback)
                m_services.feedback(kind);
            else
                FeedbackWindowController::shared().show(kind);
        };
        KitOutsetItem::add(*row,
            tourButton(GuidedTour::reportProblem.toString(), KitButton::Style::outline, u"guided-tour-report"_s,
                [send] { send(FeedbackKind::problem); }, words));
        KitOutsetItem::add(*row,
            tourButton(GuidedTour::askFeature.toString(), KitButton::Style::outline, u"guided-tour-feature"_s,
                [send] { send(FeedbackKind::feature); }, words));
        row->addStretch(1);
        column->addLayout(row);
    }
    // Offered only while the status itself asks for set-up; when that changes, statusChanged
    // rebuilds the step without the button.
    if (step == GuidedTourStep::thisMac && m_services.shell
        && m_services.shell->thisMac().status().action == ThisMacStatus::Action::setUp) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 4, 0, 0);
        KitOutsetItem::add(*row,
            tourButton(GuidedTour::setUpNow.toString(), KitButton::Style::outline, u"guided-tour-set-up"_s,
                [this] { setUpNow(); }, words));
        row->addStretch(1);
        column->addLayout(row);
    }

    // The foot: Skip, Back and the primary button at the trailing end.
    auto *foot = new QWidget;
    foot->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *buttons = new QHBoxLayout(foot);
    buttons->setSpacing(8);
    // Pushes the buttons to the trailing end. The primary button is added last, so it keeps its
    // place whether or not Skip and Back are there.
    buttons->addStretch(1);
    if (!tour.isLast())
        KitOutsetItem::add(*buttons,
            tourButton(GuidedTour::skipTitle.toString(), KitButton::Style::ghost, u"guided-tour-skip"_s,
                [this] { close(GuidedTour::Exit::skipped); }, foot));
    if (!tour.isFirst())
        KitOutsetItem::add(*buttons,
            tourButton(GuidedTour::backTitle.toString(), KitButton::Style::outline, u"guided-tour-back"_s,
                [this] { back(); }, foot));
    KitOutsetItem::add(*buttons,
        tourButton(tour.primaryTitle(), KitButton::Style::ink, u"guided-tour-next"_s, [this] { next(); }, foot));

    QWidget *panel = nullptr;
    if (lit) {
        column->setContentsMargins(18, 16, 18, 14);
        buttons->setContentsMargins(14, 10, 14, 10);
        panel = new TourCallout(words, foot, this);
        // The band is added on both sides, so the visible body is exactly calloutWidth wide and
        // place can measure the height at this width.
        panel->setFixedWidth(int(calloutWidth) + 2 * tourCalloutBand);
    } else {
        auto *content = new QWidget;
        auto *stack = new QVBoxLayout(content);
        stack->setContentsMargins(24, 22, 24, 22);
        stack->setSpacing(16);
        column->setContentsMargins(0, 0, 0, 0);
        words->setParent(content);
        stack->addWidget(words);
        // Gathered anew for each build. Missing services become null or false, which the choices
        // must cope with.
        const GuidedTourChoices::Inputs inputs { .layer = this,
            .dictation = m_services.dictation,
            .workspace = m_services.shell ? &m_services.shell->workspace() : nullptr,
            .canConnect = bool(m_services.connectSheet),
            .globeKeyHasOwnAction = m_services.globeKeyHasOwnAction ? m_services.globeKeyHasOwnAction() : false };
        if (QWidget *choices = GuidedTourChoices::make(inputs, tour, content))
            stack->addWidget(choices);
        buttons->setContentsMargins(0, 0, 0, 0);
        auto *frame = new SheetFrame({ .width = cardWidth }, {}, content, { foot }, this);
        // Kept so that place can measure the content itself; the frame around it may scroll.
        m_cardContent = content;
        panel = frame;
    }
    KitIdentity::setIdentifier(*panel, u"guided-tour"_s);
    KitIdentity::setLabel(*panel, copy.title);
    // Set before place, which measures and moves m_panel.
    m_panel = panel;
    // A child made after its parent became visible stays hidden until it is shown.
    panel->show();
    // Eases only when the step has moved since the last placement. A rebuild on the same step,
    // such as after the dictation switch, changes the panel where it stands.
    place(m_placedIndex != tour.index());
    setFocus(Qt::OtherFocusReason);
}

// Works out the target holes and body, then jumps there or starts an ease. An empty body means
// there is no panel to place.
void GuidedTourOverlay::place(bool animate)
{
    if (!m_tour)
        return;
    const GuidedTour &tour = *m_tour;
    const QSizeF window(size());
    QList<QRectF> holes;
    QRectF body;
    if (tour.step().isSpotlight()) {
        holes = GuidedTourTargets::holes(tour.step(), tour.window().agent, m_frames);
        if (m_panel && !holes.isEmpty()) {
            const int band = tourCalloutBand;
            const int measured = m_panel->heightForWidth(m_panel->width()) - 2 * band;
            // A panel that cannot give a height yet keeps the last known one, so the callout does
            // not collapse.
            if (measured > 0)
                m_calloutHeight = measured;
            // Only the first hole decides where the callout goes, even when a step lights several.
            const QPointF centre = TourSpotlight::calloutCentre(holes.first(), calloutWidth, m_calloutHeight, window,
                tourGap, tourMargin, tour.step().calloutFromTop());
            body = QRectF(centre.x() - calloutWidth / 2, centre.y() - m_calloutHeight / 2, calloutWidth,
                m_calloutHeight);
        }
    } else if (m_panel) {
        // The body's wrapped words at the card's width, and the foot band under them; the
        // sheet scrolls its body only when the window is too low for all of it.
        const auto *frame = static_cast<SheetFrame *>(m_panel.data());
        int measured = 0;
        if (m_cardContent) {
            const int body = m_cardContent->hasHeightForWidth() ? m_cardContent->heightForWidth(int(cardWidth))
                                                                : m_cardContent->sizeHint().height();
            // The foot is measured apart because it sits in the frame's footer row and not in the
            // content.
            measured = body + (frame->footerRow() ? frame->footerRow()->sizeHint().height() : 0);
        }
        if (measured > 0)
            m_cardHeight = measured;
        // The card sits 18 above the middle but stays 12 from the edges. For a card of 400 in a
        // window 600 high, y is min(388, max(282, 212)) = 282, so its top is at 82. In a window
        // 300 high h shrinks to 276 and y is 150, which leaves 12 above and below.
        const qreal h = std::min<qreal>(m_cardHeight, std::max<qreal>(0, window.height() - 2 * tourMargin));
        const qreal y = std::min(window.height() - h / 2 - 12, std::max(window.height() / 2 - 18, h / 2 + 12));
        body = QRectF(window.width() / 2 - cardWidth / 2, y - h / 2, cardWidth, h);
    }
    m_toHoles = holes;
    m_toBody = body;
    // An ease needs something to start from: an earlier placement, the same number of holes and
    // two bodies with an area. Card steps have no holes, so going to or from one is always
    // immediate.
    const bool eased = animate && KitMotion::allowed() && isVisible() && m_placedIndex.has_value()
        && !m_shownHoles.isEmpty() && m_shownHoles.size() == holes.size() && !m_panelBody.isEmpty() && !body.isEmpty();
    // Updated after `eased` has looked at the old value; the first placement would otherwise seem
    // to have a predecessor.
    m_placedIndex = tour.index();
    // A stopped animation does not report finished, so the old ease cannot jump to the new target;
    // holes and panel stay where they were on screen.
    if (m_ease)
        m_ease->stop();
    if (!eased) {
        applyPlace(1);
        return;
    }
    // Starts from what is shown now, even halfway through an earlier ease, so a quick second step
    // carries on without a jump.
    m_fromHoles = m_shownHoles;
    m_fromBody = m_panelBody;
    auto *ease = new QVariantAnimation(this);
    ease->setObjectName(u"guided-tour-ease"_s);
    ease->setStartValue(0.0);
    ease->setEndValue(1.0);
    ease->setDuration(KitMotion::duration(easeMs));
    ease->setEasingCurve(tourEase());
    connect(ease, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) { applyPlace(value.toReal()); });
    connect(ease, &QVariantAnimation::finished, this, [this] { applyPlace(1); });
    m_ease = ease;
    // The freshly built panel has no place yet; this puts it at the start before the first tick.
    applyPlace(0);
    ease->start(QAbstractAnimation::DeleteWhenStopped);
}

// The only place that changes what is shown on the way. At 1 the targets are copied as they are,
// so no rounding from the mixing remains at rest.
void GuidedTourOverlay::applyPlace(qreal progress)
{
    if (progress >= 1) {
        m_shownHoles = m_toHoles;
        m_panelBody = m_toBody;
    } else {
        m_shownHoles.clear();
        for (qsizetype i = 0; i < m_toHoles.size(); ++i)
            m_shownHoles.append(tourBlend(m_fromHoles.value(i, m_toHoles[i]), m_toHoles[i], progress));
        m_panelBody = tourBlend(m_fromBody, m_toBody, progress);
    }
    if (m_panel && !m_panelBody.isEmpty()) {
        const int band = m_tour && m_tour->step().isSpotlight() ? tourCalloutBand : SheetFrame::band;
        // Widened to whole pixels, so 10.3 to 20.2 becomes 10 to 21 and no edge of the body is
        // cut; then the shadow band is added around it.
        m_panel->setGeometry(m_panelBody.toAlignedRect().adjusted(-band, -band, band, band));
    }
    // Mask and painting both read m_shownHoles, so clicks and picture agree at every moment of an
    // ease.
    updateMask();
    update();
}

void GuidedTourOverlay::updateMask()
{
    // Without holes the layer takes every click, as a card step or a bare scrim should.
    if (m_shownHoles.isEmpty()) {
        clearMask();
        return;
    }
    // A click inside a hole falls through to the control lit there. The cut keeps clear of the
    // ring, which the layer still draws.
    QRegion region(rect());
    for (const QRectF &hole : std::as_const(m_shownHoles)) {
        // 1.5 + 0.5 gives an inset of 2, and the corner shrinks from 16 to 14 to stay parallel to
        // the ring. A hole of 100 by 30 lets clicks through in 96 by 26.
        const qreal inset = tourRingWidth + 0.5;
        const QPainterPath cut
            = KitShape::roundedRect(hole.adjusted(inset, inset, -inset, -inset), tourRingRadius - inset);
        region -= QRegion(cut.toFillPolygon().toPolygon());
    }
    setMask(region);
}

void GuidedTourOverlay::paintEvent(QPaintEvent *)
{
    if (!m_tour)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath scrim;
    // With this rule a shape inside the outer rectangle is left out of the fill, which is what
    // opens the holes.
    scrim.setFillRule(Qt::OddEvenFill);
    scrim.addRect(QRectF(rect()));
    for (const QRectF &hole : std::as_const(m_shownHoles))
        scrim.addPath(KitShape::roundedRect(hole, tourHoleCorner));
    painter.fillPath(scrim, WorkspaceTheme::scrim());
    // Drawn after the scrim and inside the hole's edge, in the strip that updateMask keeps in the
    // mask.
    for (const QRectF &hole : std::as_const(m_shownHoles))
        KitShape::strokeInside(painter, hole, tourRingRadius, WorkspaceTheme::accent(), tourRingWidth);
}

// Follows the new size at once. The card depends on the window's height and the callout on its
// bounds, so both are worked out again.
void GuidedTourOverlay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_tour)
        place(false);
}

// MARK: input

bool GuidedTourOverlay::keyOurs(const QKeyEvent &key) const
{
    // Enter on the number pad carries the keypad modifier; it is ignored so that both Enter keys
    // work. Any other modifier, as in Shift+Return, leaves the key to others.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return modifiers == Qt::NoModifier;
    case Qt::Key_BracketLeft:
        return modifiers == Qt::ControlModifier;
    default:
        return false;
    }
}

bool GuidedTourOverlay::pressKey(const QKeyEvent &key)
{
    // Past this line the key is one of the four in keyOurs, so the default branch below can only
    // be Ctrl+[. The answer is true even when nothing moves, as with Escape on the last step, so
    // the key goes no further.
    if (!m_tour || !keyOurs(key))
        return false;
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        next();
        break;
    case Qt::Key_Escape:
        if (!m_tour->isLast())
            close(GuidedTour::Exit::skipped);
        break;
    default:
        back();
        break;
    }
    return true;
}

bool GuidedTourOverlay::event(QEvent *event)
{
    // Only while a tour is there; otherwise the window's shortcuts keep these keys.
    if (event->type() == QEvent::ShortcutOverride && m_tour) {
        // Claimed here, these keys reach keyPressEvent instead of any window shortcut.
        auto *key = static_cast<QKeyEvent *>(event);
        if (keyOurs(*key)) {
            key->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void GuidedTourOverlay::keyPressEvent(QKeyEvent *event)
{
    if (pressKey(*event)) {
        event->accept();
        return;
    }
    // The base class ignores keys it does not use, so they pass on to the parent.
    QWidget::keyPressEvent(event);
}

void GuidedTourOverlay::mousePressEvent(QMouseEvent *event)
{
    // The dimmed window takes the click and does nothing with it.
    event->accept();
    // Takes the keyboard back from a control that was lit in a hole and had been clicked.
    setFocus(Qt::MouseFocusReason);
}

void GuidedTourOverlay::mouseReleaseEvent(QMouseEvent *event)
{
    // Accepted like the press, so that the release does not travel up to the parent widget.
    event->accept();
}

} // namespace quenby
