#pragma once

namespace quenby {

// The signals of an attached terminal, watched for as long as one exists.
//
// SIGHUP and SIGTERM end the process inside their handler, with 128 plus the signal's number,
// after putting back the terminal settings the watcher found: a closed window or a stop must
// never leave a command that goes on reconnecting with no terminal, nor a terminal left in raw
// mode. Ending inside the handler holds wherever the process is: waiting to reconnect, asking
// a question, or reading the platform's answer.
//
// SIGWINCH only marks that the window changed: the handler writes to a pipe whose reading end
// an event-loop notifier watches, and the size is read there.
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

    // Readable after a SIGWINCH; -1 when the pipe could not be made.
    [[nodiscard]] int resizes() const { return m_resizes; }
    // Empties the pipe; true when a SIGWINCH came since the last call.
    bool takeResize();

private:
    int m_resizes = -1;
    int m_resizeWriter = -1;
};

} // namespace quenby
