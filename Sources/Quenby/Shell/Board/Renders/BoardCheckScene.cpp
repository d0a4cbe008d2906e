#include "BoardCheckScene.h"

#include "Shell/AppSection.h"
#include "Shell/AppShell.h"
#include "Shell/Board/BoardModel.h"
#include "Shell/Board/Renders/BoardSamples.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/Renders/SampleShell.h"
#include "Shell/Teams/Renders/TeamsRenders.h"

#include <QApplication>
#include <QWidget>

namespace quenby {

// The board, its lines and its run are the teams renders' own samples, so what the checks
// click is what those renders draw.
BoardCheckScene::BoardCheckScene(Options options)
    : m_platform(TeamsRenders::platform(options.running, { TeamsRenders::release(), TeamsRenders::pair() }))
    , m_thisMac(BoardSamples::thisMac())
{
    m_board = &TeamsRenders::seedLaunchWeek(*m_platform, options.running, 0.5, CanvasPoint { 330, 120 }, options.lines);

    // The boards are listed before the page is chosen, so the page opens on a board the list
    // knows. No plan: the shared account stays as it is.
    m_sample = std::make_unique<SampleShell>(SampleShell::Inputs { .dark = false,
        .section = std::nullopt,
        .platform = m_platform.get(),
        .thisMac = m_thisMac.get(),
        .plan = std::nullopt,
        .configure = [](AppShell &shell) {
            TeamsRenders::seedShell(shell);
            shell.setSection(AppSection::boardOf(TeamsRenders::sampleBoard.toString()));
        } });

    QWidget &shown = m_sample->view();
    shown.setGeometry(0, 0, width, height);
    // Invisible but real: shown and active, so synthetic input reaches it as a person's would,
    // without flashing on the desktop.
    shown.setWindowOpacity(0);
    shown.show();
    shown.activateWindow();
    QApplication::setActiveWindow(&shown);
}

BoardCheckScene::~BoardCheckScene()
{
    close();
}

QWidget &BoardCheckScene::window() const
{
    return m_sample->view();
}

AppShell &BoardCheckScene::shell() const
{
    return m_sample->shell();
}

void BoardCheckScene::close()
{
    if (m_closed)
        return;
    m_closed = true;
    m_sample->view().hide();
    m_sample->finish();
}

} // namespace quenby
