#include "Onboarding/FirstRunView.h"

#include "AgentWorkspace.h"
#include "Dictation/AppState.h"
#include "Dictation/Preferences.h"
#include "Lifecycle/FirstLaunch.h"
#include "Onboarding/FirstRunCard.h"
#include "Onboarding/FirstRunOpeningScene.h"
#include "Support/ActionTimer.h"
#include "Support/Clock.h"
#include "Design/WorkspaceTheme.h"

#include <QKeyEvent>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// About one redraw per display frame while the opening plays.
constexpr std::chrono::milliseconds firstRunOpeningFrameInterval { 16 };

} // namespace

FirstRunView::FirstRunView(Props props, Services services, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
    , m_services(std::move(services))
    , m_tour(m_props.tour)
    , m_wantsDictation(m_props.wantsDictation)
{
    setObjectName(u"first-run"_s);
    setFocusPolicy(Qt::StrongFocus);
    if (!m_services.clock)
        m_services.clock = Clock::system();
    if (!m_services.makeTimer)
        m_services.makeTimer = [] { return ActionTimer::eventLoop(); };
    if (m_props.playsOpening)
        m_openingStart = m_services.clock->monotonic();

    if (shows() == Shows::opening) {
        m_openingTimer = m_services.makeTimer();
        QPointer<FirstRunView> self(this);
        m_openingTimer->start(openingLength, [self] {
            if (self)
                self->endOpening();
        });
        m_frameTimer.setInterval(firstRunOpeningFrameInterval);
        connect(&m_frameTimer, &QTimer::timeout, this, &FirstRunView::tick);
        m_frameTimer.start();
    }
    // A new appearance draws the card again: its words carry the colours they were made with.
    if (m_props.workspace)
        connect(m_props.workspace, &AgentWorkspace::appearanceChanged, this, &FirstRunView::rebuildSoon);
    rebuild();
}

FirstRunView::~FirstRunView() = default;

FirstRunView::Shows FirstRunView::shows() const
{
    if (m_props.openingTime)
        return Shows::stillOpening;
    if (m_openingStart && !m_services.reduceMotion)
        return Shows::opening;
    if (m_tour.mode() == OnboardingTour::Mode::replay || m_props.preview)
        return Shows::card;
    return Shows::closing;
}

std::optional<double> FirstRunView::openingSeconds() const
{
    if (m_props.openingTime)
        return m_props.openingTime;
    if (!m_openingStart)
        return std::nullopt;
    const std::chrono::nanoseconds elapsed = m_services.clock->monotonic() - *m_openingStart;
    return std::chrono::duration<double>(elapsed).count();
}

void FirstRunView::setWantsDictation(bool wanted)
{
    m_wantsDictation = wanted;
    if (m_card)
        m_card->refresh();
}

std::unique_ptr<FirstRunCard> FirstRunView::makeCard(bool live)
{
    QPointer<FirstRunView> self(this);
    const auto guarded = [self](void (FirstRunView::*action)()) {
        return [self, action] {
            if (self)
                (self.data()->*action)();
        };
    };
    return std::make_unique<FirstRunCard>(FirstRunCard::Props {
        .tour = m_tour,
        .live = live,
        .state = m_props.state,
        .workspace = m_props.workspace,
        .account = m_props.account,
        .wantsDictation = { .get = [self] { return self && self->m_wantsDictation; },
            .set =
                [self](const bool &wanted) {
                    if (self)
                        self->m_wantsDictation = wanted;
                } },
        .finish = guarded(&FirstRunView::finish),
        .advance = guarded(&FirstRunView::continueTour),
        .back = guarded(&FirstRunView::back),
    });
}

void FirstRunView::rebuild()
{
    // The old content may be the sender of the click that got here: it goes once the
    // event is over.
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = nullptr;
    m_card = nullptr;
    m_scene = nullptr;
    switch (shows()) {
    case Shows::stillOpening:
    case Shows::opening: {
        QPointer<FirstRunView> self(this);
        m_scene = new FirstRunOpeningScene(
            makeCard(false),
            [self] {
                if (self)
                    self->endOpening();
            },
            this);
        m_scene->setTime(openingSeconds().value_or(0));
        m_content = m_scene;
        break;
    }
    case Shows::card:
        m_card = makeCard(true).release();
        m_card->setParent(this);
        m_content = m_card;
        break;
    case Shows::closing:
        break;
    }
    if (m_content) {
        placeContent();
        m_content->show();
    }
    update();
}

void FirstRunView::placeContent()
{
    if (!m_content)
        return;
    const QPoint origin((width() - sheetSize.width()) / 2, (height() - sheetSize.height()) / 2);
    m_content->setGeometry(QRect(origin, sheetSize));
}

void FirstRunView::tick()
{
    if (m_scene && m_openingStart)
        m_scene->setTime(openingSeconds().value_or(0));
}

void FirstRunView::continueTour()
{
    if (AppState *state = m_props.state)
        state->endShortcutRecording();
    m_tour.advance(m_wantsDictation);
    rebuild();
}

void FirstRunView::back()
{
    // A capture left running goes on; the next Continue or the finish ends it.
    m_tour.back();
    rebuild();
}

void FirstRunView::finish()
{
    if (m_answered || m_props.preview)
        return;
    m_answered = true;
    AppState *state = m_props.state;
    if (state)
        state->endShortcutRecording();
    if (m_tour.mode() == OnboardingTour::Mode::firstRun) {
        // Every way out gives the same answer.
        const OnboardingTour::Exit exit = OnboardingTour::Exit::closed;
        const std::optional<OnboardingOutcome> outcome = m_tour.outcome(exit);
        const bool binds = m_tour.bindsShortcut(exit);
        if (outcome && m_services.defaults)
            FirstLaunch::record(*outcome, *m_services.defaults);
        if (state) {
            state->resolveFirstRun(binds, state->preferences()->shortcut());
            if (binds) {
                // Not waited for: the system's answer may come after the sheet has gone.
                auto request = state->requestMicrophoneAccess();
                Q_UNUSED(request);
            }
        }
    }
    if (AgentWorkspace *workspace = m_props.workspace) {
        workspace->setShowFirstRun(false);
        workspace->setShowTour(false);
    }
}

void FirstRunView::endOpening()
{
    if (!m_openingStart)
        return;
    m_openingStart.reset();
    m_frameTimer.stop();
    if (m_openingTimer)
        m_openingTimer->stop();
    rebuild();
    closeAfterOpening();
}

void FirstRunView::closeAfterOpening()
{
    if (m_tour.mode() != OnboardingTour::Mode::firstRun || m_props.preview || m_props.openingTime)
        return;
    // Answered first, so the finishing routine of the disappearing sheet records nothing.
    m_answered = true;
    if (m_props.workspace)
        m_props.workspace->setShowFirstRun(false);
}

void FirstRunView::disappeared()
{
    // The finish comes first: a first run taken away during its opening records that it was
    // dismissed. The opening's wait then ends as if cancelled.
    finish();
    endOpening();
}

void FirstRunView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (shows() != Shows::closing)
        return;
    // A first run with nothing to play closes as soon as it is on screen, once the showing
    // itself is over.
    QPointer<FirstRunView> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self && self->shows() == Shows::closing)
                self->closeAfterOpening();
        },
        Qt::QueuedConnection);
}

