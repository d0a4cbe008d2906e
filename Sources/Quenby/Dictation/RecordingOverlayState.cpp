#include "Dictation/RecordingOverlayState.h"

namespace quenby {

RecordingOverlayState::Piece RecordingOverlayState::content() const
{
    if (lidWarningVisible)
        return Piece::lidWarning;
    if (busy())
        return Piece::indicator;
    if (error)
        return Piece::error;
    return Piece::none;
}

RecordingOverlayState::Piece RecordingOverlayState::shown() const
{
    const Piece piece = content();
    if (piece == Piece::indicator && (!showOverlay || forBox))
        return Piece::none;
    return piece;
}

QSize RecordingOverlayState::size(Piece piece)
{
    switch (piece) {
    case Piece::lidWarning:
        return { 336, 88 };
    case Piece::indicator:
        return { 72, 28 };
    case Piece::error:
        return { 336, 80 };
    case Piece::none:
        break;
    }
    // Zero by zero, not invalid: a widget sized from it takes no room and Qt has nothing to refuse.
    return { 0, 0 };
}

} // namespace quenby
