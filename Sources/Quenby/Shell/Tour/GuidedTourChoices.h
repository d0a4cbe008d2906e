#pragma once

#include "Onboarding/GuidedTour.h"

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace quenby {

class AgentWorkspace;
class AppState;
class GuidedTourOverlay;

// What the card steps of the guided tour ask, under their words: the look (theme), whether
// dictation is on and which key starts it (dictation), and which runtimes to connect
// (connect). The values belong to the workspace, the dictation owner and the platform; the
// layer keeps the answers of the tour itself.
namespace GuidedTourChoices {

struct Inputs
{
    GuidedTourOverlay *layer = nullptr;
    AppState *dictation = nullptr;
    AgentWorkspace *workspace = nullptr;
    // Whether a runtime's connect sheet can be opened at all.
    bool canConnect = false;
    // The desktop gives the globe key an action of its own.
    bool globeKeyHasOwnAction = false;
};

// The choices of the tour's step, or null on a step without any.
[[nodiscard]] QWidget *make(const Inputs &inputs, const GuidedTour &tour, QWidget *parent);

// The sentences of the dictation choice. The Fn key never reaches an X client, so the key
// to tap is one every layout reports, as on the Shortcuts page.
inline constexpr QStringView offNote = u"Off until you turn it on: the key works across your whole computer.";
inline constexpr QStringView recordingNote = u"Tap a key like Right Ctrl, or press keys.";
inline constexpr QStringView keyNote = u"Your key. Click to choose another.";


} // namespace GuidedTourChoices
} // namespace quenby
