#pragma once

#include <QString>
#include <QThread>
#include <QThreadPool>

namespace quenby {

// A pool of threads of its own for one kind of blocking work, so that work cannot wait behind
// another kind; named, so its threads say in a debugger or a profile what they do. Kept as a
// function-local static by the one function that hands it out.
class NamedPool : public QThreadPool
{
public:
    NamedPool(const QString &name, int threads, QThread::Priority priority = QThread::InheritPriority)
    {
        setObjectName(name);
        setMaxThreadCount(threads);
        if (priority != QThread::InheritPriority)
            setThreadPriority(priority);
    }
};

} // namespace quenby
