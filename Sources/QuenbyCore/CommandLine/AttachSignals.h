#pragma once

#include <memory>

namespace quenby {

class SignalWatcher;

// The signals of an attached terminal, watched for as long as one exists.
//
// SIGHUP and SIGTERM end the process inside their handler, with 128 plus the signal's number,
// after putting back the terminal settings the watcher found: a closed window or a stop must
// never leave a command that goes on reconnecting with no terminal, nor a terminal left in raw
// mode. Ending inside the handler holds wherever the process is: waiting to reconnect, asking
// a question, or reading the platform's answer.
//
// SIGWINCH comes as the `caught` signal of a SignalWatcher on the event loop, where the size
// is read.
//
// One watcher at a time. The handling in force before is put back when it goes.
class AttachSignals
{
public:
    // `terminal`'s settings, when it is a terminal, are what an ending puts back.
    explicit AttachSignals(int terminal);
    ~AttachSignals();

    AttachSignals(const AttachSignals &) = delete;
    AttachSignals &operator=(const AttachSignals &) = delete;

    // Emits `caught` once for every SIGWINCH.
    [[nodiscard]] SignalWatcher &resizes() const { return *m_resizes; }

private:
    std::unique_ptr<SignalWatcher> m_resizes;
};

} // namespace quenby
