#pragma once

#include "Support/QueuedOnce.h"

#include <QList>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace quenby {

class FilesModel;
class KitPopover;
class MenuRow;
struct FilesSince;

// What the Files bar's range button opens: since when the changed files are counted. The
// person's last message, today, and the saved versions (the first few, or all of them in a
// scrolling list once asked for). Choosing a range closes the popover and asks the session to
// count from there; the rows follow the session and the model while it is open.
class FilesRangePicker final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        FilesModel *model = nullptr;
    };

    static constexpr qreal width = 250;
    static constexpr qreal padding = 6;
    // The height each listed version takes in the scrolling list, and the most it grows to.
    static constexpr int versionHeight = 30;
    static constexpr int tallestList = 300;

    explicit FilesRangePicker(Props props, QWidget *parent = nullptr);

    // The picker in the kit's popover card, as the bar opens it.
    [[nodiscard]] static KitPopover *popover(FilesModel &model);

    // Closes the popover and counts the changes from `since`.
    void choose(FilesSince since);

    // The rows in order, and the scrolling list of every version when it shows, for tests.
    [[nodiscard]] QList<MenuRow *> rows() const;
    [[nodiscard]] QScrollArea *versionList() const { return m_scroll; }

Q_SIGNALS:
    // The rows were made again: a popover around the picker takes its new size.
    void rowsChanged();

private:
    void rebuild();
    void build();

    Props m_props;
    QVBoxLayout *m_column = nullptr;
    QList<QWidget *> m_parts;
    QScrollArea *m_scroll = nullptr;
    QueuedOnce m_rebuildSoon { this, [this] { rebuild(); } };
};

} // namespace quenby
