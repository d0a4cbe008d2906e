#include "Shell/AgentWeb/PreviewEngine.h"

namespace quenby::PreviewEngine {
namespace {

PreviewPageFactory &installed()
{
    // A function's own static: the engine installs itself during static initialisation.
    static PreviewPageFactory factory;
    return factory;
}

} // namespace

void install(PreviewPageFactory factory)
{
    installed() = std::move(factory);
}

bool available()
{
    return bool(installed());
}

PreviewPageFactory factory()
{
    return [](const QString &applicationName) -> std::unique_ptr<PreviewPage> {
        const PreviewPageFactory &made = installed();
        return made ? made(applicationName) : nullptr;
    };
}

} // namespace quenby::PreviewEngine
