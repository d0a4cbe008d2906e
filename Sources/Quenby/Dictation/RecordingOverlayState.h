#pragma once

#include "Design/Appearance.h"
#include "Dictation/CaptureGate.h"

#include <QSize>
#include <QString>

#include <optional>

namespace quenby {

// What the recording overlay shows, as the dictation owner feeds it: the overlay keeps no
// state of its own and is redrawn from a new value on every change.
struct RecordingOverlayState
{
    // The overlay's three faces, and none.
    enum class Piece { none, lidWarning, indicator, error };

    CaptureGate::Phase phase = CaptureGate::Phase::idle;
    // The live microphone level, nominally 0 to 1; anything else is clamped where it is drawn.
    float level = 0;
    // The sentence of the last failure. An empty sentence still shows the card: the choice
    // tests presence, not length.
    std::optional<QString> error;
    bool lidWarningVisible = false;
    // An update is being installed, which keeps the application busy like a dictation.
    bool installingUpdate = false;
    // The person's "show the overlay while dictating" preference.
    bool showOverlay = true;
    // The dictation writes into the application's own reply box, which shows its own level.
    bool forBox = false;
    // The appearance the person chose for the application, resolved.
    Appearance appearance = Appearance::light;

    [[nodiscard]] bool busy() const { return phase != CaptureGate::Phase::idle || installingUpdate; }
    [[nodiscard]] bool recording() const { return phase == CaptureGate::Phase::recording; }

    // The face the overlay's content draws, first match: the lid warning, the indicator while
    // busy, the error card, nothing.
    [[nodiscard]] Piece content() const;
    // The face the window shows: the content, except that the indicator stays hidden while the
    // preference is off or the dictation goes into a reply box (and an error waits behind it).
    [[nodiscard]] Piece shown() const;

    // Each face's size in points; none is 0 by 0.
    [[nodiscard]] static QSize size(Piece piece);

    friend bool operator==(const RecordingOverlayState &, const RecordingOverlayState &) = default;
};

} // namespace quenby
