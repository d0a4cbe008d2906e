/*
 * Checks how a plain state value settles two questions: which piece the overlay would hold,
 * answered by content(), and which piece is on screen, answered by shown(). A table pairs
 * hand-built states with both answers, which differ only where the preference or the reply box
 * hides the indicator. A second test pins the size that goes with a piece. No window is made here,
 * so the order of lid warning, indicator and error is tested apart from any widget.
 */
#include "Dictation/RecordingOverlayState.h"

#include <gtest/gtest.h>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

namespace {

using Phase = CaptureGate::Phase;
using Piece = RecordingOverlayState::Piece;

// The defaults describe an overlay that may show, outside a reply box and with no update
// installing, so a row names only what departs from that.
RecordingOverlayState overlayState(
    Phase phase, std::optional<QString> error, bool lid, bool show = true, bool forBox = false, bool installing = false)
{
    RecordingOverlayState state;
    state.phase = phase;
    state.error = std::move(error);
    state.lidWarningVisible = lid;
    state.showOverlay = show;
    state.forBox = forBox;
    state.installingUpdate = installing;
    return state;
}

} // namespace

TEST(RecordingOverlayStateTest, ThePieceAndTheWindowFollowTheStateInTheirOrder)
{
    const struct
    {
        const char *name;
        RecordingOverlayState state;
        Piece content;
        Piece shown;
    } cases[] = {
        { "idle", overlayState(Phase::idle, std::nullopt, false), Piece::none, Piece::none },
        { "error while idle", overlayState(Phase::idle, u"No connection."_s, false), Piece::error, Piece::error },
        // Presence, not length, shows the card.
        { "empty error", overlayState(Phase::idle, QString(), false), Piece::error, Piece::error },
        { "error, overlay off", overlayState(Phase::idle, u"x"_s, false, false), Piece::error, Piece::error },
        { "preparing", overlayState(Phase::preparing, std::nullopt, false), Piece::indicator, Piece::indicator },
        { "recording", overlayState(Phase::recording, std::nullopt, false), Piece::indicator, Piece::indicator },
        { "finishing", overlayState(Phase::finishing, std::nullopt, false), Piece::indicator, Piece::indicator },
        { "recording over an error", overlayState(Phase::recording, u"x"_s, false), Piece::indicator,
            Piece::indicator },
        // The preference and the reply box hide the indicator, and the error waits behind it.
        { "recording, overlay off", overlayState(Phase::recording, u"x"_s, false, false), Piece::indicator,
            Piece::none },
        { "recording into a reply box", overlayState(Phase::recording, std::nullopt, false, true, true),
            Piece::indicator, Piece::none },
        { "installing an update", overlayState(Phase::idle, u"x"_s, false, true, false, true), Piece::indicator,
            Piece::indicator },
        // The lid warning shows whatever else holds, the preference and the reply box included.
        { "lid warning", overlayState(Phase::idle, u"x"_s, true), Piece::lidWarning, Piece::lidWarning },
        { "lid warning while recording, overlay off", overlayState(Phase::recording, std::nullopt, true, false, true),
            Piece::lidWarning, Piece::lidWarning },
    };
    // The two columns are compared separately because a hidden indicator is still the content:
    // recording with the overlay off gives indicator for content() and none for shown().
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.state.content(), c.content);
        EXPECT_EQ(c.state.shown(), c.shown);
    }
}

TEST(RecordingOverlayStateTest, EachPieceHasItsOwnSize)
{
    // These are the sizes of the pieces alone; the window adds its shadow margin around them.
    EXPECT_EQ(RecordingOverlayState::size(Piece::lidWarning), QSize(336, 88));
    EXPECT_EQ(RecordingOverlayState::size(Piece::error), QSize(336, 80));
    EXPECT_EQ(RecordingOverlayState::size(Piece::indicator), QSize(72, 28));
    // QSize::isEmpty() holds as soon as one dimension is zero or less, so no exact size is
    // required here.
    EXPECT_TRUE(RecordingOverlayState::size(Piece::none).isEmpty());
}
