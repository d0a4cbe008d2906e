#include "Shell/AgentWeb/PreviewEngine.h"

#include "Support/ProgramModule.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QLoggingCategory>

#include <unistd.h>

namespace quenby::PreviewEngine {
namespace {

PreviewPageFactory &installedFactory()
{
    // A function's own static: the engine installs itself during static initialisation.
    static PreviewPageFactory factory;
    return factory;
}

struct ModuleState
{
    QStringList paths;
    // Opened once at most: a module that failed to open is not tried on every page.
    bool tried = false;
};

std::function<QByteArray()> &installedRouter()
{
    static std::function<QByteArray()> router;
    return router;
}

// The engine reads its switches once, as it starts: the route goes in before the module opens.
bool routeEngine()
{
    const std::function<QByteArray()> &router = installedRouter();
    if (!router)
        return true;
    const QByteArray route = router();
    if (route.isEmpty())
        return false;
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.isEmpty() ? route : flags + ' ' + route);
    return true;
}

ModuleState &moduleState()
{
    static ModuleState state;
    return state;
}

Q_LOGGING_CATEGORY(lcPreviewEngine, "larkwell.preview", QtInfoMsg)

// Opens the engine's module the first time a page is wanted; its static initialisation calls
// install(). The library stays open for the rest of the run: the engine cannot be unloaded.
void openModule()
{
    ModuleState &state = moduleState();
    if (installedFactory() || state.tried)
        return;
    state.tried = true;
    const QString path = ProgramModule::firstPresent(state.paths);
    if (path.isEmpty())
        return;
    if (!routeEngine()) {
        qCWarning(lcPreviewEngine) << "Web previews show still pages: their connections have no way out";
        return;
    }
    QLibrary module(path);
    if (!module.load()) {
        qCWarning(lcPreviewEngine) << "Web previews show still pages: the web engine's module did not open:"
                                   << module.errorString();
        return;
    }
    if (!installedFactory())
        qCWarning(lcPreviewEngine) << "Web previews show still pages:" << path << "installed no engine";
}

} // namespace

bool sandboxRefuses(bool root, bool sandboxSwitchedOff)
{
    return root && !sandboxSwitchedOff;
}

std::optional<QString> refusal(bool root, bool sandboxSwitchedOff, bool engine)
{
    if (!engine || !sandboxRefuses(root, sandboxSwitchedOff))
        return std::nullopt;
    return rootRefusal.toString();
}

std::optional<QString> refusal()
{
    return refusal(::geteuid() == 0, qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"), available());
}

void install(PreviewPageFactory factory)
{
    installedFactory() = std::move(factory);
}

void routeThrough(std::function<QByteArray()> router)
{
    installedRouter() = std::move(router);
}

void setModulePaths(QStringList paths)
{
    moduleState() = ModuleState { .paths = std::move(paths) };
}

QStringList modulePathsBeside(const QString &folder)
{
    // The build names the module so (Sources/Quenby/CMakeLists.txt).
    return ProgramModule::pathsBeside(folder, u"larkwell-webengine.so");
}

bool available()
{
    if (installedFactory())
        return true;
    const ModuleState &state = moduleState();
    return !state.tried && !ProgramModule::firstPresent(state.paths).isEmpty();
}

void prepareApplication()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

PreviewPageFactory factory()
{
    // The engine's sandbox does not run for root and then ends the whole process. Pages of
    // agents' machines are not shown without it unless the person switched it off knowingly.
    if (sandboxRefuses(::geteuid() == 0, qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))) {
        if (available())
            qCInfo(lcPreviewEngine) << "Web previews are off: the web engine's sandbox does not run as root "
                                       "(set QTWEBENGINE_DISABLE_SANDBOX=1 to show them without it)";
        return [](const QString &) -> std::unique_ptr<PreviewPage> { return nullptr; };
    }
    return [](const QString &applicationName) -> std::unique_ptr<PreviewPage> {
        openModule();
        const PreviewPageFactory &made = installedFactory();
        return made ? made(applicationName) : nullptr;
    };
}

} // namespace quenby::PreviewEngine
