#pragma once

#include "Shell/AgentWeb/PreviewPage.h"

#include <QByteArray>
#include <QStringList>

#include <functional>
#include <optional>

namespace quenby {

// Whether this executable has a web engine for previews, and how to make a preview's page
// with it. The engine is optional at build time and lives in a module of its own beside the
// executable, opened only when the first preview page is made: the command line and a
// window without web tabs never map the engine (nor Quick and QML beneath it). The module
// installs itself here as it is opened; a test program may link the engine in directly.
// Without it, everything, tests included, builds and runs and shows still pages.
namespace PreviewEngine {

// Called by the engine's implementation as it is loaded (the module's static initialisation).
void install(PreviewPageFactory factory);

// Where the engine's module may be, in the order to try; main() names the places beside the
// executable. Nothing is opened until a page is asked for.
void setModulePaths(QStringList paths);

// The places of the module for an executable in `folder`: beside it (a build tree), then in
// the library folder of the installation it belongs to.
[[nodiscard]] QStringList modulePathsBeside(const QString &folder);

// How the engine's connections leave: called once, just before the module opens, it answers
// the engine switch that routes them (PreviewTunnels::proxySwitch), or nothing when the route
// could not be made; then the module is not opened and previews show still pages. Without a
// router (tests that link the engine in) the engine connects by itself.
void routeThrough(std::function<QByteArray()> router);

// Whether pages can be made: the engine is installed, or a module to open is there.
[[nodiscard]] bool available();

// What main() does before it makes the QApplication of the desktop mode: the engine draws
// through OpenGL contexts shared with the widgets' own. Harmless without an engine.
void prepareApplication();

// Whether the web engine must stay unused: run as root, its sandbox refuses to start and
// takes the process down, and pages of agents' machines are not shown without a sandbox
// unless the person switched it off (QTWEBENGINE_DISABLE_SANDBOX).
[[nodiscard]] bool sandboxRefuses(bool root, bool sandboxSwitchedOff);

// Said in a web tab's page area when the engine is here but the sandbox refuses (run as
// root), with what the person can do about it.
inline constexpr QStringView rootRefusal = u"Pages from the agent’s machine can’t show while Larkwell runs as root: "
                                           u"the web engine’s sandbox doesn’t start for root. To show them without "
                                           u"it, start Larkwell with QTWEBENGINE_DISABLE_SANDBOX=1, only if you trust "
                                           u"what the agent serves.";

// Why no page will show although the engine is here: the sandbox refuses (`rootRefusal`);
// none otherwise.
[[nodiscard]] std::optional<QString> refusal(bool root, bool sandboxSwitchedOff, bool engine);
// The same for this process.
[[nodiscard]] std::optional<QString> refusal();

// What AgentWebs::Services::pages is given at the composition root: the engine's pages, or
// a factory that answers null without an engine (or where its sandbox refuses).
[[nodiscard]] PreviewPageFactory factory();

} // namespace PreviewEngine
} // namespace quenby
