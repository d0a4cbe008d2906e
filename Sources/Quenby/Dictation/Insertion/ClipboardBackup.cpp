/*
 * Copies the clipboard's formats into plain bytes with snapshot() and builds new QMimeData from
 * them in restore(), so putting them back does not need the application that first offered them.
 */
#include "Dictation/Insertion/ClipboardBackup.h"

#include "Support/Clock.h"

#include <QMimeData>

namespace quenby {

ClipboardBackup ClipboardBackup::snapshot(QClipboard &clipboard, const Clock &clock)
{
    ClipboardBackup backup;
    const std::chrono::nanoseconds start = clock.monotonic();
    for (QClipboard::Mode mode : { QClipboard::Clipboard, QClipboard::Selection }) {
        if (mode == QClipboard::Selection && !clipboard.supportsSelection())
            continue;
        Selection selection { mode, {} };
        if (const QMimeData *data = clipboard.mimeData(mode)) {
            for (const QString &type : data->formats()) {
                // Both selections share one start time, so a slow clipboard can leave the primary
                // selection listed without formats. The check precedes each read and does not
                // interrupt one.
                if (clock.monotonic() - start > copyLimit)
                    break;
                // A format its owner announces but cannot give is left out rather than
                // restored as nothing.
                const QByteArray bytes = data->data(type);
                // The test is for null, not empty: a format with zero bytes that is not null is
                // kept.
                if (!bytes.isNull())
                    selection.formats.append({ type, bytes });
            }
        }
        backup.selections.append(std::move(selection));
    }
    return backup;
}

void ClipboardBackup::restore(QClipboard &clipboard) const
{
    for (const Selection &selection : selections) {
        clipboard.clear(selection.mode);
        if (selection.formats.isEmpty())
            continue;
        auto *data = new QMimeData;
        for (const Format &format : selection.formats)
            data->setData(format.type, format.data);
        // The clipboard owns what it is given.
        clipboard.setMimeData(data, selection.mode);
    }
}

} // namespace quenby
