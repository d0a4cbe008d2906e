#pragma once

#include "Files/FilesRow.h"
#include "Shell/Kit/FileTreeRow.h"

#include <QHash>
#include <QList>
#include <QScrollArea>
#include <QString>

#include <functional>
#include <optional>

namespace quenby {

// The scrolling list of the Files tab's left pane: one 28-point row per file row, in order,
// with an optional note after the last. Only the rows in or near the viewport have widgets;
// the rest are places of a known height, given a widget as they scroll near and giving it
// back as they go far, so a folder of thousands of entries costs what shows. Widgets are
// kept by row id: a new list moves the rows that stayed and gives new props only to those
// whose value changed.
class FilesRowList final : public QScrollArea
{
    Q_OBJECT

public:
    // What one place shows: the row, and the two things about it that its list decides.
    struct Line
    {
        FilesRow row;
        bool selected = false;
        // The size column shows the change's line counts.
        bool counts = false;

        friend bool operator==(const Line &, const Line &) = default;
    };

    // The props of a file or folder row's widget.
    using FileProps = std::function<FileTreeRow::Props(const Line &line)>;
    // A paging row's widget, made in `parent`.
    using PagingRow = std::function<QWidget *(const FilesRow &row, QWidget *parent)>;

    static constexpr int inset = 8;
    static constexpr int rowHeight = FileTreeRow::rowHeight;

    FilesRowList(FileProps fileProps, PagingRow pagingRow, QWidget *parent = nullptr);
    ~FilesRowList() override;

    [[nodiscard]] const QList<Line> &lines() const { return m_lines; }
    // Shows `lines`, then `note` when there is one; a list equal to the one on show changes
    // nothing.
    void setLines(QList<Line> lines, std::optional<QString> note);

    // The height of all the rows and the note, inset included.
    [[nodiscard]] int contentHeight() const;
    // The widget of the row at `index`, scrolled into view first; null out of range.
    [[nodiscard]] QWidget *reveal(qsizetype index);
    // The widgets that exist now, in the order of their rows; the note is not among them.
    [[nodiscard]] QList<QWidget *> built() const;
    [[nodiscard]] QWidget *note() const { return m_note; }
    // Props given to row widgets since the list was made; for tests and benchmarks.
    [[nodiscard]] qint64 bindings() const { return m_bindings; }

protected:
    void showEvent(QShowEvent *event) override;
    // The viewport's own resizes too: its scroll bar coming or going narrows or widens it.
    bool viewportEvent(QEvent *event) override;

private:
    struct Bound
    {
        QWidget *widget = nullptr;
        Line line;
        bool paging = false;
    };

    void setNote(std::optional<QString> note);
    [[nodiscard]] int noteHeight(int width) const;
    void resizeContent();
    void place();
    void release(Bound &bound);
    [[nodiscard]] FileTreeRow *takeRow();

    FileProps m_fileProps;
    PagingRow m_pagingRow;
    QWidget *m_content = nullptr;
    QList<Line> m_lines;
    std::optional<QString> m_noteText;
    QWidget *m_note = nullptr;
    // By row id: the rows that have a widget now.
    QHash<QString, Bound> m_bound;
    // File row widgets given back, ready to show another row.
    QList<FileTreeRow *> m_spare;
    qint64 m_bindings = 0;
};

} // namespace quenby
