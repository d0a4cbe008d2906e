#pragma once

#include "Shell/AgentWeb/PreviewPage.h"

namespace quenby {

// Whether this executable has a web engine for previews, and how to make a preview's page
// with it. The engine is optional at build time and linked into the application's
// executable alone: its implementation installs itself here as the program starts, so
// everything else, tests included, builds and runs without it and shows still pages.
namespace PreviewEngine {

// Called once, before main(), by the engine's implementation.
void install(PreviewPageFactory factory);

[[nodiscard]] bool available();

// What main() does before it makes the QApplication of the desktop mode: the engine draws
// through OpenGL contexts shared with the widgets' own. Harmless without an engine.
void prepareApplication();

// Whether the web engine must stay unused: run as root, its sandbox refuses to start and
// takes the process down, and pages of agents' machines are not shown without a sandbox
// unless the person switched it off (QTWEBENGINE_DISABLE_SANDBOX).
[[nodiscard]] bool sandboxRefuses(bool root, bool sandboxSwitchedOff);

// What AgentWebs::Services::pages is given at the composition root: the engine's pages, or
// a factory that answers null without an engine (or where its sandbox refuses).
[[nodiscard]] PreviewPageFactory factory();

} // namespace PreviewEngine
} // namespace quenby
