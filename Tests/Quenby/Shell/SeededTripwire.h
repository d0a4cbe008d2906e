#pragma once

#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"

#include "Fakes/Platform/FakePlatform.h"
#include "Support/RunTask.h"
#include "Support/ScopedEnvironment.h"
#include "Support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QStringList>

namespace quenby::test {

// Catches a seeded model that reaches for a service or a setting: the fake platform stands
// where the account's address points, and home, settings, data, state and cache all lie in an
// empty folder of the test's own. A sample model is then used as a page uses it; afterwards
// the fake must have seen no request and the folder must still be empty.
class SeededTripwire
{
public:
    // Whether the model was still watching once the event loop had run, before it was told
    // to stop: a seeded model has nothing to watch.
    struct Watched
    {
        bool agents = false;
        bool approvals = false;
    };

    SeededTripwire()
    {
        environment.set("LARKWELL_AUTH_URL", fake.origin().toString().toUtf8());
        environment.set("HOME", folders.path().toUtf8());
        for (const char *name : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME" })
            environment.set(name, QDir(folders.path()).filePath(QString::fromLatin1(name)).toUtf8());
    }

    // What pages do to a platform model they show: probe, refresh, read own settings and
    // sign-ins, and watch the agents and approvals while the event loop runs.
    Watched exercise(PlatformModel &platform) const
    {
        runTask(platform.probe());
        runTask(platform.refresh());
        runTask(platform.loadOwnSettings());
        runTask(platform.readSignIns());
        platform.watch();
        platform.watchApprovals();
        settle();
        const Watched watched { platform.watching(), platform.watchingApprovals() };
        platform.unwatch();
        return watched;
    }

    void exercise(ThisMacModel &thisMac) const
    {
        thisMac.poll();
        thisMac.watch();
        runTask(thisMac.refresh());
        settle();
        thisMac.unwatch();
    }

    // Every file and folder made under the test's folder, relative to it.
    [[nodiscard]] QStringList written() const
    {
        QStringList made;
        QDirIterator walk(
            folders.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (walk.hasNext())
            made.append(QDir(folders.path()).relativeFilePath(walk.next()));
        return made;
    }

    FakePlatform fake;

private:
    // Turns of the event loop for anything the calls above posted; nothing may be sent then.
    static void settle()
    {
        for (int turn = 0; turn < 20; ++turn)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }

    TempDir folders;
    ScopedEnvironment environment;
};

} // namespace quenby::test
