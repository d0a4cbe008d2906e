#pragma once

#include "Menus/StatusMenu.h"

#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

namespace quenby {

class AppShell;
class PlatformModel;
class SampleShell;
class ThisMacModel;
class WorkspaceWindow;

// The signed-in window on sample data only, to show and try the board by hand: the "Launch
// week" board with its four sample agents and their conversations, the boards in the sidebar,
// a sample account, platform and This Computer. It needs no account, no network and no agent
// daemon, and changes nothing anywhere: the writes of "Launch week" are handed to `print` as
// lines ("sample-board: layout <board> v<N>", "sample-board: board <agent> <board>",
// "sample-board: end <agent>"), and their answers are all its board sees; those of every other
// board go nowhere. Its agents' conversations never connect, so what they would send goes
// nowhere and prints nothing.
//
// It is the workspace window with the application's menu bar: the rows this window can carry
// out (closing, quitting, search, the sidebar, editing, full screen, minimising) work as they
// do there, and those that need an account or the application's other windows are shown
// disabled. Ctrl+W and Ctrl+Q close the window, as the desktop's close button does.
//
// Main thread only; a QApplication must exist. It holds its models (and the board models and
// conversation stores it registers stay registered) for as long as it lives.
class SampleBoardWindow final
{
public:
    // The board the window opens, and the one beside it whose writes print nothing.
    static constexpr QStringView launchWeek = u"brd-0000000000a1";
    static constexpr QStringView releaseNotes = u"brd-0000000000a4";
    static constexpr double launchWeekZoom = 0.58;
    static constexpr double releaseNotesZoom = 1.0;
    static constexpr QSize wantedSize { 1440, 900 };
    static constexpr QSize minimumSize { 824, 640 };
    // What every printed line starts with.
    static constexpr QStringView linePrefix = u"sample-board: ";

    struct Options
    {
        bool dark = false;
        // The agents' conversation stores are made the ordinary way, not seeded.
        bool fresh = false;

        // The options among `arguments`, as whole arguments anywhere; the rest is ignored.
        [[nodiscard]] static Options from(const QStringList &arguments);
        friend bool operator==(const Options &, const Options &) = default;
    };

    // One printed line, its line feed included.
    using Print = std::function<void(const QString &line)>;

    // Makes the models and the window, not shown yet.
    SampleBoardWindow(Options options, Print print);
    ~SampleBoardWindow();

    SampleBoardWindow(const SampleBoardWindow &) = delete;
    SampleBoardWindow &operator=(const SampleBoardWindow &) = delete;

    // The window's frame inside a screen's `available` area: `wanted` as far as the area holds
    // it, never below `minimum`, centred on the area.
    [[nodiscard]] static QRect frameIn(const QRect &available, QSize wanted = wantedSize, QSize minimum = minimumSize);

    // Places the window on its screen, shows it, brings it to the front and gives it the keys;
    // once the window manager has framed it, places it again so the frame fits too.
    void show();

    // The application's menus as this window offers them: the rows it cannot carry out
    // disabled, the sidebar row named after `sidebarCollapsed`.
    [[nodiscard]] static QList<StatusMenu::AppMenu> menus(bool sidebarCollapsed);

    [[nodiscard]] QWidget &window() const;
    [[nodiscard]] AppShell &shell() const;
    [[nodiscard]] PlatformModel &platform() const { return *m_platform; }

    // The mode itself over the application already made: standard output line-buffered, the
    // window shown until the last window closes. Answers the exit status, 0.
    static int run(const QStringList &arguments);

private:
    // Places `window` so that its frame fits inside `available`, once its frame margins are
    // known (asked again `tries` more times while they are not).
    static void fitFrame(QPointer<QWidget> window, QRect available, int tries);
    void perform(MenuAction action);

    std::unique_ptr<PlatformModel> m_platform;
    std::unique_ptr<ThisMacModel> m_thisMac;
    std::unique_ptr<SampleShell> m_sample;
    // Holds the sample's root view while it lives; gone before the sample, giving the view back.
    std::unique_ptr<WorkspaceWindow> m_window;
};

} // namespace quenby
