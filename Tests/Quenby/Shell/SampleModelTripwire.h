#pragma once

#include "Shell/Models/PlatformModel.h"

#include "Fakes/Platform/FakePlatform.h"
#include "Support/RunTask.h"
#include "Support/ScopedEnvironment.h"
#include "Support/TempDir.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QStringList>

namespace quenby::test {

// Everything a sample model could reach, pointed where a test sees it: the platform address
// at a fake platform that counts requests, and the home and settings folders in a fresh
// folder. A sample model that is probed, refreshed and watched must leave both untouched.
class SampleModelTripwire
{
public:
    SampleModelTripwire()
    {
        environment.set("LARKWELL_AUTH_URL", fake.origin().toString().toUtf8());
        environment.set("HOME", home.path().toUtf8());
        environment.set("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    }

    // What pages do to a model they show: probe, refresh, read own settings and sign-ins, and
    // watch the agent list while the event loop runs.
    void exercise(PlatformModel &model)
    {
        runTask(model.probe());
        runTask(model.refresh());
        runTask(model.loadOwnSettings());
        runTask(model.readSignIns());
        model.watch();
        model.watchApprovals();
        for (int round = 0; round < 20; ++round)
            QCoreApplication::processEvents();
        model.unwatch();
    }

    // Every file written under the fresh home.
    [[nodiscard]] QStringList written() const
    {
        QStringList files;
        QDirIterator walk(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (walk.hasNext())
            files.append(walk.next());
        return files;
    }

    FakePlatform fake;
    TempDir home;
    ScopedEnvironment environment;
};

} // namespace quenby::test
