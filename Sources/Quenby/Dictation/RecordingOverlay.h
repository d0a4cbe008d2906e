#pragma once

#include "Design/BlurredShadow.h"
#include "Dictation/RecordingOverlayActions.h"
#include "Dictation/RecordingOverlayState.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>

class QScreen;

namespace quenby {

class RecordingHUD;

// The floating window of the recording overlay: a frameless, translucent tool window above
// every application and on every desktop that never takes the keyboard focus, holding the
// overlay's content with its shadow drawn in a clear margin around it. Each new state shows,
// sizes, places or hides it; a shown state places it again at the bottom of the screen under
// the pointer (it does not follow the pointer in between). On an X11 desktop without a
// compositor the window is cut to the content's outline, so the margin shows nothing.
class RecordingOverlay final : public QWidget
{
    Q_OBJECT

public:
    // The clear band around the content where its shadow falls.
    static constexpr int shadowMargin = 16;
    // The content's bottom edge stands this far above the bottom of the screen's free area.
    static constexpr int bottomGap = 24;

    // `pointer` says where the mouse pointer is (QCursor::pos() when unset).
    explicit RecordingOverlay(
        RecordingOverlayActions actions, std::function<QPoint()> pointer = {}, QWidget *parent = nullptr);
    ~RecordingOverlay() override;

    // Brings the window in line with `state`: shows, sizes and places it again, or hides it.
    // The owner calls it when the phase, the error, the lid warning or the overlay preference
    // changes.
    void apply(const RecordingOverlayState &state);
    // Redraws the content from `state` (a new level, appearance or sentence) where the window
    // stands, so a recording's level does not drag the overlay after the pointer. A state that
    // asks for another piece than the one on show is applied in full instead.
    void refresh(const RecordingOverlayState &state);

    [[nodiscard]] RecordingHUD *hud() const;
    // The content's frame in global coordinates while shown.
    [[nodiscard]] QRect contentGeometry() const;

    // The content's frame for a piece of `size` on a screen whose free area is `available`:
    // centred across it, its bottom `bottomGap` above the area's bottom.
    [[nodiscard]] static QRect placement(QSize size, const QRect &available);
    // The screen that holds `point`, else the primary screen (null when there is none).
    [[nodiscard]] static QScreen *screenFor(QPoint point);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void place();

    std::function<QPoint()> m_pointer;
    QPointer<RecordingHUD> m_hud;
    BlurredShadow m_shadow;
};

} // namespace quenby
