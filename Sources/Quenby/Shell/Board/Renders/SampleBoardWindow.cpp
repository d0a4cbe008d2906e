#include "Shell/Board/Renders/SampleBoardWindow.h"

#include "Board/CanvasPoint.h"
#include "Shell/AppSection.h"
#include "Shell/AppShell.h"
#include "Shell/Board/BoardWrites.h"
#include "Shell/Board/Renders/BoardSamples.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/Renders/SampleShell.h"
#include "WorkspaceWindow.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cstdio>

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

} // namespace

SampleBoardWindow::Options SampleBoardWindow::Options::from(const QStringList &arguments)
{
    return Options { .dark = arguments.contains(u"--dark"_s), .fresh = arguments.contains(u"--fresh"_s) };
}

SampleBoardWindow::SampleBoardWindow(Options options, Print print)
    // Every sample agent, on the account's one computer.
    : m_platform(BoardSamples::platform())
    , m_thisMac(BoardSamples::thisMac())
{
    PlatformModel &platform = *m_platform;
    SampleShell::Inputs inputs;
    inputs.dark = options.dark;
    // A person tries this window: it moves as the desktop's motion setting says.
    inputs.still = false;
    inputs.platform = m_platform.get();
    inputs.thisMac = m_thisMac.get();
    inputs.plan = QByteArray(sampleBoardPlan);
    inputs.configure = [&platform, options, print = std::move(print)](AppShell &shell) {
        const BoardWrites::Sink sink = [print](const QString &line) {
            if (print)
                print(linePrefix + line + u'\n');
        };
        // Seeded stores never connect: what a conversation would send goes nowhere.
        if (!options.fresh)
            BoardSamples::seedStores(platform, BoardSamples::lines());
        BoardSamples::seedBoard(launchWeek.toString(), platform, BoardSamples::launchWeekAgents(), launchWeekZoom,
            sampleBoardOrigin, BoardWrites::recorded(sink), true);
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
