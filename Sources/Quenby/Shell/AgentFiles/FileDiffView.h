#pragma once

#include "Support/QueuedOnce.h"

#include "Files/FilesRules.h"
#include "Shell/Kit/CodeView.h"

#include <QList>
#include <QMetaObject>
#include <QString>
#include <QWidget>

#include <optional>
#include <span>

namespace quenby {

class FilesModel;
class FilesPaneHead;
class KitSegmented;

namespace UnifiedDiff {
struct Side;
} // namespace UnifiedDiff

// The right pane of an agent's Files tab while it shows changed files: the chosen file's head
// (its path, the counts of added and removed lines with the range they cover, a switch between
// two styles and "Download" where the file may be downloaded) over the file's changes since
// the start of the range, as one unified column or as the file before and now side by side.
// Binary files, files too large to compare and files without a change say so instead.
//
// Like the preview it only draws what the files session publishes; choosing a file in the
// changed list reads its diff. The diff is read and coloured once for each diff and style it
// shows: changing the style draws the same diff again without asking the platform, and the
// style stays for the next file.
class FileDiffView final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        // Observed.
        FilesModel *model = nullptr;
        FilesRules::Place place;
        QString agentName;
    };

    // What the content area shows.
    enum class Content { nothing, placeholder, refusal, noDiff, unified, sideBySide };

    explicit FileDiffView(Props props, QWidget *parent = nullptr);
    ~FileDiffView() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] Content content() const { return m_shown; }
    // The pieces, for tests: null while not on show.
    [[nodiscard]] FilesPaneHead *head() const { return m_head; }
    [[nodiscard]] KitSegmented *styleSwitch() const { return m_style; }
    [[nodiscard]] QWidget *contentWidget() const { return m_content; }
    // How many times a diff was read into lines, for tests: once per diff and style shown.
    [[nodiscard]] int drawings() const { return m_drawings; }

    // One column of code lines from a file's parsed diff: old and new numbers, the lines
    // coloured in one reading in the order shown, and each later hunk as a blank "⋯ " row with
    // the hunk's section text.
    [[nodiscard]] static QList<CodeView::Line> unified(std::span<const UnifiedDiff::Line> lines, QStringView path);
    // One column of a side-by-side diff: each present side numbered and coloured in the
    // column's own reading, a later hunk as a blank "⋯ " row, and each absent side an empty,
    // unnumbered row of the `filler` kind, so the column keeps the tint of its file and stays
    // level with the other column row for row.
    [[nodiscard]] static QList<CodeView::Line> side(
        std::span<const std::optional<UnifiedDiff::Side>> sides, QStringView path, CodeView::Line::Kind filler);

private:
    void observe();
    void refreshSoon() { m_refreshSoon.ask(); }
    void redrawSoon();
    void refresh();
    void showContent(Content kind, QWidget *made);
    void downloadShown();

    Props m_props;
    QList<QMetaObject::Connection> m_watch;
    QueuedOnce m_refreshSoon { this, [this] { refresh(); } };
    // The content needs drawing again: another file, diff or style.
    bool m_stale = true;
    Content m_shown = Content::nothing;
    int m_drawings = 0;
    QString m_fullPath;
    FilesPaneHead *m_head = nullptr;
    KitSegmented *m_style = nullptr;
    QWidget *m_content = nullptr;
};

} // namespace quenby
