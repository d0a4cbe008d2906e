#include "Shell/Board/SampleBoardWindow.h"

#include "Board/CanvasPoint.h"
#include "Shell/AppSection.h"
#include "Shell/AppShell.h"
#include "Shell/Board/BoardSamples.h"
#include "Shell/Board/BoardWrites.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/SampleShell.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QKeySequence>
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
        if (!options.fresh)
            BoardSamples::seedStores(platform, BoardSamples::lines());
        const BoardWrites::Sink sink = [print](const QString &line) {
            if (print)
                print(linePrefix + line + u'\n');
        };
        BoardSamples::seedBoard(launchWeek.toString(), platform, BoardSamples::launchWeekAgents(), launchWeekZoom,
            sampleBoardOrigin, BoardWrites::recorded(sink), true);
        BoardSamples::seedBoard(
            releaseNotes.toString(), platform, {}, releaseNotesZoom, sampleBoardOrigin, std::nullopt, true);
        BoardSamples::seedShell(shell);
        // Opened as any navigation opens a board, after its list is there.
        shell.setSection(AppSection::boardOf(launchWeek.toString()));
    };
    m_sample = std::make_unique<SampleShell>(std::move(inputs));

    QWidget &window = m_sample->view();
    window.setWindowTitle(u"Larkwell"_s);
    window.setMinimumSize(minimumSize);
    window.resize(wantedSize);
    // The window has no menu bar here: the desktop's keys for closing a window or quitting
    // close it, which ends the mode.
    auto *close = new QAction(u"Close Window"_s, &window);
    close->setShortcuts({ QKeySequence(QKeySequence::Close), QKeySequence(QKeySequence::Quit) });
    close->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(close, &QAction::triggered, &window, &QWidget::close);
    window.addAction(close);
}

SampleBoardWindow::~SampleBoardWindow() = default;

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
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        shown.setGeometry(frameIn(screen->availableGeometry()));
    shown.show();
    shown.raise();
    shown.activateWindow();
}

QWidget &SampleBoardWindow::window() const
{
    return m_sample->view();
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
