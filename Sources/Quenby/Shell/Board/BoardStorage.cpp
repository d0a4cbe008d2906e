/*
 * Keeps a board's layout and canvas view in a DefaultsStore, each under a prefix followed by the
 * board's id, and checks what it reads back before turning it into a value. The unsaved edits are
 * only read here, never written. Whether the store is the application's or one in memory makes no
 * difference to the methods.
 */
#include "BoardStorage.h"

#include "Board/BoardLayoutSaver.h"
#include "Support/DefaultsStore.h"
#include "Support/JSONValue.h"
#include "Support/MemoryDefaultsStore.h"

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

BoardStorage::BoardStorage(std::shared_ptr<DefaultsStore> defaults)
    : m_defaults(std::move(defaults))
{
    // From here on m_defaults is never null, which the other methods rely on without checking.
    if (!m_defaults) {
        m_defaults = std::make_shared<MemoryDefaultsStore>();
        m_inMemory = true;
    }
}

QString BoardStorage::layoutKey(const QString &board)
{
    return u"board.layout."_s + board;
}

QString BoardStorage::viewKey(const QString &board)
{
    return u"board.view."_s + board;
}

// The saver writes this record, so the key is asked of it rather than spelled again here.
QString BoardStorage::unsavedKey(const QString &board)
{
    return BoardLayoutSaver::unsavedKey(board);
}

std::optional<BoardLayout> BoardStorage::layout(const QString &board) const
{
    const std::optional<JSONValue> kept = m_defaults->value(layoutKey(board));
    if (!kept || !kept->object())
        return std::nullopt;
    BoardLayout read = BoardLayout::fromJSON(kept);
    // Takes off the stamp that keep() added: it belongs to the cache, and left in `extra` it would
    // travel on with the layout.
    read.extra.remove(DefaultsStore::cachedAtKey.toString());
    return read;
}

void BoardStorage::keep(const BoardLayout &layout, const QString &board, const QDateTime &at)
{
    JSONValue::Object object = layout.kept().json().object().value_or(JSONValue::Object {});
    // Milliseconds since the epoch; a double holds whole numbers exactly up to 2^53, far beyond
    // any present date.
    object.insert(DefaultsStore::cachedAtKey.toString(), JSONValue(double(at.toMSecsSinceEpoch())));
    m_defaults->set(layoutKey(board), JSONValue(std::move(object)));
}

std::optional<CanvasView> BoardStorage::view(const QString &board) const
{
    const std::optional<JSONValue::Array> kept = m_defaults->array(viewKey(board));
    if (!kept || kept->size() != 3)
        return std::nullopt;
    double numbers[3] = {};
    for (qsizetype index = 0; index < 3; ++index) {
        const std::optional<double> number = kept->at(index).number();
        // Checked before the clamp below, which is no guard against NaN because every comparison
        // with it is false.
        if (!number || !std::isfinite(*number))
            return std::nullopt;
        numbers[index] = *number;
    }
    return CanvasView { { numbers[0], numbers[1] }, std::clamp(numbers[2], CanvasView::minZoom, CanvasView::maxZoom) };
}

void BoardStorage::keep(const CanvasView &view, const QString &board)
{
    // A number JSON cannot carry would come back as something else; keep nothing instead.
    if (!std::isfinite(view.offset.x) || !std::isfinite(view.offset.y) || !std::isfinite(view.zoom))
        return;
    // The zoom is stored as given and limited only on reading, so one above maxZoom comes back as
    // maxZoom.
    m_defaults->set(viewKey(board),
        JSONValue(JSONValue::Array { JSONValue(view.offset.x), JSONValue(view.offset.y), JSONValue(view.zoom) }));
}

std::optional<BoardSyncUnsaved> BoardStorage::unsaved(const QString &board) const
{
    const std::optional<JSONValue> kept = m_defaults->value(unsavedKey(board));
    return kept ? BoardSyncUnsaved::fromJSON(*kept) : std::nullopt;
}

} // namespace quenby
