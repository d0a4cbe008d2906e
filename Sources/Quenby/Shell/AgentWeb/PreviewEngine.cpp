#include "Shell/AgentWeb/PreviewEngine.h"

#include <QCoreApplication>

namespace quenby::PreviewEngine {
namespace {

PreviewPageFactory &installedFactory()
{
    // A function's own static: the engine installs itself during static initialisation.
    static PreviewPageFactory factory;
    return factory;
}

} // namespace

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
    return [](const QString &applicationName) -> std::unique_ptr<PreviewPage> {
        const PreviewPageFactory &made = installedFactory();
        return made ? made(applicationName) : nullptr;
    };
}

} // namespace quenby::PreviewEngine
