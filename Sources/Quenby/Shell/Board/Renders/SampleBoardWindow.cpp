#include "Shell/Board/Renders/SampleBoardWindow.h"

#include "Board/CanvasPoint.h"
#include "Conversation/ConversationOutgoing.h"
#include "Conversation/ConversationState.h"
#include "Conversation/OrderedJSONWriter.h"
#include "Shell/AppSection.h"
#include "Shell/AppShell.h"
#include "Shell/Board/BoardWrites.h"
#include "Shell/Board/Renders/BoardSamples.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/Renders/SampleShell.h"
#include "WorkspaceWindow.h"

#include <QApplication>
#include <QDateTime>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <variant>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// Where both sample boards open their view.
constexpr CanvasPoint sampleBoardOrigin { 300, 72 };

// The account's plan while the window shows: a paid plan with most of its credits left.
constexpr char sampleBoardPlan[] = R"({"plan":"pro","credits":{"left":0.64}})";

void sampleBoardPrintToStandardOutput(const QString &line)
{
    std::fputs(line.toLocal8Bit().constData(), stdout);
}

// Every sample agent with its times moved by `seconds`: the samples' times are set against a
// fixed clock of their own, and the window reads them against the real one.
QList<PlatformAgent> sampleBoardShifted(QList<PlatformAgent> agents, qint64 seconds)
{
    for (PlatformAgent &agent : agents) {
        for (std::optional<QDateTime> *time : { &agent.updatedAt, &agent.createdAt, &agent.lostAt }) {
            if (*time)
                **time = (*time)->addSecs(seconds);
        }
    }
    return agents;
}

// The sample agent in `platform` with that id, changed by `change`.
void sampleBoardChange(
    const QPointer<PlatformModel> &platform, const QString &id, const std::function<void(PlatformAgent &)> &change)
{
    if (!platform)
        return;
    for (PlatformAgent agent : platform->agents()) {
        if (agent.id != id)
            continue;
        change(agent);
        platform->replace(std::move(agent));
        return;
    }
}

// An end as a board's: printed, and then the agent reads as ended, as the platform's answer
// would make it, so its card goes.
QCoro::Task<std::optional<QString>> sampleBoardEnd(BoardWrites::End print, QPointer<PlatformModel> platform, QString agent)
{
    QCoro::Task<std::optional<QString>> printing = print(agent);
    std::optional<QString> failure = co_await std::move(printing);
    if (!failure)
        sampleBoardChange(platform, agent, [](PlatformAgent &ended) { ended.state = PlatformAgentState::terminated; });
    co_return failure;
}

// One event line of the conversation protocol, numbered after the store's newest.
QByteArray sampleBoardEvent(const ConversationStore &store, const std::function<void(OrderedJSONWriter &)> &body)
{
    OrderedJSONWriter event;
    event.integer("n", store.model().last + 1)
        .string("at", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    body(event);
    return OrderedJSONWriter().string("type", u"event"_s).raw("event", event.finish()).finish();
}

// What a "Launch week" agent's conversation sends goes nowhere: it is printed, and the agent
// answers as the platform would echo it (a prompt shows as the person's, an answer settles
// the question and the agent gets back to work).
void sampleBoardConverse(const std::shared_ptr<ConversationStore> &store, const QString &agent,
    const QPointer<PlatformModel> &platform, const BoardWrites::Sink &sink)
{
    const std::weak_ptr<ConversationStore> held = store;
    store->setSentHook([held, agent, platform, sink](const ConversationOutgoing &message) {
        const std::shared_ptr<ConversationStore> shown = held.lock();
        if (const auto *prompt = std::get_if<ConversationOutgoing::Prompt>(&message.payload)) {
            sink(u"prompt "_s + agent + u' ' + prompt->text);
            if (shown)
                shown->inject(sampleBoardEvent(*shown, [prompt](OrderedJSONWriter &w) {
                    w.string("kind", u"user"_s).string("text", prompt->text);
                }));
        } else if (const auto *steer = std::get_if<ConversationOutgoing::Steer>(&message.payload)) {
            sink(u"steer "_s + agent + u' ' + steer->text);
        } else if (const auto *answer = std::get_if<ConversationOutgoing::Answer>(&message.payload)) {
            sink(u"answer "_s + agent + u' ' + answer->approval + u' ' + answer->option);
            if (shown) {
                shown->inject(sampleBoardEvent(*shown, [answer](OrderedJSONWriter &w) {
                    w.string("kind", u"answered"_s).string("id", answer->approval).string("option", answer->option);
                }));
                // The service's next state: nothing asked any more, the turn going on.
                if (std::optional<ConversationState> state = shown->model().state) {
                    state->approval.reset();
                    state->turn = u"running"_s;
                    state->last = shown->model().last;
                    shown->inject(
                        OrderedJSONWriter().string("type", u"state"_s).raw("state", state->jsonText()).finish());
                }
            }
            sampleBoardChange(platform, agent, [](PlatformAgent &answered) {
                answered.state = PlatformAgentState::running;
                answered.waiting.reset();
            });
        } else if (std::holds_alternative<ConversationOutgoing::Cancel>(message.payload)) {
            sink(u"cancel "_s + agent);
        }
    });
}

} // namespace

