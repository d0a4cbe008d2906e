#pragma once

#include "Credentials/ConnectFlow.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>

#include <array>
#include <memory>
#include <optional>

class QWidget;

namespace quenby {

class ConnectModel;
class ConnectSheet;
class PlatformModel;
class ThisMacModel;

// The sheet that connects a runtime drawn to PNG files in fixed phases of its flow, and two
// whole windows from which that sheet is reached. A flow scene calls the flow's own
// transitions in a fixed order and hands the flow to a seeded connect model, which starts no
// lookup, browser or polling, so the sheet shows exactly that phase. The flag word is
// "connect"; every request must name a scene, and one it does not know ends the process with
// status 1.
//
// Main thread only. The whole-window scenes leave their values in the agents render seed, the
// account and the chat agent's conversation store for the rest of the process.
namespace ConnectRenders {

inline constexpr QStringView lane = u"connect";
// The flow scenes, in the order they are tested, then the two whole windows.
inline constexpr std::array<QStringView, 10> flowScenes { u"choose", u"choose-cloud", u"choose-no-cloud",
    u"mac-waiting", u"cloud-starting", u"cloud-code", u"cloud-paste", u"key", u"done", u"failed" };
inline constexpr std::array<QStringView, 2> windowScenes { u"new-agent", u"chat" };
// The room around the sheet in a flow scene, in points.
inline constexpr int sheetMargin = 28;
// The sample user code of the cloud sign-in: two groups of four.
inline constexpr QStringView userCode = u"WKDN-7Q4P";

// Whether `scene` is drawn here.
[[nodiscard]] bool draws(QStringView scene);
// "Unknown connect render <name>", without its line feed.
[[nodiscard]] QString unknownSceneLine(const QString &name);

// The sample sign-in page of the Claude runtime and the device sign-in page of the Codex one;
// both lie under the reserved example domain.
[[nodiscard]] const QUrl &signInAddress();
[[nodiscard]] const QUrl &devicePage();

// The flow of a flow scene built with the flow's own transitions; none for any other name.
[[nodiscard]] std::optional<ConnectFlow> flow(QStringView scene);

// A flow scene ready to be written: its sample models, the seeded connect model and the sheet
// padded on the shell's ground.
struct FlowScene
{
    std::unique_ptr<ThisMacModel> thisMac;
    std::unique_ptr<PlatformModel> platform;
    std::unique_ptr<ConnectModel> model;
    std::unique_ptr<QWidget> view;
    ConnectSheet *sheet = nullptr;

    FlowScene();
    FlowScene(FlowScene &&) noexcept;
    FlowScene &operator=(FlowScene &&) noexcept;
    ~FlowScene();
};
// The scene named; null members for any name that is no flow scene.
[[nodiscard]] FlowScene flowScene(QStringView scene);

// False when `arguments` (the whole vector, program first) are no "connect" request;
// otherwise writes the scene and answers true. A request naming no scene it knows, the one
// naming none included, prints `unknownSceneLine` on standard error and ends the process with
// status 1; a file that cannot be written ends it through LaunchRender::fail.
bool render(const QStringList &arguments);

} // namespace ConnectRenders
} // namespace quenby
