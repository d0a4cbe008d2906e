#pragma once

#include "Support/Clock.h"

#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <memory>

namespace quenby {

struct PlatformMove;

namespace PlatformCLI {

// The progress output of one move that `larkwell move` follows: asked for lines after every
// change of the move and once more with its final record, it prints each step line once when
// it is done, then the closing lines once the move has ended, and nothing after that. Every
// line is printed with its control characters replaced, since names and details come from
// the platform.
class MovePrinter
{
public:
    // `agent` names the agent in sentences; `from` and `to` are the display names of the two
    // places. The clock and zone word the closing sentence of a failed move.
    MovePrinter(QString agent, QString from, QString to, std::shared_ptr<const Clock> clock = Clock::system(),
        QTimeZone zone = QTimeZone::systemTimeZone());

    // The lines to print now for the latest record, in order; none once the move has ended.
    [[nodiscard]] QStringList lines(const PlatformMove &move);

    [[nodiscard]] int finished() const { return m_finished; }
    [[nodiscard]] bool ended() const { return m_ended; }

private:
    QString m_agent;
    QString m_from;
    QString m_to;
    std::shared_ptr<const Clock> m_clock;
    QTimeZone m_zone;
    // How many leading step lines were printed.
    int m_finished = 0;
    // The closing lines were printed.
    bool m_ended = false;
};

} // namespace PlatformCLI
} // namespace quenby
