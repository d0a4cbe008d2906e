#pragma once

#include <QList>
#include <QObject>

#include <memory>

class QSocketNotifier;

namespace quenby {

// Turns POSIX signals into a Qt signal on the event loop of the thread that made the watcher:
// the handler only writes the signal's number into a pipe, which a socket notifier reads.
// Handlers run with SA_RESTART, so a blocking call elsewhere in the process is not cut short
// by them (poll and the like still return EINTR, as they always do).
//
// One watcher per signal at a time. The handling in force before is put back when the watcher
// goes; a signal delivered after that is handled as it was before.
class SignalWatcher final : public QObject
{
    Q_OBJECT

public:
    explicit SignalWatcher(const QList<int> &numbers, QObject *parent = nullptr);
    ~SignalWatcher() override;

    SignalWatcher(const SignalWatcher &) = delete;
    SignalWatcher &operator=(const SignalWatcher &) = delete;

    // Whether every signal asked for is watched (the pipe and the handlers were set up).
    [[nodiscard]] bool watching() const;

    // How many times `number` was delivered to a watcher since the process started; safe to
    // read from anywhere, also before `caught` has run.
    [[nodiscard]] static int deliveries(int number);

Q_SIGNALS:
    // Once per delivery, in the order they came.
    void caught(int number);

private:
    void drain();

    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace quenby
