#pragma once

#include "Runtimes/AgentProcessIdentity.h"
#include "Runtimes/CLIProvider.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace quenby {

// One runtime process found in a terminal tab.
struct AgentProcess
{
    AgentProcessIdentity identity;
    qint32 parent = 0;
    qint32 group = 0;
    CLIProvider provider;
    // The path of the program the process runs.
    QString executable;
    // The whole argument vector, the name the process was started under first.
    QStringList arguments;
    // The process's variables named in `AgentProcesses::environmentKeys()`, and no others.
    QMap<QString, QString> profileEnvironment;

    friend bool operator==(const AgentProcess &, const AgentProcess &) = default;
};

} // namespace quenby
