#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <iostream>
#include <utility>

namespace quenby::test {

// A wait on another program that lasts as long as that program takes (Support/UntilDone.h),
// saying what it waits for while it lasts long: one line on standard error after a minute
// and each minute after, naming what is awaited and the last thing seen. A step that never
// came (a pointer press the window never saw) then leaves the wait it hangs in named in the
// output the suite's time limit shows, instead of a silent end. The wait itself stays
// unbounded; the line is only words.
class SlowWait
{
public:
    // A reading of a steady clock; only differences mean anything.
    using Reading = std::function<std::chrono::nanoseconds()>;

    static constexpr std::chrono::seconds every { 60 };

    explicit SlowWait(QString what, Reading clock = steadyReading, std::ostream &out = std::cerr)
        : m_what(std::move(what))
        , m_clock(std::move(clock))
        , m_out(out)
        , m_from(m_clock())
        , m_next(every)
    {
    }

    // One turn of the wait; `lastSeen()` names what the wait saw last (a line, a state), asked
    // only when a line is due.
    template<typename LastSeen>
    void still(LastSeen &&lastSeen)
    {
        const std::chrono::nanoseconds waited = m_clock() - m_from;
        if (waited < m_next)
            return;
        // One line however long the turn took; the next at the wait's next whole minute.
        while (m_next <= waited)
            m_next += every;
        const QString seen = std::forward<LastSeen>(lastSeen)();
        m_out << "still waiting after " << std::chrono::duration_cast<std::chrono::seconds>(waited).count()
              << " s for " << m_what.toStdString() << "; last seen: "
              << (seen.isEmpty() ? std::string("nothing") : seen.toStdString()) << std::endl;
    }
    void still() { still([] { return QString(); }); }

    [[nodiscard]] const QString &what() const { return m_what; }

    static std::chrono::nanoseconds steadyReading()
    {
        return std::chrono::steady_clock::now().time_since_epoch();
    }

private:
    QString m_what;
    Reading m_clock;
    std::ostream &m_out;
    std::chrono::nanoseconds m_from;
    std::chrono::nanoseconds m_next;
};

} // namespace quenby::test
