#include "Shell/Board/BoardOpenings.h"

#include <QLocale>
#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

BoardOpenings::BoardOpenings(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

void BoardOpenings::hold(const QStringList &agents)
{
    const QSet<QString> held(agents.cbegin(), agents.cend());
    const qsizetype before = m_waiting.size();
    const qsizetype openedBefore = m_opened.size();
    m_opened.intersect(held);
    QStringList waiting;
    for (const QString &agent : agents) {
        if (!m_opened.contains(agent))
            waiting.append(agent);
    }
    waiting.removeDuplicates();
    m_waiting = m_services.order ? m_services.order(std::move(waiting)) : std::move(waiting);
    m_unordered = false;
    // The first ones open now (a small board opens whole, as it always did), unless a step
    // already waits for the next turn: held again and again in one turn (each change of the
    // agents holds them), the board still opens no more than `atOnce` a turn.
    if (!m_queued)
        step();
    if (m_waiting.size() != before || m_opened.size() != openedBefore)
        Q_EMIT changed();
}

void BoardOpenings::reorder()
{
    if (!m_waiting.isEmpty())
        m_unordered = true;
}

std::optional<QString> BoardOpenings::words(qsizetype waiting)
{
    if (waiting <= 0)
        return std::nullopt;
    if (waiting == 1)
        return u"Connecting to 1 more agent…"_s;
    return u"Connecting to "_s + QLocale(QLocale::English).toString(waiting) + u" more agents…"_s;
}

void BoardOpenings::step()
{
    if (m_waiting.isEmpty())
        return;
    if (m_unordered && m_services.order) {
        m_waiting = m_services.order(std::move(m_waiting));
        m_unordered = false;
    }
    const qsizetype count = std::min(atOnce, m_waiting.size());
    const QStringList now = m_waiting.first(count);
    m_waiting.remove(0, count);
    for (const QString &agent : now)
        m_opened.insert(agent);
    if (m_services.open)
        m_services.open(now);
    if (!m_waiting.isEmpty())
        queueStep();
}

void BoardOpenings::queueStep()
{
    if (m_queued)
        return;
    m_queued = true;
    QMetaObject::invokeMethod(
        this,
        [self = QPointer<BoardOpenings>(this)] {
            if (!self)
                return;
            self->m_queued = false;
            const qsizetype before = self->m_waiting.size();
            self->step();
            if (self && self->m_waiting.size() != before)
                Q_EMIT self->changed();
        },
        Qt::QueuedConnection);
}

} // namespace quenby
