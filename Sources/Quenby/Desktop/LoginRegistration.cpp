#include "Desktop/LoginRegistration.h"

#include "Agentd/LoginItemStatus.h"
#include "Agentd/LoginItems.h"
#include "Support/DefaultsStore.h"
#include "Support/Failure.h"
#include "Support/JSONValue.h"

#include <QCoreApplication>

#include <utility>

namespace quenby::LoginRegistration {

QString currentPath()
{
    return QCoreApplication::applicationFilePath();
}

void rememberCurrentPath(DefaultsStore &defaults, const QString &path)
{
    // A value that could not be saved is still answered in this process and saved with the
    // next change, which is all a later refresh needs.
    (void)defaults.set(pathKey.toString(), JSONValue(path));
}

void rememberCurrentPath(DefaultsStore &defaults)
{
    rememberCurrentPath(defaults, currentPath());
}

QCoro::Task<void> refreshIfNeeded(std::shared_ptr<LoginItems> items, std::shared_ptr<DefaultsStore> defaults,
    QString path, Sleep pause, std::stop_token stop)
{
    if (co_await items->status() != LoginItemStatus::enabled)
        co_return;
    // A path never stored counts as another copy's, so an enabled item is moved once.
    if (defaults->string(pathKey.toString()) == path)
        co_return;
    items->checkRegistrable();
    co_await items->unregister();

    bool registered = false;
    try {
        co_await items->registerItem();
        registered = true;
    } catch (const Failure &) {
        // Tried once more below, after a pause: the service may still be busy with the
        // unregistering.
    }
    if (!registered) {
        // Two awaits rather than one over a conditional: GCC destroys a conditional's task
        // temporary twice inside a coroutine.
        if (pause)
            co_await pause(retryPause, stop);
        else
            co_await pauseFor(retryPause, stop);
        co_await items->registerItem();
    }
    rememberCurrentPath(*defaults, path);
}

} // namespace quenby::LoginRegistration
