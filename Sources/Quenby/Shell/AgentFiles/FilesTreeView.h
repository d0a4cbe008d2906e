#pragma once

#include "Support/QueuedOnce.h"

#include "Files/FilesRules.h"
#include "Shell/Kit/FileTreeRow.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace quenby {

class FilesModel;
struct FilesRow;

// The left pane of an agent's Files tab: the column head over the agent's folder tree, one
// row per entry, folders opened and closed in place and each long folder read a page at a
// time through its "Show more" row. While the root is read it shows still placeholder rows.
// It draws only what the files session publishes and sends every click back to it; the tab
// handles a failed or empty root itself.
class FilesTreeView final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        // Observed.
        FilesModel *model = nullptr;
        FilesRules::Place place;
    };

    static constexpr int rowInset = 8;

    explicit FilesTreeView(Props props, QWidget *parent = nullptr);
    ~FilesTreeView() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The rows on show, in order: file rows, paging rows and the note; for tests.
    [[nodiscard]] QList<QWidget *> rows() const { return m_rows; }
    [[nodiscard]] bool showsPlaceholder() const;

private:
    void observe();
    // Redraws once the present event is handled: a click's own row may be replaced.
    void refreshSoon() { m_refreshSoon.ask(); }
    void refresh();
    [[nodiscard]] QWidget *pagingRow(const FilesRow &row, QWidget *parent);
    [[nodiscard]] FileTreeRow::Props fileRowProps(const FilesRow &row) const;

    Props m_props;
    QList<QMetaObject::Connection> m_watch;
    QueuedOnce m_refreshSoon { this, [this] { refresh(); } };
    QScrollArea *m_scroll = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_placeholder = nullptr;
    QList<QWidget *> m_rows;
    // The file rows made so far, reused in order.
    QList<FileTreeRow *> m_kept;
};

} // namespace quenby
