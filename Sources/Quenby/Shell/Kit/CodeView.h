#pragma once

#include "Files/SyntaxTokens.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <array>
#include <optional>
#include <span>

class QPainter;

namespace quenby {

namespace UnifiedDiff {
struct Line;
} // namespace UnifiedDiff

// Lines of code as fixed 21-point rows: a plain numbered file, or one side of a diff. Each row
// has an optional gutter of line numbers, then the line's text coloured run by run, over a
// background that says how the line changed. The view colours what it is given; building the
// runs (tokenizing, diffing) is the caller's work, with the helpers below for the common cases.
//
// The widget paints its rows itself and keeps its own row selection: press and drag, Shift+click
// to extend, Ctrl+A for every row, Ctrl+C copies the selected rows' texts joined by line feeds.
// It is as tall as its rows and never scrolls; painting touches only the rows in the exposed
// area, so a tall view inside a scroll area costs what is on screen.
class CodeView final : public QWidget
{
    Q_OBJECT

public:
    // One run of text.
    struct Token
    {
        // The kinds the syntax tokenizer gives, so its tokens come across as they are.
        using Kind = SyntaxTokens::Kind;

        QString text;
        Kind kind = Kind::plain;

        friend bool operator==(const Token &, const Token &) = default;
    };

    struct Line
    {
        // `blank` belongs to neither file: a separator between the parts of a diff.
        enum class Kind { context, added, deleted, blank };
        static constexpr std::array<Kind, 4> allKinds { Kind::context, Kind::added, Kind::deleted, Kind::blank };

        // The row's identity within one view: 0, 1, 2... in order.
        qint64 id = 0;
        // The line's number in the current (new) file.
        std::optional<qint64> number;
        // The line's number in the old file of a diff.
        std::optional<qint64> oldNumber;
        Kind kind = Kind::context;
        // Their texts joined give the line.
        QList<Token> tokens;

        friend bool operator==(const Line &, const Line &) = default;
    };

    struct Props
    {
        QList<Line> lines;
        // Show line numbers.
        bool gutter = false;
    };

    // The design's measures, in points.
    static constexpr int rowHeight = 21;
    static constexpr qreal fontSize = 12;
    static constexpr qreal numberColumn = 28;
    static constexpr qreal oldNumberColumn = 32;
    static constexpr qreal gutterGap = 12;
    // The least clear space before a column's widest number, so a widened column's numbers do
    // not run into the column before.
    static constexpr qreal gutterNumberSpace = 4;

    explicit CodeView(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    // New lines drop the selection.
    void setProps(Props props);

    // How many number columns each row shows: none without `gutter`, two when any line has an
    // old number, else one.
    [[nodiscard]] int gutterColumns() const;
    // Where each number column ends (its right edge, numbers right-aligned against it) and where
    // the code text starts, in points from the leading edge. A column is as wide as the design
    // says, or as the widest number of this view and a little space when that is wider, so no
    // number is cut and numbers of neighbouring columns stay apart.
    [[nodiscard]] QList<qreal> gutterEdges() const;
    [[nodiscard]] qreal textStart() const;
    // The row's frame in the view.
    [[nodiscard]] QRect rowRect(qsizetype row) const;
    // The row under `y`, clamped to the rows there are; none when there are none.
    [[nodiscard]] std::optional<qsizetype> rowAt(int y) const;

    // The selected rows, first and last (inclusive); none when nothing is selected.
    struct Selection
    {
        qsizetype first = 0;
        qsizetype last = 0;
        friend bool operator==(const Selection &, const Selection &) = default;
    };
    [[nodiscard]] std::optional<Selection> selection() const;
    // The selected rows' texts joined by line feeds; empty when nothing is selected.
    [[nodiscard]] QString selectedText() const;
    // Selects rows `first` to `last`, clamped to the rows there are.
    void select(qsizetype first, qsizetype last);
    void selectAll();
    void clearSelection();
    // Puts the selected text on the clipboard; with nothing selected the clipboard is left alone.
    void copy() const;

    // The number as the gutter shows it: decimal, or nothing.
    [[nodiscard]] static QString gutterNumber(std::optional<qint64> number);
    // The line's text: its runs' texts in order, verbatim.
    [[nodiscard]] static QString text(const Line &line);
    // The colour of a run of `token` kind on a row of `row` kind.
    [[nodiscard]] static QColor tokenColor(Token::Kind token, Line::Kind row);
    // The row's fill; clear for context rows.
    [[nodiscard]] static QColor background(Line::Kind row);
    // What each number column of a row shows, by the view's gutter mode.
    [[nodiscard]] static QList<std::optional<qint64>> gutterNumbers(const Line &line, int columns);

    // The rows of a whole file, numbered from 1, coloured by the file's language (from `path`).
    [[nodiscard]] static QList<Line> fileLines(QStringView text, QStringView path);
    // The rows of one file's diff: its lines coloured in one reading in the order shown, and
    // each later hunk header a blank row reading "⋯ " and its section text.
    [[nodiscard]] static QList<Line> diffLines(std::span<const UnifiedDiff::Line> lines, QStringView path);
    // The runs of one line as the tokenizer reads it in `language`, carrying `state` on to the
    // next line.
    [[nodiscard]] static QList<Token> colored(QStringView text, SyntaxTokens::Language language, SyntaxTokens::State &state);
    // The one run of a blank row between the parts of a diff: "⋯ " and the hunk's section text.
    [[nodiscard]] static Token hunkSeparator(QStringView section);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void measureGutter();
    void paintRow(QPainter &painter, qsizetype row, const QRect &frame, bool selected) const;
    void setSelection(std::optional<qsizetype> anchor, std::optional<qsizetype> current);

    Props m_props;
    int m_gutterColumns = 0;
    QList<qreal> m_gutterEdges;
    std::optional<qsizetype> m_anchor;
    std::optional<qsizetype> m_current;
};

} // namespace quenby
