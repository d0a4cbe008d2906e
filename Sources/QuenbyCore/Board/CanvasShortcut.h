#pragma once

#include "Board/CanvasCommand.h"
#include "Board/CanvasKey.h"

#include <QList>
#include <QString>

namespace quenby {

// One row of the shortcut help and the key presses it binds.
struct CanvasShortcut
{
    struct Binding
    {
        CanvasKey key;
        CanvasCommand command;

        friend bool operator==(const Binding &, const Binding &) = default;
    };

    // The keys as the help shows them.
    QString keys;
    // What they do, as the help shows it.
    QString words;
    // In the order a key press is matched against them.
    QList<Binding> bindings;

    friend bool operator==(const CanvasShortcut &, const CanvasShortcut &) = default;
};

} // namespace quenby
