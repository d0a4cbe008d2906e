/*
 * GoogleTest finds these PrintTo overloads by argument-dependent lookup, so they sit in the
 * namespace of the canvas types, not in the test one. A test file has to include them before its
 * assertions print such values, or GoogleTest falls back to its own form.
 */
#pragma once

#include "Board/BoardLayout.h"
#include "Board/CanvasCommand.h"
#include "Board/CanvasRect.h"
#include "Board/CanvasView.h"

#include <ostream>

namespace quenby {

// Readable canvas values in test failures.
inline void PrintTo(const CanvasPoint &point, std::ostream *out)
{
    *out << "(" << point.x << ", " << point.y << ")";
}

inline void PrintTo(const CanvasSize &size, std::ostream *out)
{
    *out << "(" << size.w << " x " << size.h << ")";
}

inline void PrintTo(const CanvasRect &rect, std::ostream *out)
{
    *out << "(" << rect.x << ", " << rect.y << ", " << rect.w << ", " << rect.h << ")";
}

inline void PrintTo(const CanvasView &view, std::ostream *out)
{
    *out << "offset ";
    PrintTo(view.offset, out);
    *out << " zoom " << view.zoom;
}

// A layout as its JSON document.
inline void PrintTo(const BoardLayout &layout, std::ostream *out)
{
    *out << layout.encode().toStdString();
}

// The kind goes out as its number first, so a command without a case below can still be told
// apart.
inline void PrintTo(const CanvasCommand &command, std::ostream *out)
{
    *out << "command " << static_cast<int>(command.kind());
    switch (command.kind()) {
    // A nudge by 8 and 0 ends in " by (8, 0)".
    case CanvasCommand::Kind::nudge:
        *out << " by (" << command.dx() << ", " << command.dy() << ")";
        break;
    case CanvasCommand::Kind::arrange:
        *out << " as " << static_cast<int>(command.arrangement());
        break;
    case CanvasCommand::Kind::card:
        *out << " at " << command.index();
        break;
    default:
        break;
    }
}

} // namespace quenby
