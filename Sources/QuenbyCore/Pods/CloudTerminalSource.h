#pragma once

#include <QString>
#include <QUuid>

namespace quenby {

// Where a tab's terminal lives: the machine that holds it and the terminal's name there
// ("agent" or an identifier).
struct CloudTerminalSource
{
    QUuid machine;
    QString from;

    friend bool operator==(const CloudTerminalSource &, const CloudTerminalSource &) = default;
};

} // namespace quenby
