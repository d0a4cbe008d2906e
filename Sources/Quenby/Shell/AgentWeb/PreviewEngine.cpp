#include "Shell/AgentWeb/PreviewEngine.h"

#include <QCoreApplication>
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

Q_LOGGING_CATEGORY(lcPreviewEngine, "larkwell.preview", QtInfoMsg)

} // namespace

bool sandboxRefuses(bool root, bool sandboxSwitchedOff)
{
    return root && !sandboxSwitchedOff;
}

void install(PreviewPageFactory factory)
{
    installedFactory() = std::move(factory);
}

bool available()
{
    return bool(installedFactory());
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
        const PreviewPageFactory &made = installedFactory();
        return made ? made(applicationName) : nullptr;
    };
}

} // namespace quenby::PreviewEngine
