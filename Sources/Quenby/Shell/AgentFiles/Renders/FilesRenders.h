#pragma once

#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <QCoroTask>

#include <array>
#include <chrono>
#include <memory>

class QWidget;

namespace quenby {

class AgentFilesTab;
class FilesModel;

// An agent's Files tab drawn to PNG files from the files samples: nine states of the tab
// alone and two of the whole window open on an agent page whose Files tab shows. Every state
// is brought about on the real files model and its session, by the calls a person's clicks
// would make, so the pictures show what the application shows for that data. The flag word is
// "files"; a state it does not know ends the process with status 1 and one line.
//
// Main thread only. The whole-window states leave their model in the files-model samples and
// their values in the agents render seed for the rest of the process.
namespace FilesRenders {

inline constexpr QStringView lane = u"files";
// The named states; the request with no state draws the whole window on the tree.
inline constexpr std::array<QStringView, 10> states { u"changed", u"asleep", u"local", u"empty", u"loading",
    u"large", u"no-preview", u"markdown", u"image", u"unified" };

// The tab alone is drawn at this size, whatever the render window is.
inline constexpr QSizeF tabSize { 1150, 720 };
// The agent the tab-only states read.
inline constexpr QStringView tabAgent = u"agt-3f9a2c4b1e07";
// The steps get this long; a picture is taken of whatever state they reached by then.
inline constexpr std::chrono::milliseconds stepLimit { 10000 };
// The event loop runs in slices this long while the steps run.
inline constexpr std::chrono::milliseconds stepSlice { 20 };

// What brings a model into a state: each call awaited before the next. A plain function, so
// a suspended step holds no lambda that could go before it resumes.
using Steps = QCoro::Task<void> (*)(QPointer<FilesModel> model);

// Whether `state` is one this lane draws (the empty state included).
[[nodiscard]] bool draws(QStringView state);
// "Launch render <name>: no such Files state", without its line feed.
[[nodiscard]] QString unknownStateLine(const QString &name);

// Runs `steps` on `model` as a main-thread task while the event loop runs in `stepSlice`s,
// for `limit` at most. True when the steps finished in time; a late finish is no failure.
bool drive(FilesModel &model, Steps steps, std::chrono::milliseconds limit = stepLimit);

// One tab-only state built and driven, before it is written.
struct TabScene
{
    std::shared_ptr<FilesModel> model;
    // The shell's ground with the tab on it; the tab is its child.
    std::unique_ptr<QWidget> view;
    AgentFilesTab *tab = nullptr;
    // The steps ended before the limit.
    bool finished = false;
};
// The scene of a tab-only state; null members for the whole-window states and unknown ones.
[[nodiscard]] TabScene tabScene(QStringView state);

// False when `arguments` (the whole vector, program first) are no "files" request; otherwise
// writes the state and answers true. An unknown state prints `unknownStateLine` on standard
// error and ends the process with status 1; a file that cannot be written ends it through
// LaunchRender::fail.
bool render(const QStringList &arguments);

} // namespace FilesRenders
} // namespace quenby