SampleBoardWindow::Options SampleBoardWindow::Options::from(const QStringList &arguments)
{
    return Options { .dark = arguments.contains(u"--dark"_s), .fresh = arguments.contains(u"--fresh"_s) };
}

SampleBoardWindow::SampleBoardWindow(Options options, Print print)
    : SampleBoardWindow(options, std::move(print), QDateTime::currentDateTimeUtc())
{ }

SampleBoardWindow::SampleBoardWindow(Options options, Print print, const QDateTime &now)
    // Every sample agent, on the account's one computer, with times that read as the samples'
    // do at this moment.
    : m_platform(BoardSamples::platform(sampleBoardShifted(
          BoardSamples::launchWeekAgents() + QList<PlatformAgent> { BoardSamples::analyst() } + BoardSamples::others(),
          BoardSamples::now().secsTo(now))))
    , m_thisMac(BoardSamples::thisMac())
{
    PlatformModel &platform = *m_platform;
    const QList<PlatformAgent> launchWeekAgents
        = sampleBoardShifted(BoardSamples::launchWeekAgents(), BoardSamples::now().secsTo(now));
    SampleShell::Inputs inputs;
    inputs.dark = options.dark;
    // A person tries this window: it moves as the desktop's motion setting says.
    inputs.still = false;
    inputs.platform = m_platform.get();
    inputs.thisMac = m_thisMac.get();
    inputs.plan = QByteArray(sampleBoardPlan);
    inputs.configure = [&platform, options, launchWeekAgents, print = std::move(print)](AppShell &shell) {
        const BoardWrites::Sink sink = [print](const QString &line) {
            if (print)
                print(linePrefix + line + u'\n');
        };
        const QPointer<PlatformModel> held(&platform);
        if (!options.fresh) {
            const QMap<QString, BoardSamples::Lines> lines = BoardSamples::lines();
            for (auto it = lines.cbegin(); it != lines.cend(); ++it) {
                const std::shared_ptr<ConversationStore> store
                    = ConversationStore::seeded(ConversationStore::platformSource(it.key(), platform), it.value());
                sampleBoardConverse(store, it.key(), held, sink);
            }
        }
        BoardWrites writes = BoardWrites::recorded(sink);
        writes.end = [printEnd = writes.end, held](QString agent) {
            return sampleBoardEnd(printEnd, held, std::move(agent));
        };
        BoardSamples::seedBoard(launchWeek.toString(), platform, launchWeekAgents, launchWeekZoom, sampleBoardOrigin,
            std::move(writes), true);
        BoardSamples::seedBoard(
            releaseNotes.toString(), platform, {}, releaseNotesZoom, sampleBoardOrigin, std::nullopt, true);
        BoardSamples::seedShell(shell);
        // Opened as any navigation opens a board, after its list is there.
        shell.setSection(AppSection::boardOf(launchWeek.toString()));
    };
    m_sample = std::make_unique<SampleShell>(std::move(inputs));

    // No defaults: the sample window remembers no frame of its own.
    m_window = std::make_unique<WorkspaceWindow>(nullptr, [this](MenuAction action) { perform(action); });
    m_window->setMinimumSize(minimumSize);
    m_window->resize(wantedSize);
    m_window->setContent(&m_sample->view());
    AppShell &shell = m_sample->shell();
    m_window->setMenus(menus(shell.sidebarCollapsed()));
    WorkspaceWindow *window = m_window.get();
    QObject::connect(&shell, &AppShell::sidebarCollapsedChanged, window,
        [window](bool collapsed) { window->setMenus(menus(collapsed)); });
}