void FirstRunView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The desktop's own light or dark (a "system" choice) comes as a new application palette
    // (heard as the sheet's own palette changing when the sheet is a window).
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange)
        rebuildSoon();
}

void FirstRunView::rebuildSoon()
{
    // Once the change is over, and once for any number of signs of it.
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    QPointer<FirstRunView> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self)
                return;
            self->m_rebuildPending = false;
            self->rebuild();
        },
        Qt::QueuedConnection);
}

void FirstRunView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), WorkspaceTheme::background());
}

void FirstRunView::resizeEvent(QResizeEvent *)
{
    placeContent();
}

void FirstRunView::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool escape = key == Qt::Key_Escape && modifiers == Qt::NoModifier;
    const bool enter = (key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers == Qt::NoModifier;
    const bool backKey = key == Qt::Key_BracketLeft && modifiers == Qt::ControlModifier;
    switch (shows()) {
    case Shows::stillOpening:
    case Shows::opening:
        if (escape || enter) {
            endOpening();
            event->accept();
            return;
        }
        break;
    case Shows::card:
        if (escape) {
            // On the last card the Close is invisible, and Escape still reaches it.
            finish();
            event->accept();
            return;
        }
        if (enter) {
            if (m_tour.isLast())
                finish();
            else
                continueTour();
            event->accept();
            return;
        }
        if (backKey && m_tour.index() > 0) {
            back();
            event->accept();
            return;
        }
        break;
    case Shows::closing:
        break;
    }
    QWidget::keyPressEvent(event);
}

} // namespace quenby
