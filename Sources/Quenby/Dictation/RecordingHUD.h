#pragma once

#include "Dictation/RecordingOverlayActions.h"
#include "Dictation/RecordingOverlayState.h"

#include <QPainterPath>
#include <QPointer>
#include <QWidget>

namespace quenby {

class DictationErrorIndicator;
class LidWarningHUD;
class RecordingIndicator;

// The overlay's content: the one piece the state asks for (the lid warning, the recording
// indicator or the error card), at that piece's own size, or nothing. A new state updates the
// piece in place while its kind stays, so the indicator's bars move on without a rebuild.
class RecordingHUD final : public QWidget
{
    Q_OBJECT

public:
    explicit RecordingHUD(RecordingOverlayActions actions, QWidget *parent = nullptr);
    ~RecordingHUD() override;

    void setState(const RecordingOverlayState &state);
    [[nodiscard]] const RecordingOverlayState &state() const { return m_state; }
    [[nodiscard]] RecordingOverlayState::Piece piece() const { return m_piece; }

    // The piece on show, or null.
    [[nodiscard]] RecordingIndicator *indicator() const;
    [[nodiscard]] DictationErrorIndicator *errorCard() const;
    [[nodiscard]] LidWarningHUD *lidWarning() const;

    // The piece's outline in this widget's coordinates, for the shadow it casts; empty for
    // none.
    [[nodiscard]] QPainterPath outline() const;

    [[nodiscard]] QSize sizeHint() const override;

private:
    void make(RecordingOverlayState::Piece piece);
    void apply();
    void chooseMicrophone();

    RecordingOverlayActions m_actions;
    RecordingOverlayState m_state;
    RecordingOverlayState::Piece m_piece = RecordingOverlayState::Piece::none;
    QPointer<QWidget> m_current;
};

} // namespace quenby