SampleBoardWindow::~SampleBoardWindow()
{
    // The sample owns its root view: the window must not delete it.
    if (m_window)
        (void)m_window->takeCentralWidget();
    m_window.reset();
}

QList<StatusMenu::AppMenu> SampleBoardWindow::menus(bool sidebarCollapsed)
{
    // No account, no settings window, no updater, no tour and no dictation here.
    StatusMenuInput input;
    input.loginItemAvailable = false;
    QList<StatusMenu::AppMenu> offered = StatusMenu::applicationMenus(input, sidebarCollapsed);
    for (StatusMenu::AppMenu &menu : offered) {
        for (MenuEntry &entry : menu.entries) {
            switch (entry.action) {
            case MenuAction::about:
            case MenuAction::checkForUpdates:
            case MenuAction::feedback:
            case MenuAction::settings:
            case MenuAction::tour:
            case MenuAction::voiceWorkspace:
                entry.enabled = false;
                break;
            default:
                break;
            }
        }
    }
    return offered;
}

void SampleBoardWindow::perform(MenuAction action)
{
    switch (action) {
    case MenuAction::quit:
    case MenuAction::closeWindow:
        m_window->close();
        return;
    case MenuAction::workspace:
        // Not present(): that would place the window again, away from where the person put it.
        if (m_window->isMinimized())
            m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
        m_window->raise();
        m_window->activateWindow();
        return;
    case MenuAction::search:
        m_sample->shell().setSearching(true);
        return;
    case MenuAction::sidebar:
        m_sample->shell().toggleSidebar();
        return;
    default:
        return;
    }
}

QRect SampleBoardWindow::frameIn(const QRect &available, QSize wanted, QSize minimum)
{
    const QSize size(std::max(std::min(wanted.width(), available.width()), minimum.width()),
        std::max(std::min(wanted.height(), available.height()), minimum.height()));
    QRect frame(QPoint(0, 0), size);
    frame.moveCenter(available.center());
    // A screen smaller than the smallest window keeps the window's top left corner on it, where
    // its title bar is.
    frame.moveLeft(std::max(frame.left(), available.left()));
    frame.moveTop(std::max(frame.top(), available.top()));
    return frame;
}

void SampleBoardWindow::show()
{
    QWidget &shown = window();
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (screen)
        shown.setGeometry(frameIn(screen->availableGeometry()));
    shown.show();
    shown.raise();
    shown.activateWindow();
    if (!screen)
        return;
    // The window manager's title bar and borders are known once the window is mapped: the
    // frame, not only the content, must fit on the screen, or the title bar sits above its top
    // edge. Placed again once, as soon as they are there.
    const QPointer<QWidget> placed(&shown);
    const QRect available = screen->availableGeometry();
    QTimer::singleShot(0, &shown, [placed, available] { fitFrame(placed, available, 20); });
}

void SampleBoardWindow::fitFrame(QPointer<QWidget> window, QRect available, int tries)
{
    if (!window || !window->windowHandle())
        return;
    const QMargins margins = window->windowHandle()->frameMargins();
    if (margins.isNull() && tries > 0) {
        QTimer::singleShot(50, window, [window, available, tries] { fitFrame(window, available, tries - 1); });
        return;
    }
    const QRect frame = frameIn(available.marginsRemoved(margins), wantedSize, minimumSize);
    window->setGeometry(frame);
}

QWidget &SampleBoardWindow::window() const
{
    return *m_window;
}

AppShell &SampleBoardWindow::shell() const
{
    return m_sample->shell();
}

int SampleBoardWindow::run(const QStringList &arguments)
{
    // Each printed line reaches a reader the moment it is written, even through a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication::setQuitOnLastWindowClosed(true);
    SampleBoardWindow sample(Options::from(arguments), &sampleBoardPrintToStandardOutput);
    sample.show();
    QApplication::exec();
    return 0;
}

} // namespace quenby
