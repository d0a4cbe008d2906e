#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace quenby {

// A process's executable, its argument vector (the name it was started under first) and the
// few environment variables asked for; all other variables are never kept.
struct ProcessCommand
{
    QString executable;
    QStringList arguments;
    QMap<QString, QString> environment;

    friend bool operator==(const ProcessCommand &, const ProcessCommand &) = default;
};

} // namespace quenby
