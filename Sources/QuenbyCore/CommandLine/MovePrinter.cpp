/*
 * Compares each new record of a move with what was printed before and returns only the lines that
 * are new. m_finished and m_ended carry that memory between calls, so one printer serves one move
 * and must see its records in order.
 */
#include "MovePrinter.h"

#include "Placement/PlatformMove.h"
#include "Placement/PlatformMoveOutcome.h"
#include "Placement/PlatformMoveProgress.h"
#include "Support/Clock.h"
#include "Support/TextRules.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby::PlatformCLI {

MovePrinter::MovePrinter(QString agent, QString from, QString to, std::shared_ptr<const Clock> clock, QTimeZone zone)
    : m_agent(std::move(agent))
    , m_from(std::move(from))
    , m_to(std::move(to))
    , m_clock(std::move(clock))
    , m_zone(std::move(zone))
{ }

QStringList MovePrinter::lines(const PlatformMove &move)
{
    if (m_ended)
        return {};

    QStringList printed;
    const QList<ProgressLine> steps = PlatformMoveProgress::lines(move, m_from, m_to);
    int done = 0;
    // Stops at the first step that is not done: with done, done, running, done the count is 2, and
    // the fourth waits for the third.
    while (done < steps.size() && steps.at(done).state == ProgressLine::State::done)
        ++done;
    // A line that falls back from done was printed already and is not printed again.
    for (int index = m_finished; index < done; ++index) {
        const ProgressLine &step = steps.at(index);
        printed.append(u"✓ "_s + step.title + (step.detail ? u": "_s + *step.detail : QString()));
    }
    // Never lowered: after 3 printed steps, a record with 1 done leaves it at 3.
    m_finished = std::max(m_finished, done);

    if (move.isEnded()) {
        m_ended = true;
        if (const std::optional<QString> failure
            = PlatformMoveProgress::failure(move, m_agent, m_from, std::nullopt, m_clock->now(), m_zone)) {
            printed.append(*failure);
        } else if (move.state && *move.state == PlatformMove::State::done) {
            const bool toCloud = move.to && move.to->isCloud();
            printed.append(m_agent + u" is now "_s + (toCloud ? u"in the cloud"_s : u"on "_s + m_to) + u'.');
        }
        // Checked apart from the failure, so either ending can be followed by this line.
        if (const auto conflicts = PlatformMoveProgress::conflictsLeft(move)) {
            printed.append(PlatformMoveProgress::conflictsWords(conflicts->count)
                + u". Open Resolve conflicts in Larkwell, or ask "_s + m_agent + u" to resolve them."_s);
        }
    }

    // Done last, over the finished sentences, so names and details put into them are covered too.
    for (QString &line : printed)
        line = TextRules::replacingControls(line);
    return printed;
}

} // namespace quenby::PlatformCLI
