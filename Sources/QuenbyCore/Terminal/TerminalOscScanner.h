#pragma once

#include "Terminal/TerminalOscEvent.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace quenby {

// Reads a terminal program's output ahead of the emulator for what the emulator does not
// keep: the working directory (OSC 7), links (OSC 8) and clipboard requests (OSC 52), and
// whether the program asked for bracketed paste (mode 2004). A command may arrive split
// across any number of reads; its pieces are assembled here. The bytes themselves are not
// changed: the emulator reads the same bytes.
class TerminalOscScanner
{
public:
    // The longest command kept; the rest of a longer one is passed over, and the command dropped.
    static constexpr qsizetype maximumCommand = 8 * 1024 * 1024;

    // The commands completed within `bytes`, in order.
    [[nodiscard]] QList<TerminalOscEvent> scan(QByteArrayView bytes);

    [[nodiscard]] bool bracketedPaste() const { return m_bracketedPaste; }

private:
    enum class State { ground, escape, csi, osc, oscEscape };

    void finishCsi(char final);
    void finishOsc(qsizetype end, QList<TerminalOscEvent> &events);

    State m_state = State::ground;
    QByteArray m_command;
    bool m_overflow = false;
    bool m_bracketedPaste = false;
};

} // namespace quenby
