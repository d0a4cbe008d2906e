#pragma once

#include <memory>

class QWidget;

namespace quenby {

class AppShell;
class BoardModel;
class PlatformModel;
class SampleShell;
class ThisMacModel;

// A live window on the sample board "Launch week", for the self-checks that click its lines
// and team pills, go back from it and pan it: the whole signed-in window at 1440 × 900 over
// the teams renders' seeded platform, the board's four agents with their conversations, the
// sample lines and the release team's run when asked. The window is shown but fully
// transparent, so it takes real input without flashing on the desktop; it lives as long as
// this object, which owns every model it shows. The light look is kept for its lifetime and
// the shared account is left as it is.
//
// Main thread only; a QApplication must exist. The board model and the lines model stay in
// their process-wide caches; a second window replaces the board model and reuses the lines
// model, setting its lines, version and runs again.
class TeamsShellWindow final
{
public:
    static constexpr int width = 1440;
    static constexpr int height = 900;

    // `running` puts the release team's run on the board; `lines` the sample lines between
    // the cards.
    TeamsShellWindow(bool running, bool lines);
    ~TeamsShellWindow();

    TeamsShellWindow(const TeamsShellWindow &) = delete;
    TeamsShellWindow &operator=(const TeamsShellWindow &) = delete;

    [[nodiscard]] QWidget &window() const;
    [[nodiscard]] BoardModel &board() const { return *m_board; }
    [[nodiscard]] AppShell &shell() const;
    [[nodiscard]] PlatformModel &platform() const { return *m_platform; }

private:
    std::unique_ptr<PlatformModel> m_platform;
    std::unique_ptr<ThisMacModel> m_thisMac;
    BoardModel *m_board = nullptr;
    std::unique_ptr<SampleShell> m_sample;
};

} // namespace quenby
