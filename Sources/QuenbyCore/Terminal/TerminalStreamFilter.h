#pragma once

#include "Terminal/TerminalOscEvent.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <variant>

namespace quenby {

// Stands between a terminal program's output and the emulator (libvterm 0.1.4), which corrupts
// memory, loops or drops text on input it does not bound: every sequence is read here and
// handed on whole, in one plain form, or kept back. What reaches the emulator is valid UTF-8
// without encoded C1 controls (shown as U+FFFD instead), in text and in titles alike, escape
// sequences with at most `mostParameters` parameters of at most `largestParameter`, and only
// the strings it acts on soundly: titles (OSC 0, 1 and 2) and the settings queries (DECRQSS)
// it answers. A character or sequence split between two reads is kept until the rest comes. What the emulator does not
// do, or does unsoundly, comes out as marks at their place in the stream: the working directory (OSC 7), links (OSC 8),
// clipboard requests (OSC 52), REP, the repetition of the last character, settings queries it does not know, and the
// screen test (DECALN), which it draws a cell at a time.
class TerminalStreamFilter
{
public:
    // The longest operating-system command kept (a clipboard's text); a longer one is passed
    // over and dropped.
    static constexpr qsizetype maximumCommand = 8 * 1024 * 1024;
    // The longest link address; a longer one ends the link instead.
    static constexpr qsizetype longestLink = 4096;
    // The longest title or settings query handed to the emulator.
    static constexpr qsizetype longestPassedString = 4096;
    // What the emulator holds of one sequence; one with more parameters (";" and ":" both
    // separate them), leading or middle bytes is dropped whole.
    static constexpr int mostParameters = 16;
    static constexpr int mostMarkers = 2;
    static constexpr int largestParameter = 65535;

    // REP: the last graphic character `count` times more.
    struct Repeat
    {
        int count = 1;
        friend bool operator==(const Repeat &, const Repeat &) = default;
    };
    // The next `length` filtered bytes are printable ASCII, and nothing since the last reset
    // changes how such text is drawn (another character set, insert mode, margins, double
    // width lines, protected cells): the terminal may draw them itself.
    struct PlainText
    {
        qsizetype length = 0;
        friend bool operator==(const PlainText &, const PlainText &) = default;
    };
    // The cursor was put back where it was saved (DECRC, leaving the alternate screen): the
    // emulator keeps the place even when the screen has shrunk under it since, and the
    // terminal must bring it back onto the screen before anything is drawn there.
    struct CursorRestored
    {
        friend bool operator==(const CursorRestored &, const CursorRestored &) = default;
    };
    // A settings query (DECRQSS) for a setting the emulator does not report: the terminal says
    // it is not known (the emulator's own answer reads a length as a string).
    struct UnknownQuery
    {
        friend bool operator==(const UnknownQuery &, const UnknownQuery &) = default;
    };
    // The screen test (DECALN): every cell of the screen an E, drawn with the pen; `guarded`
    // when the program asked for protected characters (DECSCA), as the letters then are.
    struct Alignment
    {
        bool guarded = false;
        friend bool operator==(const Alignment &, const Alignment &) = default;
    };
    // Runs shorter than this go to the emulator: drawing them apart would save nothing.
    static constexpr qsizetype shortestPlainText = 8;

    struct Mark
    {
        // Offset in the filtered bytes: the bytes before it are read by the emulator first.
        qsizetype at = 0;
        std::variant<TerminalOscEvent, Repeat, PlainText, CursorRestored, UnknownQuery, Alignment> action;
        friend bool operator==(const Mark &, const Mark &) = default;
    };

    // Appends what the emulator may read of `bytes` to `output` and what it must not do itself
    // to `marks`, offsets counted in `output`.
    void filter(QByteArrayView bytes, QByteArray &output, QList<Mark> &marks);

    [[nodiscard]] bool bracketedPaste() const { return m_bracketedPaste; }
    // How many times the output turned bracketed paste on (again): whoever reads it notes who
    // was in front each time.
    [[nodiscard]] quint64 bracketedPasteTurnedOn() const { return m_bracketedPasteTurnedOn; }
    // Whether scroll margins (DECSTBM) may be set: the emulator keeps them past the bottom of a
    // screen that shrinks, so the terminal resets them first.
    [[nodiscard]] bool marginsSet() const { return m_margins; }
    void marginsReset() { m_margins = false; }
    // Whether the last byte handed on is part of a character, not of a control or a sequence:
    // a combining mark handed on next continues that run of text.
    [[nodiscard]] bool endsInText() const { return m_endsInText; }
    // Whether the program may have chosen a character set (designated one, even ASCII, or
    // shifted to one) before or during the bytes the last call handed on, since a full reset.
    // Until then the emulator reads all text as UTF-8; after, it reads a run of text through
    // the set chosen when the run starts with ASCII, and as UTF-8 throughout (the ASCII after
    // a non-ASCII character too) when it starts with anything else.
    [[nodiscard]] bool characterSetsChosen() const { return m_characterSetsInCall; }

private:
    enum class State { ground, escape, escapeIntermediate, csi, csiIgnore, osc, dcs, ignoredString, stringEscape };

    void text(QByteArrayView bytes, qsizetype &i, QByteArray &output, QList<Mark> &marks);
    void ascii(const char *data, qsizetype size, QByteArray &output, QList<Mark> &marks);
    void control(unsigned char c, QByteArray &output);
    void finishEscape(unsigned char final, QByteArray &output, QList<Mark> &marks);
    void utf8Byte(unsigned char c, QByteArray &output);
    void abandonCharacter(QByteArray &output);
    // ESC, CAN, SUB, a control, DEL or a byte past ASCII inside a sequence: handled.
    bool interrupts(unsigned char c, QByteArray &output);
    void escape(unsigned char c, QByteArray &output, QList<Mark> &marks);
    void parameterByte(unsigned char c);
    [[nodiscard]] qsizetype parameters(const char *data, qsizetype i, qsizetype size);
    void csi(unsigned char c, QByteArray &output, QList<Mark> &marks);
    void finishCsi(unsigned char final, QByteArray &output, QList<Mark> &marks);
    void string(unsigned char c, QByteArray &output, QList<Mark> &marks);
    void finishString(QByteArray &output, QList<Mark> &marks);
    void finishOsc(QByteArray &output, QList<Mark> &marks);
    void startSequence();
    void chooseCharacterSet();

    State m_state = State::ground;
    // The string a stringEscape belongs to.
    State m_stringState = State::osc;

    // A character's UTF-8 bytes so far.
    unsigned char m_utf8[4] = {};
    int m_utf8Have = 0;
    int m_utf8Need = 0;

    // The sequence being read.
    QByteArray m_markers; // CSI's leading bytes, or an escape's middle bytes
    QByteArray m_intermediates;
    struct Parameter
    {
        int value = -1; // -1 when left out
        char separator = 0; // the ';' or ':' before it; 0 for the first
    };
    Parameter m_parameters[mostParameters];
    int m_parameterCount = 0;
    bool m_tooMany = false;
    QByteArray m_command;
    bool m_overflow = false;

    bool m_bracketedPaste = false;
    quint64 m_bracketedPasteTurnedOn = 0;
    // Text is drawn in some other way than plain since the last reset; insert mode is on.
    bool m_fancy = false;
    bool m_insert = false;
    bool m_margins = false;
    // Characters drawn now are protected (DECSCA); only the full reset ends it, as in the
    // emulator.
    bool m_protected = false;
    bool m_endsInText = false;
    bool m_characterSets = false;
    bool m_characterSetsInCall = false;
};

} // namespace quenby
