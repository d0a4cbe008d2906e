#pragma once

#include "Board/BoardLayout.h"
#include "Board/BoardSyncUnsaved.h"
#include "Board/CanvasView.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace quenby {

class DefaultsStore;

// What this computer keeps of each board so it opens at once, before the platform answers:
// the layout as last edited here ("board.layout." + id, what BoardLayout::kept keeps of the
// layout document: the platform may send one of any size; kept as a cache, stamped with when,
// so a settings file that runs short of room drops the longest kept layouts before any of the
// person's settings), the canvas view
// ("board.view." + id, [offset x, offset y, zoom]) and the edits not saved yet ("board.unsaved."
// + id, written by the board's layout saver, which shares this store). A live board keeps
// them in the application's defaults, a sample board in a store of its own in memory that
// ends with it. A deleted board's layout and view stay.
//
// Every read that fails answers none and every write that fails is dropped: the board then
// starts as if nothing had been kept. Main thread only.
class BoardStorage
{
public:
    // Over `defaults`; none keeps everything in memory, in a store no other board shares.
    explicit BoardStorage(std::shared_ptr<DefaultsStore> defaults = {});

    [[nodiscard]] static QString layoutKey(const QString &board);
    [[nodiscard]] static QString viewKey(const QString &board);
    [[nodiscard]] static QString unsavedKey(const QString &board);

    // The store itself, for the layout saver's unsaved record.
    [[nodiscard]] const std::shared_ptr<DefaultsStore> &defaults() const { return m_defaults; }
    // Whether the store is the board's own in memory.
    [[nodiscard]] bool inMemory() const { return m_inMemory; }

    // None when nothing is kept or the value is no JSON object; an object is read as far as
    // the layout document's own rules allow.
    [[nodiscard]] std::optional<BoardLayout> layout(const QString &board) const;
    void keep(const BoardLayout &layout, const QString &board, const QDateTime &at);

    // None unless exactly three finite numbers are kept; the zoom comes back within the
    // canvas's limits.
    [[nodiscard]] std::optional<CanvasView> view(const QString &board) const;
    void keep(const CanvasView &view, const QString &board);

    // None unless the record reads whole.
    [[nodiscard]] std::optional<BoardSyncUnsaved> unsaved(const QString &board) const;

private:
    std::shared_ptr<DefaultsStore> m_defaults;
    bool m_inMemory = false;
};

} // namespace quenby
