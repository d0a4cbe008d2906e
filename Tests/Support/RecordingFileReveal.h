#pragma once

#include "Desktop/FileReveal.h"

#include <QString>
#include <QStringList>

namespace quenby::test {

// Shows nothing; keeps every path it was asked to show, in order.
class RecordingFileReveal final : public FileReveal
{
public:
    bool reveal(const QString &path) override
    {
        shown.append(path);
        return true;
    }

    QStringList shown;
};

} // namespace quenby::test
