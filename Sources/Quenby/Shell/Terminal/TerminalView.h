#pragma once

#include "Terminal/TerminalConfig.h"
#include "Terminal/TerminalEngine.h"
#include "Terminal/TerminalPoint.h"

#include <QElapsedTimer>
#include <QFont>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace quenby {

class KitDialog;

// One terminal tab's surface: it owns the terminal engine, paints its cells (one repaint per
// frame at most, however fast the program writes), follows its own size in cells, and turns
// keys, input-method text, the mouse, the clipboard and drops into the engine's input. The
// program keeps running while the view moves between containers or is hidden.
class TerminalView final : public QWidget
{
    Q_OBJECT

public:
    // The questions asked before the clipboard is read or written for a program, before text
    // that could run as commands is pasted, or before a link opens whose text is not its
    // address. One is open at a time: a program's clipboard requests that come meanwhile are
    // refused at once and counted in the open question.
    enum class Question { pasteLines, clipboardRead, clipboardWrite, openLink };

    // The smallest grid a program is given, however small the view: a screen of one row or
    // one column leaves most programs nothing to lay out.
    static constexpr int smallestRows = 2;
    static constexpr int smallestColumns = 2;

    struct Props
    {
        QUuid id; // names the tab: the identifier is "terminal-" and its upper-case text
        TerminalConfig config;
        // Forces the cursor's look (focused: a filled block) whatever has the focus.
        std::optional<bool> focusedLook;
        // Links the person opens (Ctrl+click); only web and mail addresses are handed on, and
        // one whose text is not its address only once the person has seen the address.
        std::function<void(const QUrl &)> openLink;
        std::function<void(const QString &)> directoryChanged;
        std::function<void(int)> exited;
        // The program relays a terminal elsewhere (an agent's, through the attach command):
        // it keeps this terminal raw and stays in front whatever reads the keys at the far
        // end, so a multi-line paste is asked about even when the far program asked for
        // brackets, until the person says it reads them.
        bool relayed = false;
    };

    explicit TerminalView(Props props, QWidget *parent = nullptr);
    ~TerminalView() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // Starts the program (once); the failure sentence when it could not start.
    std::optional<QString> start(const TerminalEngine::Launch &launch);
    [[nodiscard]] TerminalEngine &engine() { return *m_engine; }

    // The edit commands.
    void copy();
    void paste();
    void selectAll();

    // History: 0 shows the screen, n shows it n lines further back.
    [[nodiscard]] qint64 scrollOffset() const { return m_offset; }
    void setScrollOffset(qint64 lines);

    // The selection, in the engine's lines; none when nothing is selected.
    struct Selection
    {
        TerminalPoint anchor;
        TerminalPoint extent;
        friend bool operator==(const Selection &, const Selection &) = default;
    };
    [[nodiscard]] std::optional<Selection> selection() const { return m_selection; }
    void setSelection(std::optional<Selection> selection);
    [[nodiscard]] QString selectedText() const;

    // The question on show, and its answer (Allow true).
    [[nodiscard]] std::optional<Question> question() const;
    void answer(bool allow);
    // The paste question's "Always Allow Here", when it offers it: the paste goes in, and
    // this terminal trusts the brackets of the program behind its relay from now on.
    void answerAlways();
    [[nodiscard]] bool pastesTrusted() const { return m_pastesTrusted; }

    [[nodiscard]] QString preedit() const { return m_preedit; }
    // The frame of a screen cell, in the view's coordinates.
    [[nodiscard]] QRect cellRect(int row, int column) const;
    // The screen cell under a point, clamped to the screen.
    [[nodiscard]] TerminalPoint pointAt(QPoint position) const;
    [[nodiscard]] QSizeF cellSize() const { return m_cell; }
    // Repaints so far, for checking that a burst of output paints once a frame.
    [[nodiscard]] int paintCount() const { return m_paints; }

    [[nodiscard]] QSize sizeHint() const override;
    // The cursor's cell is where an input method puts its candidates.
    [[nodiscard]] QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    struct Asked
    {
        Question question;
        std::function<void(bool)> then;
        // The words under the title, before any count of refused requests.
        QString message;
        // A third answer between Cancel and Allow ("Always Allow Here"), when offered.
        std::function<void()> always;
    };

    void applyConfig();
    void fitGrid();
    void scheduleFrame();
    void engineChanged();
    void askForProgram(Asked asked);
    void askToPaste(const QString &text);
    void askToOpen(const QUrl &address, TerminalPoint point);
    // A question the person's own action raised (a paste, a link): shown unless one is open.
    void askForPerson(Asked asked);
    // The text of the run of cells around `point` that name the same link.
    [[nodiscard]] QString linkText(TerminalPoint point) const;
    // How many lines a wheel or touchpad event scrolls, up positive, fractions kept.
    [[nodiscard]] qreal wheelLines(const QWheelEvent &event) const;
    void showQuestion(Asked asked);
    [[nodiscard]] QString questionMessage() const;
    void recountQuestion();
    void placeQuestion();
    [[nodiscard]] bool reportsMouse(Qt::KeyboardModifiers modifiers) const;
    [[nodiscard]] qint64 topLine() const;
    [[nodiscard]] bool selected(qint64 line, int column) const;
    [[nodiscard]] bool looksFocused() const;
    void restartBlink();

    Props m_props;
    std::unique_ptr<TerminalEngine> m_engine;
    QFont m_font;
    QFont m_boldFont;
    // The faces' glyphs for printable ASCII, so plain runs are drawn at their cells without
    // being laid out as text on every frame.
    struct AsciiFaces;
    std::unique_ptr<AsciiFaces> m_ascii;
    QSizeF m_cell { 8, 16 };
    qreal m_ascent = 12;

    qint64 m_offset = 0;
    // The part of a line (or of a notch's lines) wheel events moved that no step took yet.
    qreal m_wheelLines = 0;
    qint64 m_lastScreenTop = 0;
    std::optional<Selection> m_selection;
    bool m_selecting = false;
    int m_heldButton = 0;
    QString m_preedit;

    // The question on show, and the person's own paste waiting behind a program's question.
    std::optional<Asked> m_open;
    std::optional<Asked> m_waiting;
    // The program's requests refused since the open question was shown.
    int m_refused = 0;
    // The person said the program behind this terminal's relay reads pastes in brackets.
    bool m_pastesTrusted = false;
    KitDialog *m_dialog = nullptr;
    // Brings the count in the open question up to date, once for a burst of requests.
    QTimer m_recount;

    QTimer m_frame;
    QElapsedTimer m_sincePaint;
    int m_paints = 0;
    QTimer m_blink;
    bool m_blinkOn = true;
};

} // namespace quenby
