#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <deque>

namespace quenby {

// What waits to be written to a terminal's program: the person's input (keys, pastes, the
// mouse) and the terminal's answers to the program's queries, in the order they came. A
// program that never reads them (queries in a file shown with cat, a log followed) would
// have answers pile up for as long as it runs: past `mostAnswers` waiting, an answer is dropped
// whole, as a terminal whose reader is gone drops it. Input is never dropped.
class TerminalOutgoing
{
public:
    explicit TerminalOutgoing(qsizetype mostAnswers)
        : m_mostAnswers(mostAnswers)
    { }

    // One answer, or input, as a whole.
    void queue(QByteArrayView bytes, bool answer);
    // Writes what it can to `descriptor` without waiting; false when the terminal is gone.
    [[nodiscard]] bool writeTo(int descriptor);
    void clear();

    [[nodiscard]] bool isEmpty() const { return m_bytes.isEmpty(); }
    [[nodiscard]] qsizetype size() const { return m_bytes.size(); }
    [[nodiscard]] qsizetype answers() const { return m_answers; }

private:
    void written(qsizetype count);

    // The waiting bytes come in runs of answers and of input.
    struct Run
    {
        qsizetype bytes = 0;
        bool answer = false;
    };

    qsizetype m_mostAnswers = 0;
    QByteArray m_bytes;
    std::deque<Run> m_runs;
    qsizetype m_answers = 0;
};

} // namespace quenby
