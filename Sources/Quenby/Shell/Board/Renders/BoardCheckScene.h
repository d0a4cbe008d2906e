#pragma once

#include <QString>
#include <QStringView>

#include <memory>

class QWidget;

namespace quenby {

class AppShell;
class BoardModel;
class PlatformModel;
class SampleShell;
class ThisMacModel;

// The live window the board self-checks drive (drawing, back navigation, pan, clicks on lines
// and team pills): the signed-in shell over the teams renders' seeded platform, on the page
// of the "Launch week" sample board with its four agent cards and their conversations, at
// 1440 × 900 at the screen's origin, shown and active, fully transparent. `running` puts the
// release team's run on the board (its four agents carry the run); `lines` puts the sample
// lines between the cards. The light look is kept and the shared account is left as it is.
//
// The board's model goes into the board-model cache and its lines model into the lines
// registry (a second scene replaces the board model and reuses the lines model, setting its
// lines, version and runs again); both stay there after the scene is gone, as the checks read
// them. Nothing reaches the platform: the platform model is seeded, the board's writes are
// only recorded, its storage is in memory and every conversation store it shows is seeded.
// Main thread only; a QApplication must exist.
class BoardCheckScene final
{
public:
    static constexpr QStringView boardID = u"brd-0000000000a1";
    static constexpr QStringView runID = u"trn-0000000000e1";
    static constexpr int width = 1440;
    static constexpr int height = 900;

    struct Options
    {
        bool running = false;
        bool lines = false;
    };

    explicit BoardCheckScene(Options options);
    ~BoardCheckScene();

    BoardCheckScene(const BoardCheckScene &) = delete;
    BoardCheckScene &operator=(const BoardCheckScene &) = delete;

    [[nodiscard]] QWidget &window() const;
    [[nodiscard]] BoardModel &board() const { return *m_board; }
    [[nodiscard]] AppShell &shell() const;
    [[nodiscard]] PlatformModel &platform() const { return *m_platform; }

    // Hides the window and shuts the shell's dictation owner down; the models stay readable.
    // A second call does nothing.
    void close();

private:
    std::unique_ptr<PlatformModel> m_platform;
    std::unique_ptr<ThisMacModel> m_thisMac;
    BoardModel *m_board = nullptr;
    std::unique_ptr<SampleShell> m_sample;
    bool m_closed = false;
};

} // namespace quenby
