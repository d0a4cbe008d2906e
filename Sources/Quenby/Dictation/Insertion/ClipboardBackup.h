#pragma once

#include <QByteArray>
#include <QClipboard>
#include <QList>
#include <QString>

#include <chrono>
#include <memory>

namespace quenby {

class Clock;

// What the clipboard held before a transcript was put there, so it can be put back: for each
// selection the desktop keeps (the clipboard and the primary selection), every format with its
// bytes, copied at once. A selection that held nothing keeps no formats and is restored empty.
struct ClipboardBackup
{
    struct Format
    {
        QString type;
        QByteArray data;

        friend bool operator==(const Format &, const Format &) = default;
    };
    struct Selection
    {
        QClipboard::Mode mode = QClipboard::Clipboard;
        QList<Format> formats;

        friend bool operator==(const Selection &, const Selection &) = default;
    };

    QList<Selection> selections;

    // Another application answers each format in its own time, so copying stops at this
    // bound and keeps what it has.
    static constexpr std::chrono::milliseconds copyLimit { 1000 };

    // The backup of every selection `clipboard` supports.
    [[nodiscard]] static ClipboardBackup snapshot(QClipboard &clipboard, const Clock &clock);
    // Clears each backed-up selection and writes its formats back, when it had any.
    void restore(QClipboard &clipboard) const;

    friend bool operator==(const ClipboardBackup &, const ClipboardBackup &) = default;
};

} // namespace quenby
