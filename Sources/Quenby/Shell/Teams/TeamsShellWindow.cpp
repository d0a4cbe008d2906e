#include "Shell/Teams/TeamsShellWindow.h"

#include "Shell/AppSection.h"
#include "Shell/AppShell.h"
#include "Shell/Board/BoardSamples.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/SampleShell.h"
#include "Shell/Teams/TeamsRenders.h"

#include <QWidget>

namespace quenby {

TeamsShellWindow::TeamsShellWindow(bool running, bool lines)
    : m_platform(TeamsRenders::platform(running, { TeamsRenders::release(), TeamsRenders::pair() }))
    , m_thisMac(BoardSamples::thisMac())
{
    m_board = &TeamsRenders::seedLaunchWeek(*m_platform, running, 0.5, CanvasPoint { 330, 120 }, lines);
    // The boards are listed before the page is chosen, so the board's page opens on a board
    // the list knows. No plan: the shared account stays as it is.
    m_sample = std::make_unique<SampleShell>(SampleShell::Inputs { .dark = false,
        .section = std::nullopt,
        .platform = m_platform.get(),
        .thisMac = m_thisMac.get(),
        .plan = std::nullopt,
        .configure = [](AppShell &shell) {
            TeamsRenders::seedShell(shell);
            shell.setSection(AppSection::boardOf(TeamsRenders::sampleBoard.toString()));
        } });
    QWidget &root = m_sample->view();
    root.setGeometry(0, 0, width, height);
    // Invisible but real: it is shown and active, so synthetic input reaches it as it would a
    // person's.
    root.setWindowOpacity(0);
    root.show();
    root.activateWindow();
}

TeamsShellWindow::~TeamsShellWindow()
{
    if (m_sample)
        m_sample->finish();
}

QWidget &TeamsShellWindow::window() const
{
    return m_sample->view();
}

AppShell &TeamsShellWindow::shell() const
{
    return m_sample->shell();
}

} // namespace quenby
