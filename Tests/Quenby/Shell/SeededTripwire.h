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

#include <gtest/gtest.h>

namespace quenby::test {

// Catches a seeded model that reaches for a service or a setting: the fake platform stands
// where the account's address points, and the settings, data, state and cache folders are
// empty folders of the test's own. A sample model is then probed, refreshed and watched;
// afterwards the fake must have seen no request and the folders must still be empty.
class SeededTripwire
{
public:
    SeededTripwire()
    {
        environment.set("LARKWELL_AUTH_URL", fake.origin().toString().toUtf8());
        for (const char *name : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME" })
            environment.set(name, QDir(folders.path()).filePath(QString::fromLatin1(name)).toUtf8());
    }

    void exercise(PlatformModel &platform) const
    {
        runTask(platform.probe());
        runTask(platform.refresh());
        platform.watch();
        settle();
        platform.unwatch();
    }

    void exercise(ThisMacModel &thisMac) const
    {
        thisMac.poll();
        thisMac.watch();
        runTask(thisMac.refresh());
        settle();
        thisMac.unwatch();
    }

    // Every file written under the test's folders, relative to them.
    [[nodiscard]] QStringList written() const
    {
        QStringList files;
        QDirIterator walk(folders.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (walk.hasNext())
            files.append(QDir(folders.path()).relativeFilePath(walk.next()));
        return files;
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
