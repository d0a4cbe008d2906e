#pragma once

#include "Terminal/TerminalCell.h"
#include "Terminal/TerminalConfig.h"
#include "Terminal/TerminalKey.h"
#include "Terminal/TerminalModifiers.h"
#include "Terminal/TerminalPoint.h"

#include <QByteArrayView>
#include <QMap>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <span>

namespace quenby {

class Clock;

// One terminal: a program on a pseudo-terminal of its own and the emulation of the screen it
// draws, with the history that scrolled off it. It reads the program's output on the thread it
// lives on and says when the screen changed; the view that shows it paints from the cells
// here and hands it keys, text, pastes and mouse events. It never restarts its program.
class TerminalEngine : public QObject
{
    Q_OBJECT

public:
    struct Launch
    {
        QString directory; // where the program starts; the home folder when it is no folder
        QString command; // run by /bin/sh -c; empty runs the person's shell
        QMap<QString, QString> environment; // exactly the child's environment
    };

    struct Cursor
    {
        enum class Shape { block, underline, bar };
        int row = 0;
        int column = 0;
        bool visible = true;
        bool blink = true;
        Shape shape = Shape::block;
    };

    // What the program asked to hear of the mouse.
    enum class MouseMode { none, click, drag, move };

    // The smallest screen: a character two cells wide must fit, and a line must be able to
    // scroll into the history.
    static constexpr int smallestRows = 2;
    static constexpr int smallestColumns = 2;
    // A link (OSC 8) with a longer address is shown as plain text.
    static constexpr qsizetype longestLink = 4096;
    // The most bytes the emulator is handed in one write, and the least that may be set in its
    // place: still longer than any sequence the stream filter hands on (4096 bytes of a string
    // and its introducer and terminator).
    static constexpr qsizetype usualMostWritten = 8 * 1024;
    static constexpr qsizetype leastMostWritten = 4096 + 17;

    explicit TerminalEngine(const TerminalConfig &config, int rows = 24, int columns = 80, QObject *parent = nullptr);
    ~TerminalEngine() override;

    // Starts the program once; later calls do nothing. Gives the failure sentence when it could
    // not start.
    std::optional<QString> start(const Launch &launch);
    [[nodiscard]] bool started() const;
    [[nodiscard]] bool isRunning() const;
    // The program's exit code once it has ended (128 plus the signal's number when a signal
    // ended it).
    [[nodiscard]] std::optional<int> exitCode() const;
    [[nodiscard]] qint64 processId() const;

    // For tests and the fuzz target: a lower most per write (kept within the two above), so a
    // shorter feed is cut into as many writes as a longer one.
    void setMostWritten(qsizetype bytes);
    [[nodiscard]] qsizetype mostWritten() const;

    // How long the program's output is read and shown at a time, by this clock (the system's
    // unless set): the window's other work comes between, however much one read holds.
    static constexpr std::chrono::milliseconds readBudget { 1 };
    void setClock(std::shared_ptr<Clock> clock);

    // The most bytes of answers to the program's queries that wait for it to read them; past
    // it answers are dropped, as a terminal whose reader is gone drops them. The person's own
    // input is never dropped.
    static constexpr qsizetype mostAnswersWaiting = 64 * 1024;
    // Bytes waiting for the program to read them: answers and input.
    [[nodiscard]] qsizetype bytesWaiting() const;

    [[nodiscard]] const TerminalConfig &config() const;
    void setConfig(const TerminalConfig &config);

    // The screen's size in cells, at least the smallest; the program is told (SIGWINCH) at once.
    void resize(int rows, int columns);
    [[nodiscard]] int rows() const;
    [[nodiscard]] int columns() const;

    // Shows `bytes` as if the program had written them.
    void feed(QByteArrayView bytes);

    // Lines: history lines are [firstLine(), screenTop()), the screen's rows follow.
    [[nodiscard]] qint64 firstLine() const;
    [[nodiscard]] qint64 screenTop() const;
    [[nodiscard]] qint64 historyLines() const;
    [[nodiscard]] TerminalCell cell(qint64 line, int column) const;
    // The columns of `line` from the first that cell() may show as other than an empty cell:
    // the width for a screen row, what a history line kept of it (not its blank end) within
    // the width, 0 for no line. Who reads a line whole need not read past it.
    [[nodiscard]] int cellsKept(qint64 line) const;
    // Those cells of `line` as they are kept, cellsKept(line) of them: colours of the palette
    // as palette numbers (TerminalScreen::paletteColor), protection marked. Valid until the
    // screen or the history next changes; for who compares lines whole.
    [[nodiscard]] std::span<const TerminalCell> keptCells(qint64 line) const;
    // A line's text without its blank end.
    [[nodiscard]] QString lineText(qint64 line) const;
    // The screen's rows as lines of text, blank lines at the end left out.
    [[nodiscard]] QString screenText() const;
    // The text from `from` to `to` (both included, in either order), one line per line.
    [[nodiscard]] QString text(TerminalPoint from, TerminalPoint to) const;
    // The address of a link number of a cell.
    [[nodiscard]] QString link(quint16 number) const;
    // Link addresses held: only those some cell of the screens or the history names.
    [[nodiscard]] qsizetype linksKept() const;
    [[nodiscard]] qint64 scrollbackBytes() const;

    [[nodiscard]] Cursor cursor() const;
    [[nodiscard]] bool altScreen() const;
    // The program asked for the whole screen in reverse video (DECSCNM, the visual bell):
    // the default colours change places.
    [[nodiscard]] bool reverseVideo() const;
    // Whether a paste goes in brackets: the program asked for them, is still the process group
    // in front and reads keys itself (its terminal is not in canonical mode).
    [[nodiscard]] bool bracketedPaste() const;
    [[nodiscard]] MouseMode mouseMode() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString directory() const;

    // Input, encoded the way the program asked for.
    void key(TerminalKey key, TerminalModifiers modifiers);
    void character(char32_t character, TerminalModifiers modifiers);
    // Text as typed (an input method's commit): its UTF-8 bytes.
    void sendText(const QString &text);
    void sendBytes(QByteArrayView bytes);
    // Line breaks go as carriage returns; while bracketedPaste(), the text is bracketed and
    // cannot end the bracket itself.
    void paste(const QString &text);
    // Rows and columns of the screen, from 0; buttons 1 left, 2 middle, 3 right, 4 and 5 the
    // wheel up and down.
    void mouseMove(int row, int column, TerminalModifiers modifiers);
    void mouseButton(int button, bool pressed, TerminalModifiers modifiers);
    void focusChanged(bool focused);
    // The clipboard's text for a program that asked to read it (empty when refused).
    void answerClipboardRead(const QString &text);

Q_SIGNALS:
    // The screen, the cursor or the history changed.
    void changed();
    void directoryChanged(const QString &directory);
    void titleChanged(const QString &title);
    void bell();
    // The program asked to put `text` on the clipboard, or to read it; the person decides.
    void clipboardWriteRequested(const QString &text);
    void clipboardReadRequested();
    void exited(int exitCode);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace quenby
